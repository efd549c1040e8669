"""The spectroradiometer chain from Python: a small simulated instrument in
NumPy (a quadratic wavelength scale, Gaussian lines, a flat stray-light
floor), checked against independent NumPy computations."""

import pickle
import warnings

import numpy as np
import pytest

import lumetra

PIXELS = 256
PIXEL = np.arange(PIXELS, dtype=float)
TRUE_SCALE = 380.0 + 1.6 * PIXEL - 2.0e-4 * PIXEL**2  # nm


def lamp_signal(lines, sigma=1.2, seed=1):
    """Counts of a line lamp through the simulated instrument."""
    rng = np.random.default_rng(seed)
    signal = np.zeros(PIXELS)
    for k, line in enumerate(lines):
        centre = np.interp(line, TRUE_SCALE, PIXEL)
        if 4 < centre < PIXELS - 5:
            signal += 20000.0 * (0.4 + 0.6 * ((k * 7) % 5) / 4.0) * np.exp(-0.5 * ((PIXEL - centre) / sigma) ** 2)
    return signal + rng.normal(0.0, 3.0, PIXELS)


def test_wavelength_fit_recovers_the_scale_and_refuses_too_few_lines():
    lines = lumetra.emission_lines("hg-ar")
    # The nominal scale: 1 nm off everywhere.
    initial = lumetra.WavelengthCalibration.polynomial([381.0, 1.6, -2.0e-4])
    fitted = lumetra.WavelengthCalibration.fit(lamp_signal(lines), lines, initial, order=2, match_tolerance=3.0)
    assert fitted.status == lumetra.MeasureStatus.OK
    assert fitted.lines.shape[1] == 4 and len(fitted.lines) >= 5
    assert np.sqrt(np.mean((fitted.wavelength(PIXEL) - TRUE_SCALE) ** 2)) < 0.02
    np.testing.assert_allclose(fitted.lines[:, 3], fitted.lines[:, 2] - fitted.lines[:, 1], atol=1e-12)
    again = pickle.loads(pickle.dumps(fitted))
    np.testing.assert_array_equal(again.wavelength(PIXEL), fitted.wavelength(PIXEL))
    assert again.rms == fitted.rms
    two = np.array([435.833, 546.074])
    with pytest.raises(lumetra.InvalidInputError) as refused:
        lumetra.WavelengthCalibration.fit(lamp_signal(two), two, initial, order=1, match_tolerance=3.0)
    assert refused.value.status == lumetra.MeasureStatus.TOO_FEW_LINES


def test_stray_light_matrix_is_the_inverse_of_i_plus_d():
    n, half = 40, 2
    centres = np.array([5.0, 20.0, 34.0])
    functions = np.array([np.exp(-0.5 * (PIXEL[:n] - c) ** 2) + 1e-3 for c in centres])
    correction = lumetra.StrayLightCorrection(n, centres, functions, half)
    d = correction.distribution_matrix()
    # A measured pixel's column is its own line-spread function over its
    # in-band sum, zero in band (Zong et al. 2006).
    band = np.abs(PIXEL[:n] - 20) <= half
    np.testing.assert_allclose(d[:, 20], np.where(band, 0.0, functions[1] / functions[1][band].sum()), rtol=1e-14)
    expected = np.linalg.inv(np.eye(n) + d)
    c = correction.correction_matrix()
    # C - I is kept in single precision.
    np.testing.assert_allclose(c, expected, rtol=0, atol=1e-7 * np.abs(expected - np.eye(n)).max())
    signal = np.linspace(1.0, 2.0, n)
    np.testing.assert_allclose(correction.apply(signal), expected @ signal, rtol=1e-9)
    assert pickle.loads(pickle.dumps(correction)).apply(signal).tolist() == correction.apply(signal).tolist()
    with pytest.raises(lumetra.InvalidInputError):
        lumetra.StrayLightCorrection(n, centres, functions[:2], half)


def test_stearns_correction_matches_numpy():
    values = 100.0 * (np.arange(380, 785, 5) / 560.0) ** 3
    spectrum = lumetra.Spectrum(380, 780, 5, values)
    corrected = lumetra.stearns_correction(spectrum).amplitudes
    a = 0.083
    expected = np.empty_like(values)
    expected[0] = (1 + a) * values[0] - a * values[1]
    expected[-1] = (1 + a) * values[-1] - a * values[-2]
    expected[1:-1] = -a * values[:-2] + (1 + 2 * a) * values[1:-1] - a * values[2:]
    np.testing.assert_allclose(corrected, expected, rtol=1e-14)


def test_calibration_processes_a_reading_and_round_trips():
    cal = lumetra.InstrumentCalibration()
    cal.pixels = PIXELS
    cal.saturation = 65535.0
    cal.wavelength_calibration = lumetra.WavelengthCalibration.polynomial([380.0, 1.6, -2.0e-4])
    cal.responsivity = np.full(PIXELS, 50.0)
    cal.set_output_grid(400, 700, 5)
    cal.unit = "W/(m2 nm)"
    counts = 1000.0 + 50.0 * 0.2 * np.ones(PIXELS) * 10.0  # 10 counts/s/unit at 0.2 s: value 1
    reading = lumetra.RawReading(counts, 0.2, dark=np.full(PIXELS, 1000.0), saturation=65535.0)
    spectrum = cal.process(reading)
    np.testing.assert_allclose(spectrum.amplitudes, 10.0, rtol=1e-12)
    again = lumetra.InstrumentCalibration.from_json(cal.to_json())
    assert again.process(reading) == spectrum
    assert pickle.loads(pickle.dumps(cal)).process(reading) == spectrum
    assert pickle.loads(pickle.dumps(reading)) == reading

    saturated = counts.copy()
    saturated[100:104] = 65535.0
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        s = cal.process(lumetra.RawReading(saturated, 0.2, dark=np.full(PIXELS, 1000.0), saturation=65535.0))
    assert any(issubclass(w.category, RuntimeWarning) for w in caught)
    assert np.isnan(s.amplitudes).any() and np.isfinite(s.amplitudes).any()

    with pytest.raises(lumetra.InvalidInputError) as other:
        cal.process(lumetra.RawReading(np.ones(PIXELS + 1), 0.2))
    assert other.value.status == lumetra.MeasureStatus.SIZE_MISMATCH
    with pytest.raises(lumetra.InvalidInputError):
        cal.process(lumetra.RawReading(counts, -1.0))
    with pytest.raises(lumetra.InvalidInputError) as version:
        lumetra.InstrumentCalibration.from_json(cal.to_json().replace('"version": 1', '"version": 9'))
    assert version.value.field == "version"
    with pytest.raises(lumetra.InvalidInputError):
        lumetra.emission_lines("hg-he")
