"""Published values through the Python package, as the C++ tests check them.

CIE 15:2004 Table T.3: chromaticities of illuminants A and D65; CIE 15: A is a
Planckian radiator at 2856 K; CIE 13.3-1995 Table 5 / CIE 15:2004 Table T.8.2: the
general colour rendering index Ra of F1 ... F12 as integers.
"""

import math

import numpy as np
import pytest

import lumetra
from conftest import cie_spectrum


@pytest.mark.parametrize(
    "file,column,observer,x,y",
    [
        ("cie_illuminant_A_1nm.csv", "A", lumetra.Observer.CIE1931, 0.44757, 0.40745),
        ("cie_illuminant_D65_1nm.csv", "D65", lumetra.Observer.CIE1931, 0.31271, 0.32902),
        ("cie_illuminant_D65_5nm.csv", "D65", lumetra.Observer.CIE1931, 0.31271, 0.32902),
        ("cie_illuminant_A_1nm.csv", "A", lumetra.Observer.CIE1964, 0.45117, 0.40594),
        ("cie_illuminant_D65_1nm.csv", "D65", lumetra.Observer.CIE1964, 0.31382, 0.33100),
    ],
)
def test_chromaticity_of_the_standard_illuminants(file, column, observer, x, y):
    # CIE 15 rounds to five places and sums at 5 nm: 2e-5 as in the C++ test.
    xy = cie_spectrum(file, column).tristimulus(observer).xy
    assert xy == pytest.approx((x, y), abs=2e-5)


def test_cct_of_the_standard_illuminants():
    a = cie_spectrum("cie_illuminant_A_1nm.csv", "A").tristimulus().cct()
    assert a.cct == pytest.approx(2856.0, abs=1.5)
    assert not a.far_from_locus
    # Robertson's isotemperature lines 10 mired apart read D65 some 5 K low.
    d65 = cie_spectrum("cie_illuminant_D65_1nm.csv", "D65").tristimulus().cct()
    assert d65.cct == pytest.approx(6504.0, abs=8.0)
    assert lumetra.cct_from_xy(0.44757, 0.40745).cct == pytest.approx(2856.0, abs=1.5)


# CIE 13.3 published Ra (integers). F8 is tabulated against daylight although
# the switch at 5000 K gives it a Planckian reference: the lowered switch of
# the C++ test (4000 K) gives it the daylight one.
LAMPS = [
    ("F1", 76, None), ("F2", 64, None), ("F3", 57, None), ("F4", 51, None),
    ("F5", 72, None), ("F6", 59, None), ("F7", 90, None), ("F8", 95, 4000.0),
    ("F9", 90, None), ("F10", 81, None), ("F11", 83, None), ("F12", 83, None),
]


@pytest.mark.parametrize("lamp,ra,switch", LAMPS, ids=[lamp for lamp, _, _ in LAMPS])
def test_cri_of_the_fluorescent_lamps(lamp, ra, switch):
    source = cie_spectrum("cie_illuminants_F_5nm.csv", lamp)
    result = lumetra.cri(source, reference_temperature=switch or 5000.0)
    assert round(result.ra) == ra
    assert result.r.shape == (14,)
    assert result.ra == pytest.approx(np.mean(result.r[:8]), abs=1e-12)


def test_batch_cri_of_the_lamps_equals_the_scalar_one():
    spectra = [cie_spectrum("cie_illuminants_F_5nm.csv", lamp) for lamp, _, _ in LAMPS]
    grid = (spectra[0].start, spectra[0].end, spectra[0].delta)
    rows = np.vstack([s.amplitudes for s in spectra])
    ra, r, flag = lumetra.batch.cri(rows, *grid)
    assert (flag == 0).all()
    for i, s in enumerate(spectra):
        single = lumetra.cri(s)
        assert ra[i] == single.ra
        np.testing.assert_array_equal(r[i], single.r)
    assert [round(v) for v in ra[[0, 1, 6, 10]]] == [76, 64, 90, 83]


def test_standard_illuminants_render_as_their_own_references():
    for file, column in [("cie_illuminant_A_1nm.csv", "A"), ("cie_illuminant_D65_1nm.csv", "D65")]:
        assert round(lumetra.cri(cie_spectrum(file, column)).ra) == 100


def test_srgb_white_is_one_and_the_curve_is_iec_61966():
    profile = lumetra.ColorProfile.srgb()
    white = lumetra.Tristimulus.from_Yxy(1.0, 0.3127, 0.3290)
    assert lumetra.xyz_to_rgb(profile, white.X, white.Y, white.Z) == pytest.approx((1, 1, 1), abs=1e-12)
    # IEC 61966-2-1: 12.92 v below 0.0031308, else 1.055 v^(1/2.4) - 0.055.
    for v in (0.001, 0.0031308, 0.18, 0.5, 1.0):
        expected = 12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
        assert lumetra.srgb_encode(v) == pytest.approx(expected, abs=1e-12)
        assert lumetra.srgb_decode(lumetra.srgb_encode(v)) == pytest.approx(v, abs=1e-12)


def test_cielab_of_the_white_and_delta_e():
    white = lumetra.Tristimulus(95.047, 100.0, 108.883)
    lab = lumetra.Lab.from_tristimulus(white, white)
    assert (lab.L, lab.a, lab.b) == pytest.approx((100.0, 0.0, 0.0), abs=1e-9)
    first, second = lumetra.Lab(50.0, 10.0, -20.0), lumetra.Lab(52.0, 7.0, -16.0)
    assert lumetra.delta_e_ab(first, second) == pytest.approx(math.sqrt(4 + 9 + 16))
    luv = lumetra.Luv.from_tristimulus(white, lumetra.Tristimulus(0.0, 0.0, 0.0))
    assert luv.L == pytest.approx(0.0, abs=1e-12)
    assert lumetra.delta_e_uv(lumetra.Luv(50, 1, 2), lumetra.Luv(50, 4, 6)) == pytest.approx(5.0)


def test_dominant_wavelength_of_a_green_sample():
    # The C interface's example: a green sample seen from D65 lies near 549 nm.
    result = lumetra.dominant_wavelength(0.30, 0.60, white=(0.3127, 0.3290))
    assert 540.0 < result.wavelength < 560.0
    assert 0.0 < result.purity <= 100.0
    assert not result.complementary


def test_grating_span_of_the_readme_example():
    g = lumetra.Grating(distance=100, lines_per_mm=600, pixel_width=0.014, pixels=2048,
                        normal_angle=-12.5, zero_order_angle=-11.5, alignment_wavelength=700,
                        alignment_pixel=1024, start_wavelength=350, end_wavelength=1050)
    assert g.pixel_wavelength(0) == pytest.approx(465.4522, abs=5e-5)
    assert g.pixel_wavelength(2047) == pytest.approx(926.6134, abs=5e-5)
    assert g.wavelength(g.position(700.0)) == pytest.approx(700.0, abs=1e-9)


def test_response_time_of_the_display_step_sample():
    from conftest import SAMPLES

    lines = (SAMPLES / "display_step.csv").read_text().splitlines()
    rows = [line for line in lines if line and not line.startswith("#")][1:]  # after the column names
    data = np.loadtxt(rows, delimiter=",")
    editor = lumetra.ResponseTimeEditor()
    editor.set_samples(data[:, 1], 10000.0)
    assert editor.peaks >= 1
    # The sample's edges: 10-90 % in 4.394 ms (rise) and 2.197 ms (fall); the
    # report finds them within a sample (0.1 ms).
    rise, fall = editor.response_time(editor.peaks)
    assert rise == pytest.approx(4.394e-3, abs=1e-4)
    assert fall == pytest.approx(2.197e-3, abs=1e-4)
    with pytest.raises(IndexError):
        editor.response_time(0)


def test_flicker_of_the_simulated_sine():
    # 50 + 50 sin at 120 Hz: percent flicker 100 %, frequency 120 Hz.
    f = lumetra.Flicker.simulate(lumetra.TemporalSimulation.SINE)
    assert f.status == lumetra.FlickerStatus.OK
    assert f.flicker_frequency == pytest.approx(120.0, abs=1.0)
    assert f.percent_flicker == pytest.approx(100.0, abs=0.01)


def test_accurate_cct_inverts_its_own_locus_points():
    # cct_to_uv is Planck's law itself; the fine methods find it back to a
    # fraction of a kelvin (Ohno 2014 reports < 1 K over 1000-20000 K).
    for method in ("ohno2014", "robertson"):
        for temperature, duv in [(2000.0, 0.0), (2856.0, 0.004), (6504.0, -0.01), (15000.0, 0.02)]:
            found = lumetra.cct_from_uv(*lumetra.cct_to_uv(temperature, duv), method=method)
            assert found.cct == pytest.approx(temperature, abs=0.5)
            assert found.duv == pytest.approx(duv, abs=1e-5)
    # The fine method reads illuminant A at its defining 2856 K (CIE 15).
    a = cie_spectrum("cie_illuminant_A_1nm.csv", "A").tristimulus().cct(method="ohno2014")
    assert a.cct == pytest.approx(2856.0, abs=1.0)
    with pytest.raises(lumetra.InvalidInputError):
        lumetra.cct_to_uv(500.0)


# G. Sharma, W. Wu, E. N. Dalal, Color Res. Appl. 30 (2005) 21-30, Table 1:
# pairs 1, 7, 17 and 25 with their CIEDE2000 differences.
SHARMA = [
    ((50.0, 2.6772, -79.7751), (50.0, 0.0, -82.7485), 2.0425),
    ((50.0, 0.0, 0.0), (50.0, -1.0, 2.0), 2.3669),
    ((50.0, 2.5, 0.0), (73.0, 25.0, -18.0), 27.1492),
    ((60.2574, -34.0099, 36.2677), (60.4626, -34.1751, 39.4387), 1.2644),
]


@pytest.mark.parametrize("first,second,expected", SHARMA)
def test_ciede2000_of_sharmas_pairs(first, second, expected):
    a, b = lumetra.Lab(*first), lumetra.Lab(*second)
    assert lumetra.delta_e_2000(a, b) == pytest.approx(expected, abs=5e-5)
    assert lumetra.delta_e_2000(b, a) == pytest.approx(expected, abs=5e-5)
    assert lumetra.delta_e_94(a, a) == 0.0 and lumetra.delta_e_cmc(a, a) == 0.0


def test_flicker_standards_of_a_sine():
    # 1 + 0.5 sin(2 pi 100 t): IES percent flicker 50 %, flicker index m / pi;
    # SVM of one component: its relative amplitude over the threshold at 100 Hz.
    rate, m = 4000.0, 0.5  # 40 samples a cycle: the extremes are samples
    t = np.arange(int(rate)) / rate
    samples = 1.0 + m * np.sin(2 * np.pi * 100.0 * t)
    f = lumetra.FlickerStandards(samples, rate)
    assert f.fundamental_frequency == pytest.approx(100.0, abs=0.5)
    assert f.ies_status == lumetra.FlickerStandards.Status.OK
    assert f.percent_flicker == pytest.approx(50.0, abs=0.01)
    assert f.flicker_index == pytest.approx(m / math.pi, abs=1e-3)
    assert f.svm_status == lumetra.FlickerStandards.Status.OK
    assert f.svm == pytest.approx(m / lumetra.FlickerStandards.svm_threshold(100.0), rel=1e-2)
    # IEEE 1789: 50 % at 100 Hz is above the low-risk limit 0.08 * 100 = 8 %.
    assert f.ieee1789_region == lumetra.FlickerStandards.Ieee1789Region.ABOVE_LOW_RISK
    assert lumetra.FlickerStandards.ieee1789_low_risk_limit(100.0) == pytest.approx(8.0)


def test_alpha_opic_of_d65_and_illuminant_a():
    # CIE S 026/E:2018: K_a,v^D65 to four decimals, and a DER of 1 for CIE D65.
    np.testing.assert_array_equal(
        np.round(lumetra.AlphaOpic.daylight_efficacy(), 4), lumetra.AlphaOpic.published_daylight_efficacy()
    )
    d65 = lumetra.AlphaOpic(cie_spectrum("cie_illuminant_D65_1nm.csv", "D65"))
    np.testing.assert_allclose(d65.der, 1.0, atol=1e-12)
    assert d65.flags == 0
    # Illuminant A at 1000 lx: melanopic EDI 495.7 lx, DER 0.4957 (the Lighting
    # Toolbox's ciespec2aopic gives 0.065744 W/m² at 100 lx, see the C++ test).
    a = cie_spectrum("cie_illuminant_A_1nm.csv", "A")
    a = a * (1000.0 / lumetra.AlphaOpic(a).illuminance)
    mel = lumetra.AlphaOpic.QUANTITIES.index("mel")
    result = lumetra.AlphaOpic(a)
    assert result.illuminance == pytest.approx(1000.0)
    assert result.edi[mel] == pytest.approx(495.7, abs=0.1)
    assert result.der[mel] == pytest.approx(0.4957, abs=1e-4)
    assert lumetra.AlphaOpic.NAMES[mel] == "melanopic"


def test_colour_fidelity_of_f2():
    # CIE F2: Rf 70.1208 as the C++ test takes it (the colour-science
    # documentation of the CIE 2017 index; CIE 224:2017 lists F2 with Rf 70).
    f2 = cie_spectrum("cie_illuminants_F_5nm.csv", "F2")
    f = lumetra.ColorFidelity(f2)
    assert f.rf == pytest.approx(70.1208, abs=0.01)
    assert f.cct == pytest.approx(4224.4, abs=1.0)
    assert f.sample_fidelity.shape == (99,) and f.bin_fidelity.shape == (16,)
    assert f.bin_test_average.shape == (16, 2)
    rf, rg, flag = lumetra.batch.color_fidelity(np.vstack([f2.amplitudes, np.zeros(len(f2))]),
                                                f2.start, f2.end, f2.delta)
    assert (rf[0], rg[0], flag[0]) == (f.rf, f.rg, 0)
    assert flag[1] == lumetra.MeasureStatus.NO_LIGHT and np.isnan(rf[1])
    with pytest.raises(lumetra.ColorFidelityError) as info:
        lumetra.ColorFidelity(lumetra.Spectrum.constant(400, 700, 5, 1.0))
    assert info.value.status == lumetra.MeasureStatus.RANGE_NOT_COVERED


def test_pst_of_a_sine_at_unit_pinst():
    # IEC TR 61547-1, equations (A.4) to (A.6): a sine at 8.8 Hz of relative
    # amplitude 0.315 % (0.63 % peak to peak) gives Pinst 1 at its maximum;
    # over the 10 s after 2 s of settling Pst is
    # sqrt(0.0314 + 0.0525 + 0.0657 + 0.28 + 0.08), as the C++ test takes it.
    # With the default 20 s of settling the 12 s record gives no figure.
    amplitude = lumetra.LightFlickermeter.unit_pinst_amplitude(8.8)
    assert amplitude == pytest.approx(0.0031504397957933, rel=1e-9)
    rate = 1000.0
    t = np.arange(int(12 * rate)) / rate
    x = 1.0 + amplitude * np.sin(2 * np.pi * 8.8 * t)
    refused = lumetra.LightFlickermeter(x, rate)
    assert refused.settling_time == 20.0 and not refused.computed and refused.pst == 0.0
    assert refused.status == lumetra.LightFlickermeter.Status.RECORD_TOO_SHORT
    assert lumetra.LightFlickermeter(x, rate, settling_time=-1.0).status == \
        lumetra.LightFlickermeter.Status.INVALID_SETTLING_TIME
    m = lumetra.LightFlickermeter(x, rate, settling_time=2.0)
    assert m.computed and m.status == lumetra.LightFlickermeter.Status.RECORD_TOO_SHORT
    assert m.maximum_pinst == pytest.approx(1.0, abs=2e-3)
    assert m.pst == pytest.approx(math.sqrt(0.0314 + 0.0525 + 0.0657 + 0.28 + 0.08), abs=0.01)



def test_f1prime_iso19476_of_a_tilted_detector():
    # ISO/CIE 19476:2014: V(lambda) (1 + 0.004 (lambda - 555)) on 380 ... 780 nm
    # at 5 nm, normalised with illuminant A: 13.1138 %, with D65 as the
    # calibration source 13.3191 % (numpy, scripts/f1prime_reference.py);
    # V itself 0; a dark detector NaN.
    v = lumetra.Spectrum.constant(380, 780, 5, 1.0) * cie_spectrum("cie1931_2deg_1nm.csv", "y_bar")
    w = np.arange(380, 781, 5.0)
    tilted = lumetra.Spectrum(380, 780, 5, v.amplitudes * (1 + 0.004 * (w - 555)))
    assert tilted.f1prime_iso19476() == pytest.approx(13.113825859178057, rel=1e-5)
    d65 = cie_spectrum("cie_illuminant_D65_1nm.csv", "D65")
    assert tilted.f1prime_iso19476(d65) == pytest.approx(13.319097015942718, rel=1e-5)
    assert v.f1prime_iso19476() == pytest.approx(0.0, abs=1e-12)
    assert math.isnan(lumetra.Spectrum.constant(380, 780, 5, 0.0).f1prime_iso19476())
