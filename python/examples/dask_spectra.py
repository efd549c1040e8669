#!/usr/bin/env python3
"""Colorimetry of many spectra on a Dask cluster with the lumetra package.

Makes N synthetic lamp spectra (380-780 nm at 5 nm) as a Dask array, computes
X, Y, Z, x, y, CCT, Duv and Ra of every row with lumetra's batch functions on
the cluster's workers, and checks that the result equals the same functions
run serially in this process. Then it submits the library's own functions
(lumetra.cri, lumetra.ColorFidelity, lumetra.Tristimulus.from_spectrum,
lumetra.cct_from_xy) on a few lamps
as single tasks and gets their result objects back.

    python3 dask_spectra.py                        # local cluster of 2 processes
    python3 dask_spectra.py --workers 4 --spectra 1000000
    python3 dask_spectra.py --scheduler tcp://head:8786   # an existing cluster

Every worker needs the lumetra package importable (installed on each machine,
or PYTHONPATH), and this file's folder on its path for the block functions.
"""

import argparse
import sys
import time
import warnings

import numpy as np

import lumetra
from lumetra import batch

START, END, DELTA = 380.0, 780.0, 5.0
WAVELENGTHS = START + DELTA * np.arange(int((END - START) / DELTA + 1))
COLUMNS = ["X", "Y", "Z", "x", "y", "cct", "duv", "cct_flag", "Ra"]


def make_spectra(parameters):
    """Spectra of a block of parameter rows (peak1, peak2, width, tilt in 0 ... 1):
    a sloped continuum with two emission bands, like a phosphor-converted LED."""
    peak1 = 445.0 + 15.0 * parameters[:, [0]]
    peak2 = 550.0 + 50.0 * parameters[:, [1]]
    width = 40.0 + 40.0 * parameters[:, [2]]
    tilt = 0.5 * parameters[:, [3]]
    w = WAVELENGTHS[None, :]
    return (0.05 + tilt * (w - START) / (END - START)
            + np.exp(-0.5 * ((w - peak1) / 10.0) ** 2)
            + 1.5 * np.exp(-0.5 * ((w - peak2) / width) ** 2))


def analyse(amplitudes):
    """The figures of a block of spectra, one row per spectrum (COLUMNS)."""
    xyz = batch.tristimulus(amplitudes, START, END, DELTA)
    xy = batch.xyz_to_chromaticity(xyz, "xy")
    cct, duv, flag = batch.cct(amplitudes, START, END, DELTA)
    ra, _, _ = batch.cri(amplitudes, START, END, DELTA)
    return np.column_stack([xyz, xy, cct, duv, flag.astype(float), ra])


def lamp_spectra(count, seed=7):
    """count lamp spectra as lumetra.Spectrum values."""
    parameters = np.random.default_rng(seed).uniform(size=(count, 4))
    return [lumetra.Spectrum(START, END, DELTA, row) for row in make_spectra(parameters)]


def submit_results(client, spectra):
    """The library's functions submitted as tasks: for each spectrum its
    CRIResult, ColorFidelity and CCTResult, computed on the workers (the
    functions and the values pickle)."""
    cri = client.map(lumetra.cri, spectra)
    fidelity = client.map(lumetra.ColorFidelity, spectra)
    tristimulus = client.map(lumetra.Tristimulus.from_spectrum, spectra)
    xy = [t.xy for t in client.gather(tristimulus)]
    cct = client.map(lumetra.cct_from_xy, [x for x, _ in xy], [y for _, y in xy])
    return list(zip(client.gather(cri), client.gather(fidelity), client.gather(cct)))


def spectra_array(count, chunk, seed=2024):
    """The spectra as a Dask array of (count, points), made where it is computed."""
    import dask.array as da

    parameters = da.random.RandomState(seed).uniform(size=(count, 4), chunks=(chunk, 4))
    return parameters.map_blocks(make_spectra, chunks=(parameters.chunks[0], (WAVELENGTHS.size,)),
                                 dtype=float, meta=np.empty((0, 0)))


def figures_array(spectra):
    """The figures of every spectrum, as a lazy Dask array (count, len(COLUMNS))."""
    return spectra.map_blocks(analyse, chunks=(spectra.chunks[0], (len(COLUMNS),)), dtype=float,
                              meta=np.empty((0, 0)))


def run(client, count, chunk):
    """Computes on the client's cluster and serially; returns both and the times."""
    spectra = spectra_array(count, chunk)
    started = time.perf_counter()
    distributed = client.compute(figures_array(spectra)).result()
    distributed_seconds = time.perf_counter() - started
    started = time.perf_counter()
    with warnings.catch_warnings():
        # The serial reference runs in this process on purpose, beside the client.
        warnings.simplefilter("ignore", UserWarning)
        serial = analyse(spectra.compute(scheduler="synchronous"))
    serial_seconds = time.perf_counter() - started
    return distributed, serial, distributed_seconds, serial_seconds


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--spectra", type=int, default=100_000)
    parser.add_argument("--chunk", type=int, default=10_000, help="spectra per task")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of the local cluster")
    parser.add_argument("--scheduler", help="address of a running Dask scheduler instead of a local cluster")
    args = parser.parse_args(argv)

    from dask.distributed import Client, LocalCluster

    if args.scheduler:
        client, cluster = Client(args.scheduler), None
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               host="127.0.0.1", dashboard_address=None)
        client = Client(cluster)
    try:
        distributed, serial, t_cluster, t_serial = run(client, args.spectra, args.chunk)
        lamps = lamp_spectra(4)
        objects = submit_results(client, lamps)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    same = np.array_equal(distributed, serial, equal_nan=True)
    same = same and all(cri.ra == lumetra.cri(s).ra for s, (cri, _, _) in zip(lamps, objects))
    for s, (cri, fidelity, cct) in zip(lamps, objects):
        print(f"  submitted: {cri!r} {fidelity!r} {cct!r}")
    print(f"{args.spectra} spectra: cluster {t_cluster:.2f} s, serial {t_serial:.2f} s, "
          f"results {'equal' if same else 'DIFFERENT'}")
    for name, column in zip(COLUMNS, distributed.T):
        print(f"  {name:8s} mean {np.nanmean(column):12.6g}  min {np.nanmin(column):12.6g}  "
              f"max {np.nanmax(column):12.6g}")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
