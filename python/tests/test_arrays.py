"""NumPy round trips of spectra and waveforms, and the batch functions against
the one-at-a-time calls they replace."""

import copy
import pickle

import numpy as np
import pytest

import lumetra
from lumetra import batch


def random_spectra(n, start=380.0, end=780.0, delta=5.0, seed=1):
    rng = np.random.default_rng(seed)
    points = int((end - start) / delta + 1)
    wavelengths = start + delta * np.arange(points)
    # Smooth positive spectra: a blackbody-like slope plus two Gaussian bands.
    peaks = rng.uniform(420, 680, size=(n, 2))
    widths = rng.uniform(10, 80, size=(n, 2))
    rows = 0.2 + wavelengths / 780.0
    rows = rows + sum(np.exp(-0.5 * ((wavelengths - peaks[:, [k]]) / widths[:, [k]]) ** 2) for k in range(2))
    return rows, (start, end, delta)


def test_spectrum_round_trips_its_amplitudes_and_grid():
    values = np.linspace(0.5, 1.5, 81)
    s = lumetra.Spectrum(380, 780, 5, values)
    assert (s.start, s.end, s.delta, len(s)) == (380.0, 780.0, 5.0, 81)
    np.testing.assert_array_equal(s.amplitudes, values)
    np.testing.assert_array_equal(s.to_numpy(), values)
    np.testing.assert_array_equal(s.wavelengths, 380 + 5 * np.arange(81))
    assert s[0] == values[0] and s[-1] == values[-1]
    with pytest.raises(IndexError):
        s[81]
    # The spectrum holds a copy: changing the array later changes nothing.
    values[0] = 99.0
    assert s[0] == 0.5
    # Lists, integer and strided arrays are converted to float64.
    assert lumetra.Spectrum(380, 390, 5, [1, 2, 3]).amplitudes.dtype == np.float64
    strided = np.arange(162, dtype=float)[::2]
    np.testing.assert_array_equal(lumetra.Spectrum(380, 780, 5, strided).amplitudes, strided)
    for other in (pickle.loads(pickle.dumps(s)), copy.deepcopy(s)):
        assert other == s


def test_spectrum_arithmetic_resampling_and_measures():
    s = lumetra.Spectrum(380, 780, 5, np.linspace(1, 2, 81))
    np.testing.assert_allclose((s * 2.0).amplitudes, 2 * s.amplitudes)
    np.testing.assert_allclose((2.0 * s).amplitudes, 2 * s.amplitudes)
    np.testing.assert_allclose((s + s).amplitudes, 2 * s.amplitudes)
    np.testing.assert_allclose((s / s).amplitudes, 1.0)
    np.testing.assert_allclose((s ** 2.0).amplitudes, s.amplitudes ** 2)
    fine = s.resample(380, 780, 1)
    assert len(fine) == 401
    # Linear interpolation of a straight line is the line (numpy.interp as the reference).
    np.testing.assert_allclose(fine.amplitudes, np.interp(fine.wavelengths, s.wavelengths, s.amplitudes))
    # A parabola sampled at 5 nm: the polynomial methods give it back between the nodes.
    parabola = lumetra.Spectrum(380, 780, 5, 1.0 + ((s.wavelengths - 580.0) / 200.0) ** 2)
    inner = np.arange(400.0, 761.0)
    for method in ("lagrange2", "lagrange3", "lagrange5", "sprague"):
        r = parabola.resample(400, 760, 1, method=method)
        np.testing.assert_allclose(r.amplitudes, 1.0 + ((inner - 580.0) / 200.0) ** 2, rtol=1e-9, err_msg=method)
    assert s.peak() == (2.0, 80)
    assert s.maximum == 2.0 and s.minimum_index == 0
    # Integral: the sum times the step.
    assert s.integral() == pytest.approx(s.amplitudes.sum() * 5.0)
    energy, photons = s.radiometric_energy()
    assert energy > 0 and photons > 0
    assert lumetra.Spectrum.constant(380, 780, 5, 3.0).amplitudes.tolist() == [3.0] * 81


def test_spectrum_file_round_trip(tmp_path):
    s = lumetra.Spectrum(380, 780, 5, np.linspace(0.1, 1.0, 81) / 3)
    path = tmp_path / "lamp.spd"
    s.to_file(str(path))
    back, _ = lumetra.Spectrum.from_file(str(path))
    # The file reader keeps the single precision of its numbers.
    assert back.is_similar(s)
    np.testing.assert_array_equal(back.amplitudes, s.amplitudes.astype(np.float32).astype(float))
    # The reader of instrument files reads a CSV export with a decimal comma.
    csv = tmp_path / "export.csv"
    csv.write_text("nm;Irradiance\n" + "".join(f"{w};{v:.6f}\n".replace(".", ",") for w, v in
                                                zip(s.wavelengths, s.amplitudes)))
    reader = lumetra.SpectrumReader()
    ((name, read),) = reader.read(str(csv))
    assert name == "Irradiance"
    assert reader.detected_separator == lumetra.SpectrumReader.Separator.SEMICOLON
    np.testing.assert_allclose(read.amplitudes, s.amplitudes, atol=1e-6)
    # IES TM-27 XML, its SpectralQuantity as the unit.
    xml = tmp_path / "lamp.xml"
    xml.write_text('<IESTM2714 xmlns="iestm2714" version="1.0"><Header><Description>lamp</Description></Header>'
                   "<SpectralDistribution><SpectralQuantity>W/nm</SpectralQuantity>"
                   '<SpectralData wavelength="380">1</SpectralData><SpectralData wavelength="385">2</SpectralData>'
                   "</SpectralDistribution></IESTM2714>")
    ((name, read),) = reader.read(str(xml))
    assert (name, reader.units) == ("lamp", ["W/nm"])
    assert reader.detected_format == lumetra.SpectrumReader.Format.TM27
    np.testing.assert_array_equal(read.amplitudes, [1.0, 2.0])
    # A certificate's uncertainty column: U (k = 2) in percent, standard
    # uncertainties as fractions beside the spectrum.
    certificate = tmp_path / "certificate.csv"
    certificate.write_text("nm,E,U (k=2) / %\n380,1,2.0\n385,2,1.5\n390,3,1.0\n")
    ((name, read),) = reader.read(str(certificate))
    assert name == "E" and reader.has_uncertainties
    (u,) = reader.uncertainties
    assert isinstance(u, np.ndarray) and u.shape == read.amplitudes.shape
    np.testing.assert_allclose(u, [0.01, 0.0075, 0.005], rtol=1e-15)
    assert reader.uncertainties_relative == [True]
    np.testing.assert_array_equal(reader.uncertainty_coverage_factors, [2.0])
    assert reader.uncertainty_names == ["U (k=2) / %"]
    reader.uncertainty_scale = "absolute"
    reader.uncertainty_coverage_factor = 1.0
    reader.read(str(certificate))
    np.testing.assert_array_equal(reader.uncertainties[0], [2.0, 1.5, 1.0])
    assert reader.uncertainties_relative == [False]
    reader.uncertainty_scale = lumetra.SpectrumReader.UncertaintyScale.AUTOMATIC
    reader.uncertainty_coverage_factor = 0.0
    reader.read(str(csv))
    assert not reader.has_uncertainties and reader.uncertainties[0].size == 0


@pytest.mark.parametrize("observer", list(lumetra.Observer.__members__.values()))
def test_batch_tristimulus_and_chromaticity_equal_the_single_calls(observer):
    rows, grid = random_spectra(64)
    xyz = batch.tristimulus(rows, *grid, observer=observer)
    assert xyz.shape == (64, 3)
    for i in range(0, 64, 7):
        t = lumetra.Spectrum(*grid, rows[i]).tristimulus(observer)
        assert tuple(xyz[i]) == (t.X, t.Y, t.Z)
    for space in ("xy", "uv", "upvp"):
        points = batch.chromaticity(rows, *grid, observer=observer, space=space)
        np.testing.assert_array_equal(points, batch.xyz_to_chromaticity(xyz, space=space))
        t = lumetra.Spectrum(*grid, rows[3]).tristimulus(observer)
        assert tuple(points[3]) == getattr(t, space)


def test_batch_tristimulus_matches_numpy_on_the_observer_grid():
    # Independent reference: the observer tables at 1 nm on their own grid
    # (360-830 nm), X = 683.002 * sum(S * xbar) * delta (CIE 15).
    rows, grid = random_spectra(16, 360.0, 830.0, 1.0)
    wavelengths = np.arange(360, 831)
    xbar = np.vstack([lumetra.Spectrum(360, 830, 1, (wavelengths == w).astype(float)).tristimulus().to_numpy()
                      for w in wavelengths]) / 683.002
    expected = 683.002 * np.einsum("ij,jk->ik", rows, xbar)
    np.testing.assert_allclose(batch.tristimulus(rows, *grid), expected, rtol=1e-12)


def test_batch_cct_equals_the_single_calls_and_marks_rows_without_one():
    rows, grid = random_spectra(32)
    rows[5] = 0.0  # no light: no chromaticity, outside the table
    cct, duv, flag = batch.cct(rows, *grid)
    assert flag[5] == -1 and np.isnan(cct[5]) and np.isnan(duv[5])
    for i in (0, 1, 31):
        single = lumetra.Spectrum(*grid, rows[i]).tristimulus().cct()
        assert (cct[i], duv[i]) == (single.cct, single.duv)
        assert flag[i] == (2 if single.far_from_locus else 0)
    xy = batch.chromaticity(rows, *grid)
    again = batch.cct_from_chromaticity(xy)
    np.testing.assert_allclose(again[0][flag >= 0], cct[flag >= 0], rtol=1e-9)


def test_batch_flicker_equals_the_flicker_record():
    rate = 4000.0
    t = np.arange(2000) / rate
    depths = np.linspace(0.0, 0.9, 8)
    waves = 1.0 + depths[:, None] * np.sin(2 * np.pi * 120.0 * t)[None, :]
    result = batch.flicker(waves, rate, max_search_frequency=500.0)
    assert result["status"][0] == int(lumetra.FlickerStatus.NO_CYCLES)  # steady light
    for i in range(1, 8):
        f = lumetra.Flicker(waves[i], rate, 500.0)
        assert result["percent_flicker"][i] == f.percent_flicker
        assert result["flicker_frequency"][i] == f.flicker_frequency
        assert result["flicker_index"][i] == f.flicker_index
        assert result["modulation_amplitude"][i] == f.modulation_amplitude
        assert result["flicker_level"][i] == f.flicker_level
        # IES RP-16: percent flicker of A + B sin is 100 B / A.
        # (33 samples a cycle miss the extremes by up to cos(pi 120 / 4000), 0.4 %).
        assert f.percent_flicker == pytest.approx(100 * depths[i], rel=5e-3)


def test_filters_over_arrays():
    data = np.r_[np.zeros(50), np.ones(50)] * 10.0
    # The limits are fractions of the series' range.
    clamped = lumetra.LimitFilter(0.2, 0.8).filter(data, 1000.0)
    assert clamped.min() == 2.0 and clamped.max() == 8.0
    steady = lumetra.MovingAverageFilter(5).filter(np.full(64, 3.0), 1000.0)
    np.testing.assert_allclose(steady, 3.0)
    low = lumetra.IIRFilter(lumetra.FilterType.LOW_PASS, order=2, cutoff=50.0)
    assert low.is_valid()
    out = low.filter(np.full(2000, 1.0), 1000.0)
    assert out.shape == (2000,) and out[-1] == pytest.approx(1.0, abs=1e-6)


def test_four_colour_matrix_of_identical_readings_is_the_identity():
    profile = lumetra.ColorProfile("display", red=(0.64, 0.33), green=(0.30, 0.60), blue=(0.15, 0.06),
                                   white=(0.3127, 0.3290))
    matrix = lumetra.FourColorMatrix(profile, profile).compute()
    # The four-colour computation runs in single precision.
    np.testing.assert_allclose(matrix, np.eye(3), atol=1e-5)
    m = profile.rgb_to_xyz_matrix
    np.testing.assert_allclose(m @ profile.xyz_to_rgb_matrix, np.eye(3), atol=1e-12)


def test_batch_fine_cct_and_flicker_standards_equal_the_single_calls():
    rows, grid = random_spectra(16)
    for method in ("ohno2014", "robertson"):
        cct, duv, flag = batch.cct(rows, *grid, method=method)
        for i in (0, 9):
            single = lumetra.Spectrum(*grid, rows[i]).tristimulus().cct(method=method)
            assert (cct[i], duv[i]) == (single.cct, single.duv)
    rate = 2000.0
    t = np.arange(2000) / rate
    waves = 1.0 + np.linspace(0.0, 0.8, 5)[:, None] * np.sin(2 * np.pi * 120.0 * t)[None, :]
    result = batch.flicker_standards(waves, rate)
    for i in range(5):
        f = lumetra.FlickerStandards(waves[i], rate)
        assert result["svm"][i] == f.svm and result["percent_flicker"][i] == f.percent_flicker
        assert result["ieee1789_region"][i] == int(f.ieee1789_region)
        assert result["svm_status"][i] == int(f.svm_status)


def test_batch_alpha_opic_equals_the_single_calls_and_marks_bad_rows():
    rows, grid = random_spectra(40)
    rows[3, 10] = np.nan
    rows[5, :] = 0.0
    result = batch.alpha_opic(rows, *grid)
    for i in (0, 7, 39):
        single = lumetra.AlphaOpic(lumetra.Spectrum(*grid, rows[i]))
        assert result["illuminance"][i] == single.illuminance
        np.testing.assert_array_equal(result["edi"][i], single.edi)
        np.testing.assert_array_equal(result["der"][i], single.der)
        assert result["flags"][i] == single.flags == 0
    assert np.isnan(result["edi"][3]).all() and result["status"][3] == lumetra.MeasureStatus.NON_FINITE_VALUE
    assert (result["edi"][5] == 0).all() and np.isnan(result["der"][5]).all()
    assert result["flags"][5] == lumetra.AlphaOpic.RATIO_UNDEFINED
    with pytest.raises(lumetra.InvalidInputError):
        lumetra.AlphaOpic(lumetra.Spectrum(*grid, rows[3]))


def test_spectrum_of_uneven_wavelengths_is_interpolated_linearly_onto_a_stated_grid():
    # A spectrometer's pixel wavelengths: rising, uneven (a quadratic dispersion).
    pixels = np.arange(300)
    wavelengths = 378.3 + 1.41 * pixels - 2.1e-4 * pixels ** 2
    values = 1.0 + np.sin(wavelengths / 37.0)
    s = lumetra.Spectrum(wavelengths, values)
    assert (s.start, s.delta) == (379.0, 1.0) and s.end == np.floor(wavelengths[-1])
    # numpy.interp is the independent reference of linear interpolation.
    np.testing.assert_allclose(s.amplitudes, np.interp(s.wavelengths, wavelengths, values), rtol=1e-14)
    coarse = lumetra.Spectrum(wavelengths[::-1], values[::-1], step=5)  # falling, 5 nm
    assert (coarse.start, coarse.delta) == (380.0, 5.0)
    np.testing.assert_allclose(coarse.amplitudes, np.interp(coarse.wavelengths, wavelengths, values), rtol=1e-14)
    # An even scale is kept as it is.
    even = lumetra.Spectrum(np.arange(380.0, 781.0, 5.0), np.ones(81))
    assert (even.start, even.end, even.delta, len(even)) == (380.0, 780.0, 5.0, 81)
    rows = np.vstack([values, 2 * values])
    on_grid, start, end, delta = batch.on_grid(rows, wavelengths)
    np.testing.assert_array_equal(on_grid[0], s.amplitudes)
    np.testing.assert_array_equal(batch.tristimulus(rows, wavelengths)[1], (2 * s).tristimulus().to_numpy())
    for bad in (wavelengths[[0, 2, 1]], np.r_[wavelengths[:5], np.nan]):
        with pytest.raises(lumetra.InvalidInputError):
            lumetra.Spectrum(bad, np.ones(bad.size))


def test_batch_reads_a_c_contiguous_float64_array_without_copying_it():
    import tracemalloc

    rows = np.random.default_rng(0).uniform(0.5, 1.5, (2000, 401))

    def peak(array):
        tracemalloc.start()
        batch.tristimulus(array, 380, 780, 1)
        peak = tracemalloc.get_traced_memory()[1]
        tracemalloc.stop()
        return peak

    # NumPy reports its allocations to tracemalloc: a converted copy shows.
    assert peak(rows) < rows.nbytes / 10
    assert peak(rows.astype(np.float32)) > rows.nbytes
