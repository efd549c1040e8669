"""Python-style arguments: enumerations by member, name (any case), alias or
value; a wrong type is a TypeError in the package's words, naming the
parameter and what it takes."""

import numpy as np
import pytest

import lumetra

Reader = lumetra.SpectrumReader
LAMP = lumetra.Spectrum.blackbody(3000.0)


@pytest.mark.parametrize(
    "attribute,value,member",
    [
        ("separator", ";", Reader.Separator.SEMICOLON),
        ("separator", ",", Reader.Separator.COMMA),
        ("separator", "\t", Reader.Separator.TAB),
        ("separator", "comma", Reader.Separator.COMMA),
        ("separator", "White space", Reader.Separator.WHITE_SPACE),
        ("separator", Reader.Separator.TAB, Reader.Separator.TAB),
        ("separator", 3, Reader.Separator.SEMICOLON),
        ("decimal_mark", ",", Reader.DecimalMark.COMMA),
        ("decimal_mark", "POINT", Reader.DecimalMark.POINT),
        ("format", "cgats", Reader.Format.CGATS),
        ("format", "spectrum-file", Reader.Format.SPECTRUM_FILE),
    ],
)
def test_reader_settings_take_python_values(attribute, value, member):
    reader = Reader()
    setattr(reader, attribute, value)
    assert getattr(reader, attribute) == member


@pytest.mark.parametrize(
    "call",
    [
        lambda observer: LAMP.tristimulus(observer),
        lambda observer: lumetra.batch.tristimulus(LAMP.amplitudes[None, :], 380, 780, 1, observer=observer),
    ],
)
@pytest.mark.parametrize("observer,member", [("cie1964", lumetra.Observer.CIE1964), ("Judd_Vos", lumetra.Observer.JUDD_VOS),
                                             ("juddvos", lumetra.Observer.JUDD_VOS), (1, lumetra.Observer.CIE1964)])
def test_observer_by_name_or_value(call, observer, member):
    np.testing.assert_array_equal(np.asarray(call(observer)), np.asarray(call(member)))


def test_string_choices_ignore_case():
    assert lumetra.cct_from_xy(0.44757, 0.40745, method="Ohno2014").cct == lumetra.cct_from_xy(
        0.44757, 0.40745, method="ohno2014").cct
    assert LAMP.resample(400, 700, 5, "Sprague") == LAMP.resample(400, 700, 5, "sprague")
    assert lumetra.IIRFilter("low-pass").type == lumetra.FilterType.LOW_PASS
    profile = lumetra.ColorProfile("p", (0.64, 0.33), (0.3, 0.6), (0.15, 0.06), (0.3127, 0.329), 2.4, "srgb")
    assert profile.companding == lumetra.ColorProfile.Companding.SRGB


@pytest.mark.parametrize(
    "call,words",
    [
        (lambda: setattr(Reader(), "separator", 1.5), r"separator must be a lumetra\.SpectrumReader\.Separator.*';'.*not float"),
        (lambda: lumetra.read_spectra("x.csv", separator=[";"]), r"separator must be .*not list"),
        (lambda: LAMP.tristimulus(observer=2.0), r"observer must be a lumetra\.Observer"),
        (lambda: lumetra.IIRFilter(type=None), r"type must be a lumetra\.FilterType"),
        (lambda: lumetra.cct_from_xy(0.3, 0.3, method=3), r"method must be a string, 'table', 'ohno2014' or 'robertson', not int"),
        (lambda: LAMP.resample(380, 780, 5, None), r"method must be a string, 'linear'.*not NoneType"),
        (lambda: lumetra.batch.chromaticity(LAMP.amplitudes[None, :], 380, 780, 1, space=1), r"space must be a string"),
        (lambda: lumetra.AlphaOpic(LAMP, quantity=2), r"quantity must be a string, 'irradiance'"),
    ],
)
def test_a_wrong_type_is_a_type_error_naming_the_parameter(call, words):
    with pytest.raises(TypeError, match=words):
        call()


@pytest.mark.parametrize(
    "call",
    [
        lambda: setattr(Reader(), "separator", "pipe"),
        lambda: setattr(Reader(), "separator", 99),
        lambda: LAMP.tristimulus("cie2015"),
    ],
)
def test_an_unknown_name_or_value_is_refused_input(call):
    with pytest.raises(lumetra.InvalidInputError, match="is not"):
        call()
