#!/usr/bin/env python3
"""Benchmarks of the lumetra Python package, each beside its baseline in the
same run (run by hand; nothing here is a test):

* BM_Py<Call> vs BM_Py<Call>_Baseline: a scalar call from Python beside the
  same C++ call timed in a C++ loop; the difference is the binding's per-call
  overhead (goal: under 1 us).
* BM_BatchTristimulus vs BM_BatchTristimulus_Einsum (and _Matmul): X, Y, Z of
  10^5 spectra at 1 nm (380-780 nm) beside numpy.einsum (and the @ product) with
  the observer already on the grid (goal: at least as fast as einsum).
* BM_Batch<Function>_Threads8 vs BM_Batch<Function>_Threads1: the batch functions
  over the same rows split across 8 Python threads and run on one (goal: at least 6x).
* BM_PyMonteCarlo_Threads8 vs BM_PyMonteCarlo_Numpy (and _Threads1): 10^5 Monte
  Carlo trials (10^4 with --quick) of X, Y, Z, x, y, CCT and Duv of a 1 nm spectrum
  (360-830 nm) under independent, fully correlated and smooth components, by
  MonteCarloPropagation on 8 threads beside the same trials in NumPy (the draws,
  X, Y, Z by the @ product, CCT and Duv by lumetra.cct_from_xy over the arrays) and
  beside one thread (goal: at least 20x NumPy, 6x one thread).

    PYTHONPATH=build/bench/python python3 python/bench/bench_lumetra.py [--quick]

(build/bench configured with -DLUMETRA_BUILD_PYTHON=ON -DLUMETRA_BUILD_BENCHMARKS=ON,
which builds the _lumetra_bench extension of the C++ loops.)
"""

import argparse
import statistics
import sys
import time
import timeit
from concurrent.futures import ThreadPoolExecutor

import numpy as np

import lumetra
from lumetra import batch

# The C++ timing loops: an extension built only with the benchmarks
# (-DLUMETRA_BUILD_BENCHMARKS=ON), beside the package in build/<dir>/python/.
import _lumetra_bench


def best_of(function, repeat=5):
    times = []
    for _ in range(repeat):
        started = time.perf_counter()
        function()
        times.append(time.perf_counter() - started)
    return min(times)


def per_call(statement, number, namespace):
    return min(timeit.repeat(statement, number=number, repeat=5, globals=namespace)) / number


def overhead(rows, number):
    s = lumetra.Spectrum(380, 780, 1, np.linspace(0.5, 1.5, 401))
    cases = [
        ("CctFromUv", "cct_from_uv(0.2, 0.31)", lambda: _lumetra_bench.cct_from_uv(0.2, 0.31, number)),
        ("XyToUv", "xy_to_uv(0.3127, 0.329)", lambda: _lumetra_bench.xy_to_uv(0.3127, 0.329, number)),
        ("SpectrumTristimulus", "s.tristimulus()", lambda: _lumetra_bench.tristimulus(380, 780, 1, s.amplitudes, number)),
    ]
    namespace = {"cct_from_uv": lumetra.cct_from_uv, "xy_to_uv": lumetra.xy_to_uv, "s": s}
    for name, statement, baseline in cases:
        python = per_call(statement, number, namespace)
        cpp = min(baseline() for _ in range(5))
        rows.append((f"BM_Py{name}", python, f"BM_Py{name}_Baseline", cpp,
                     f"overhead {1e6 * (python - cpp):.3f} us"))


def tristimulus_against_numpy(rows, count):
    start, end, delta = 380.0, 780.0, 1.0
    w = np.arange(380, 781)
    rng = np.random.default_rng(0)
    spectra = rng.uniform(0.5, 1.5, (count, w.size))
    # The observer on the grid (683.002 x, y, z per nm), taken from the library itself.
    observer = np.vstack([lumetra.Spectrum(start, end, delta, (w == x).astype(float)).tristimulus().to_numpy()
                          for x in w])
    ours = best_of(lambda: batch.tristimulus(spectra, start, end, delta))
    einsum = best_of(lambda: np.einsum("ij,jk->ik", spectra, observer))
    matmul = best_of(lambda: spectra @ observer)
    rows.append(("BM_BatchTristimulus", ours, "BM_BatchTristimulus_Einsum", einsum, f"{count} spectra at 1 nm"))
    rows.append(("BM_BatchTristimulus", ours, "BM_BatchTristimulus_Matmul", matmul, "BLAS product"))
    np.testing.assert_allclose(batch.tristimulus(spectra, start, end, delta), spectra @ observer, rtol=1e-10)


def threads(rows, count, workers):
    rng = np.random.default_rng(1)
    spectra = 0.2 + rng.uniform(0.5, 1.5, (count, 81))
    rate = 4000.0
    t = np.arange(1024) / rate
    waves = 10 + rng.uniform(1, 5, (count // 10, 1)) * np.sin(2 * np.pi * 120.0 * t)[None, :]
    cases = [
        ("Tristimulus", spectra, lambda c: batch.tristimulus(c, 380, 780, 5)),
        ("Cct", spectra, lambda c: batch.cct(c, 380, 780, 5)),
        ("Cri", spectra[: count // 10], lambda c: batch.cri(c, 380, 780, 5)),
        ("ColorFidelity", spectra[: count // 40], lambda c: batch.color_fidelity(c, 380, 780, 5)),
        ("Flicker", waves, lambda c: batch.flicker(c, rate)),
    ]
    with ThreadPoolExecutor(workers) as pool:
        for name, data, function in cases:
            chunks = np.array_split(data, workers * 4)
            one = best_of(lambda: [function(c) for c in chunks], 3)
            many = best_of(lambda: list(pool.map(function, chunks)), 3)
            rows.append((f"BM_Batch{name}_Threads{workers}", many, f"BM_Batch{name}_Threads1", one,
                         f"speed-up {one / many:.2f}x"))


def monte_carlo_against_numpy(rows, trials, workers):
    w = np.arange(360.0, 831.0)
    lamp = 1e15 / (w**5 * np.expm1(1.4388e7 / (2856.0 * w)))
    spectrum = lumetra.Spectrum(360, 830, 1, lamp)
    order, u_noise, u_level, u_smooth = 3, 0.005, 0.01, 0.01
    C = lumetra.SpectralUncertaintyComponent
    model = lumetra.SpectralUncertainty([C.independent(u_noise, relative=True), C.fully_correlated(u_level, relative=True),
                                         C.smooth_deviation(u_smooth, order, relative=True)])
    figures = ["X", "Y", "Z", "x", "y", "CCT", "Duv"]

    def ours(threads):
        options = lumetra.UncertaintyOptions(trials=trials, batch_size=min(trials, 10_000), threads=threads)
        return lumetra.MonteCarloPropagation.propagate(spectrum, model, figures, options)

    observer = np.vstack([lumetra.Spectrum(360, 830, 1, (w == x).astype(float)).tristimulus().to_numpy() for x in w])
    t = (w - w[0]) / (w[-1] - w[0])
    k = np.arange(1, order + 1)[:, None]
    bases = np.vstack([np.cos(np.pi * k * t), np.sin(np.pi * k * t)])  # the smooth deviations' Fourier terms

    def numpy_monte_carlo():
        rng = np.random.default_rng(1)
        out = []
        for n in [10_000] * (trials // 10_000) + ([trials % 10_000] if trials % 10_000 else []):
            factor = (1.0 + u_noise * rng.standard_normal((n, w.size)) + u_level * rng.standard_normal((n, 1))
                      + u_smooth * (rng.standard_normal((n, 2 * order)) / np.sqrt(order)) @ bases)
            X, Y, Z = ((lamp * factor) @ observer).T
            x, y = X / (X + Y + Z), Y / (X + Y + Z)
            cct, duv, _ = lumetra.cct_from_xy(x, y)
            out.append(np.column_stack([X, Y, Z, x, y, cct, duv]))
        return np.vstack(out)

    many = best_of(lambda: ours(workers), 3)
    one = best_of(lambda: ours(1), 3)
    reference = best_of(numpy_monte_carlo, 3)
    rows.append((f"BM_PyMonteCarlo_Threads{workers}", many, "BM_PyMonteCarlo_Numpy", reference,
                 f"{trials} trials of X, Y, Z, x, y, CCT, Duv"))
    rows.append((f"BM_PyMonteCarlo_Threads{workers}", many, "BM_PyMonteCarlo_Threads1", one,
                 f"speed-up {one / many:.2f}x"))
    np.testing.assert_allclose(ours(workers).standard_uncertainties, numpy_monte_carlo().std(axis=0, ddof=1),
                               rtol=0.05)


def main(argv=None):
    parser = argparse.ArgumentParser(description="lumetra Python package benchmarks")
    parser.add_argument("--quick", action="store_true", help="smaller counts for a smoke run")
    parser.add_argument("--threads", type=int, default=8)
    args = parser.parse_args(argv)
    count = 10_000 if args.quick else 100_000
    rows = []
    overhead(rows, 20_000 if args.quick else 200_000)
    tristimulus_against_numpy(rows, count)
    threads(rows, count, args.threads)
    monte_carlo_against_numpy(rows, count, args.threads)
    print(f"{'benchmark':34s} {'time':>12s}  {'baseline':34s} {'time':>12s}  ratio  note")
    for name, value, baseline, base, note in rows:
        print(f"{name:34s} {value * 1e6:9.3f} us  {baseline:34s} {base * 1e6:9.3f} us  {value / base:5.2f}  {note}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
