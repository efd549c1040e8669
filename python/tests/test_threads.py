"""The batch functions release the GIL: several threads at once give the
serial results (each thread's rows, and the same rows on every thread)."""

from concurrent.futures import ThreadPoolExecutor

import numpy as np

import lumetra
from lumetra import batch
from test_arrays import random_spectra

THREADS = 6
MODEL = lumetra.SpectralUncertainty([lumetra.SpectralUncertaintyComponent.independent(0.01, relative=True),
                                     lumetra.SpectralUncertaintyComponent.wavelength_shift(0.1)])
MONTE_CARLO = lumetra.UncertaintyOptions(trials=200, batch_size=200, threads=2)


def run_in_threads(function, chunks):
    with ThreadPoolExecutor(THREADS) as pool:
        return list(pool.map(function, chunks))


def test_threads_give_the_serial_results():
    rows, grid = random_spectra(600, seed=7)
    chunks = np.array_split(rows, THREADS * 2)
    functions = [
        lambda c: batch.tristimulus(c, *grid),
        lambda c: batch.chromaticity(c, *grid, space="upvp"),
        lambda c: np.column_stack(batch.cct(c, *grid)),
        lambda c: np.column_stack((batch.cri(c, *grid)[0], batch.cri(c, *grid)[1])),
        lambda c: batch.uncertainty(c, *grid, MODEL, ["x", "y", "CCT"])["standard_uncertainty"],
        lambda c: batch.uncertainty(c[:4], *grid, MODEL, "CCT", "monte_carlo", MONTE_CARLO)["symmetric_interval"][:, 0],
    ]
    for function in functions:
        serial = np.vstack([function(c) for c in chunks])
        parallel = np.vstack(run_in_threads(function, chunks))
        np.testing.assert_array_equal(parallel, serial)


def test_flicker_in_threads_gives_the_serial_results():
    rate = 2000.0
    t = np.arange(1024) / rate
    rng = np.random.default_rng(3)
    waves = 10 + rng.uniform(0.5, 5, (96, 1)) * np.sin(2 * np.pi * rng.uniform(50, 400, (96, 1)) * t)
    chunks = np.array_split(waves, THREADS * 2)
    keys = ["flicker_frequency", "percent_flicker", "flicker_index", "modulation_amplitude", "flicker_level"]

    def figures(chunk):
        result = batch.flicker(chunk, rate, 500.0)
        return np.column_stack([result[k] for k in keys])

    serial = np.vstack([figures(c) for c in chunks])
    np.testing.assert_array_equal(np.vstack(run_in_threads(figures, chunks)), serial)
    # Scalar records built on threads agree as well.
    records = run_in_threads(lambda w: lumetra.Flicker(w, rate, 500.0).percent_flicker, list(waves))
    np.testing.assert_array_equal(records, serial[:, 1])


def test_shared_spectrum_read_from_threads():
    # A spectrum's const members may be called from several threads at once.
    s = lumetra.Spectrum.blackbody(3000.0)
    expected = (s.tristimulus().xy, s.maximum, s.peak(), lumetra.cri(s).ra)
    results = run_in_threads(lambda _: (s.tristimulus().xy, s.maximum, s.peak(), lumetra.cri(s).ra), range(24))
    assert all(r == expected for r in results)
