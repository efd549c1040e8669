"""Every value and result type pickles, and the package's functions pickle by
reference, so that Dask (and multiprocessing) can ship both."""

import pickle

import numpy as np
import pytest

import lumetra

RATE = 2000.0
WAVE = 2.0 + np.sin(2 * np.pi * 100.0 * np.arange(2000) / RATE)
LAMP = lumetra.Spectrum.blackbody(3000.0)


def figures(value):
    """The public figures of a value, as comparable plain data."""
    out = {}
    for name in dir(value):
        if name.startswith("_"):
            continue
        item = getattr(value, name)
        if callable(item) and not isinstance(item, (lumetra.Spectrum, lumetra.Tristimulus)):
            continue
        out[name] = np.asarray(item).tolist() if isinstance(item, np.ndarray) else repr(item)
    return out


@pytest.mark.parametrize(
    "make",
    [
        lambda: LAMP,
        lambda: LAMP.tristimulus(),
        lambda: LAMP.tristimulus().cct(),
        lambda: lumetra.cri(LAMP),
        lambda: lumetra.ColorFidelity(LAMP),
        lambda: lumetra.AlphaOpic(LAMP, "radiance"),
        lambda: lumetra.dominant_wavelength(0.5, 0.4),
        lambda: lumetra.Lab.from_tristimulus(lumetra.Tristimulus(95, 100, 108), lumetra.Tristimulus(20, 30, 40)),
        lambda: lumetra.Luv.from_tristimulus(lumetra.Tristimulus(95, 100, 108), lumetra.Tristimulus(20, 30, 40)),
        lambda: lumetra.ColorProfile.srgb(),
        lambda: lumetra.FourColorMatrix(lumetra.ColorProfile.srgb(), lumetra.ColorProfile(
            "meter", (0.63, 0.34), (0.31, 0.59), (0.16, 0.07), (0.3127, 0.329))),
        lambda: lumetra.Flicker(WAVE, RATE, 500.0),
        lambda: lumetra.FlickerStandards(WAVE, RATE),
        lambda: lumetra.LightFlickermeter(WAVE, RATE),
    ],
    ids=["Spectrum", "Tristimulus", "CCTResult", "CRIResult", "ColorFidelity", "AlphaOpic",
         "DominantWavelengthResult", "Lab", "Luv", "ColorProfile", "FourColorMatrix", "Flicker", "FlickerStandards",
         "LightFlickermeter"],
)
def test_values_and_results_pickle_with_every_figure(make):
    value = make()
    for protocol in (2, pickle.HIGHEST_PROTOCOL):
        copy = pickle.loads(pickle.dumps(value, protocol))
        assert type(copy) is type(value)
        assert len(figures(value)) >= 3 and figures(copy) == figures(value)


@pytest.mark.parametrize("function", [lumetra.cri, lumetra.cct_from_xy, lumetra.xy_to_uv, lumetra.read_spectra,
                                      lumetra.batch.cri, lumetra.set_verbose, lumetra.Spectrum.blackbody,
                                      lumetra.SpectrumReader.Separator, lumetra.ColorFidelity])
def test_functions_pickle_by_reference(function):
    assert pickle.loads(pickle.dumps(function)) is function
    # Other builtins keep their own reduction.
    assert pickle.loads(pickle.dumps(len)) is len
