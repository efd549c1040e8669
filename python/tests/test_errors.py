"""Failures the library reports become the package's documented exceptions."""

import sys

import numpy as np
import pytest

import lumetra


def test_exception_classes_follow_pythons_hierarchy():
    pairs = [
        (lumetra.InvalidInputError, ValueError),
        (lumetra.ReadError, OSError),
        (lumetra.CCTError, ValueError),
        (lumetra.DominantWavelengthError, ValueError),
        (lumetra.CRIError, ValueError),
        (lumetra.ComputationError, ArithmeticError),
    ]
    for cls, builtin in pairs:
        assert issubclass(cls, lumetra.LumetraError) and issubclass(cls, builtin)
        assert cls.__module__ == "lumetra" and cls.__doc__


@pytest.mark.parametrize(
    "call",
    [
        lambda: lumetra.Spectrum(380, 780, 5, np.ones(80)),  # 81 grid points
        lambda: lumetra.Spectrum(380, 780, 0, np.ones(81)),
        lambda: lumetra.Spectrum(780, 380, 5, np.ones(81)),
        lambda: lumetra.Spectrum(380, 780, float("nan"), np.ones(81)),
        lambda: lumetra.Spectrum(380, 780, 5, np.ones((81, 1))),
        lambda: lumetra.Spectrum(380, 780, 5, np.ones(81)).resample(380, 780, 1, method="cubic"),
        lambda: lumetra.Flicker(np.ones(100), 0.0),
        lambda: lumetra.Flicker(np.ones(100), float("inf")),
        lambda: lumetra.MovingAverageFilter().filter(np.ones(10), -1.0),
        lambda: lumetra.ResponseTimeEditor().set_samples(np.ones(10), 0.0),
        lambda: lumetra.batch.tristimulus(np.ones(81), 380, 780, 5),
        lambda: lumetra.batch.tristimulus(np.ones((2, 80)), 380, 780, 5),
        lambda: lumetra.batch.chromaticity(np.ones((2, 81)), 380, 780, 5, space="Lab"),
        lambda: lumetra.batch.xyz_to_chromaticity(np.ones((2, 2))),
        lambda: lumetra.batch.flicker(np.ones((2, 10)), 0.0),
        lambda: lumetra.Lab.from_tristimulus(lumetra.Tristimulus(), lumetra.Tristimulus(1, 1, 1)),
        lambda: lumetra.xyz_to_rgb(lumetra.ColorProfile("flat", (0.3, 0.3), (0.3, 0.3), (0.3, 0.3), (0.3, 0.3)), 1, 1, 1),
        lambda: lumetra.read_spectra("x.csv", no_such_setting=1),
        lambda: lumetra.Spectrum(380, 390, 5, [1.0, float("nan"), 1.0]).tristimulus(),
        lambda: lumetra.Tristimulus.from_spectrum(lumetra.Spectrum()),
        lambda: lumetra.Flicker(np.ones(1), 100.0),
        lambda: lumetra.batch.flicker(np.ones((3, 0)), 100.0),
        # A rate whose interval (1 / 5e-324) or whose interval's reciprocal
        # (1 / (1 / DBL_MAX)) is not finite: no time axis to analyse on.
        lambda: lumetra.Flicker(np.ones(100), 5e-324),
        lambda: lumetra.Flicker(np.ones(100), sys.float_info.max),
        lambda: lumetra.FlickerStandards(np.ones(100), 5e-324),
        lambda: lumetra.LightFlickermeter(np.ones(100), sys.float_info.max),
        lambda: lumetra.batch.flicker(np.ones((2, 100)), 5e-324),
        lambda: lumetra.batch.flicker_standards(np.ones((2, 100)), sys.float_info.max),
        lambda: lumetra.ResponseTimeEditor().set_samples(np.ones(10), 5e-324),
        lambda: lumetra.MovingAverageFilter().filter(np.ones(10), sys.float_info.max),
        # A NaN search limit searched two bins (a 100 Hz sine read as 2.1 Hz).
        lambda: lumetra.Flicker(np.ones(100), 1000.0, float("nan")),
        lambda: lumetra.batch.flicker(np.ones((2, 100)), 1000.0, float("nan")),
        # A waveform with a NaN or infinite sample used to give an OK record of zeros.
        lambda: lumetra.Flicker(np.r_[np.ones(50), np.nan, np.ones(50)], 1000.0),
        lambda: lumetra.Flicker(np.r_[np.ones(50), -np.inf], 1000.0),
        # A chromaticity that is not finite (its uv conversion is (0, 0)).
        lambda: lumetra.cct_from_xy(float("nan"), 0.3),
        lambda: lumetra.cct_from_upvp(0.2, float("inf")),
    ],
)
def test_refused_input_raises_invalid_input(call):
    with pytest.raises(lumetra.InvalidInputError):
        call()


def test_read_errors_carry_status_line_and_path(tmp_path):
    missing = tmp_path / "missing.csv"
    with pytest.raises(lumetra.ReadError) as info:
        lumetra.read_spectra(missing)
    assert info.value.status == lumetra.MeasureStatus.FILE_ERROR and info.value.path == str(missing)
    bad = tmp_path / "bad.csv"
    bad.write_text("nm,value\n380,1\n385,2\n390,x\n")
    with pytest.raises(lumetra.ReadError) as info:
        lumetra.read_spectra(bad)
    assert info.value.status == lumetra.MeasureStatus.MALFORMED and info.value.line == 4
    assert "line 4" in str(info.value)
    with pytest.raises(OSError):
        lumetra.Spectrum.from_file(str(missing))


def test_no_cct_outside_the_isotemperature_table():
    with pytest.raises(lumetra.CCTError):
        lumetra.cct_from_uv(0.0, 0.0)
    with pytest.raises(lumetra.CCTError):
        lumetra.Tristimulus().cct()
    # Far from the locus is a warning on the result, not an error.
    far = lumetra.cct_from_xy(0.30, 0.40)
    assert far.far_from_locus and far.duv > 0


@pytest.mark.parametrize(
    "x,y,error",
    [
        (1 / 3, 1 / 3, "CoincidentPoints"),  # the sample is the white point
        (0.05, 0.95, "PurityAboveLimit"),  # outside the spectral locus
    ],
)
def test_no_dominant_wavelength(x, y, error):
    with pytest.raises(lumetra.DominantWavelengthError) as info:
        lumetra.dominant_wavelength(x, y)
    assert info.value.error == error


def test_no_colour_rendering_index():
    dark = lumetra.Spectrum.constant(380, 780, 5, 0.0)
    with pytest.raises(lumetra.CRIError) as info:
        lumetra.cri(dark)
    assert info.value.flag == "InvalidTemperature"
    narrow = lumetra.Spectrum.constant(450, 780, 5, 1.0)
    with pytest.raises(lumetra.CRIError) as info:
        lumetra.cri(narrow)
    assert info.value.flag == "StartTooHigh"
    # In a batch the row gets NaN and the flag.
    ra, r, flag = lumetra.batch.cri(np.vstack([dark.amplitudes, np.ones(81)]), 380, 780, 5)
    assert flag.tolist() == [-2, 0] and np.isnan(ra[0]) and np.isnan(r[0]).all() and ra[1] > 0


def test_failed_computations_raise_computation_error():
    with pytest.raises(lumetra.ComputationError):
        lumetra.Spectrum().radiometric_energy()
    flat = lumetra.ColorProfile("flat", (0.3, 0.3), (0.3, 0.3), (0.3, 0.3), (0.3, 0.3))
    with pytest.raises(lumetra.ComputationError):
        lumetra.FourColorMatrix(flat, flat).compute()


def test_steady_light_is_a_status_not_an_error():
    f = lumetra.Flicker(np.full(1000, 5.0), 1000.0)
    assert f.status == lumetra.FlickerStatus.NO_CYCLES
    assert f.flicker_frequency == 0.0 and f.percent_flicker == 0.0


def test_batch_rows_with_non_finite_amplitudes_have_no_result():
    # The library gives zeros for such a spectrum; in a batch they would read as
    # black, so the row holds NaN (and the failure code where there is one).
    rows = np.ones((3, 81))
    rows[1, 40] = np.nan
    rows[2, 0] = np.inf
    xyz = lumetra.batch.tristimulus(rows, 380, 780, 5)
    assert np.isfinite(xyz[0]).all() and np.isnan(xyz[1:]).all()
    assert np.isnan(lumetra.batch.chromaticity(rows, 380, 780, 5)[1:]).all()
    cct, duv, flag = lumetra.batch.cct(rows, 380, 780, 5)
    assert flag.tolist()[1:] == [-1, -1] and np.isnan(cct[1:]).all()
    ra, r, flag = lumetra.batch.cri(rows, 380, 780, 5)
    assert flag.tolist()[1:] == [-2, -2] and np.isnan(ra[1:]).all()


@pytest.mark.parametrize("method", ["linear", "lagrange2", "lagrange3", "lagrange5", "sprague"])
@pytest.mark.parametrize(
    "grid",
    [
        (380, 780, -1),  # used to give a "valid" spectrum of step -1 and zero amplitudes
        (380, 780, 0),
        (380, 780, 5e-320),  # a step whose reciprocal overflows
        (780, 380, 5),
        (380, float("nan"), 5),
    ],
)
def test_resampling_refuses_a_grid_without_a_positive_step(method, grid):
    s = lumetra.Spectrum(380, 780, 5, np.ones(81))
    with pytest.raises(lumetra.InvalidInputError, match="positive step"):
        s.resample(*grid, method)


def test_a_subnormal_step_is_refused_before_any_resampling():
    # The resamplers' grid positions overflow for such a step (Sprague crashed).
    d = 8.087e-320
    with pytest.raises(lumetra.InvalidInputError):
        lumetra.Spectrum(0, 29 * d, d, np.ones(30))


def test_batch_flicker_rows_with_non_finite_samples_have_no_result():
    rate = 1000.0
    t = np.arange(1000) / rate
    waves = np.tile(2.0 + np.sin(2 * np.pi * 50.0 * t), (3, 1))
    waves[1, 10] = np.nan
    waves[2, -1] = np.inf
    result = lumetra.batch.flicker(waves, rate)
    assert result["status"].tolist() == [0, 2, 2]
    assert lumetra.FlickerStatus(2) == lumetra.FlickerStatus.NON_FINITE_SAMPLE
    for key in ("flicker_frequency", "percent_flicker", "flicker_index", "modulation_amplitude", "flicker_level"):
        assert np.isfinite(result[key][0]) and np.isnan(result[key][1:]).all(), key
    assert result["percent_flicker"][0] == lumetra.Flicker(waves[0], rate).percent_flicker


@pytest.mark.parametrize(
    "call,message",
    [
        (lambda: lumetra.cct_from_xy(float("nan"), 0.3), r"\(x, y\) = \(nan, 0\.3\)"),
        (lambda: lumetra.cct_from_uv(0.0, 0.0), r"\(u, v\) = \(0, 0\)"),
        # A NaN amplitude is named as such, not as "InvalidTemperature".
        (lambda: lumetra.cri(lumetra.Spectrum(380, 780, 5, np.r_[np.ones(40), np.nan, np.ones(40)])), "not finite"),
    ],
)
def test_messages_name_what_is_wrong_with_the_input(call, message):
    with pytest.raises(lumetra.LumetraError, match=message):
        call()


@pytest.mark.parametrize(
    "values",
    [
        np.ones(3, dtype=complex),  # used to lose the imaginary part silently
        np.array([1 + 2j, 1, 1]),
        ["1", "2", "3"],  # used to be parsed
        np.array(["1.0", "2.0", "3.0"]),
        np.array([1.0, "x", None], dtype=object),
    ],
)
def test_arrays_of_other_than_real_numbers_are_refused(values):
    with pytest.raises(TypeError, match="complex|real numbers"):
        lumetra.Spectrum(380, 390, 5, values)
    with pytest.raises(TypeError):
        lumetra.batch.tristimulus(np.asarray(values)[None, :], 380, 390, 5)


def test_every_measure_status_has_its_exception():
    # One table (python/src/Module.cpp) from lumetra.MeasureStatus to the
    # exceptions; a status left out of it fails to build, a kind that goes
    # astray fails here.
    members = list(lumetra.MeasureStatus.__members__.values())
    assert [int(s) for s in members] == list(range(len(members)))
    kinds = {s: lumetra._lumetra._measure_status_exception(s) for s in members}
    assert kinds.pop(lumetra.MeasureStatus.OK) is None
    assert kinds[lumetra.MeasureStatus.NO_MEMORY] is MemoryError
    for status in (lumetra.MeasureStatus.FILE_ERROR, lumetra.MeasureStatus.MALFORMED,
                   lumetra.MeasureStatus.BAD_GRID):
        assert kinds[status] is lumetra.ReadError
    assert kinds[lumetra.MeasureStatus.NOT_CONVERGED] is lumetra.ComputationError
    assert kinds[lumetra.MeasureStatus.NON_FINITE_VALUE] is lumetra.InvalidInputError
    for status, kind in kinds.items():
        assert kind is MemoryError or issubclass(kind, lumetra.LumetraError), status
    assert lumetra.FlickerStandards.Status is lumetra.MeasureStatus
    assert lumetra.LightFlickermeter.Status is lumetra.MeasureStatus
