"""The package as Python sees it: names in signatures and help, reprs, the
version, the import check and the debug-message switch."""

import importlib
import inspect
import os
import pathlib
import re
import subprocess
import sys

import numpy as np
import pytest

import lumetra


def documented():
    """Every public class, method, property and function of the package with its doc."""
    for name in lumetra.__all__:
        item = getattr(lumetra, name)
        yield name, item
        if inspect.isclass(item):
            for member, value in vars(item).items():
                if not member.startswith("__") or member in ("__init__", "__getitem__", "__iter__"):
                    yield f"{name}.{member}", getattr(value, "fget", value)
    for name in lumetra.batch.__all__:
        yield f"batch.{name}", getattr(lumetra.batch, name)


def test_signatures_and_help_name_python_types_only():
    cxx = re.compile(r"Lumetra::|LumetraPython|anonymous namespace|_lumetra\.|QVector|std::")
    leaks = [name for name, item in documented() if cxx.search(getattr(item, "__doc__", None) or "")]
    assert not leaks
    assert "-> lumetra.Tristimulus" in lumetra.Spectrum.tristimulus.__doc__
    assert "kind: lumetra.TemporalSimulation" in lumetra.Flicker.simulate.__doc__


def test_results_show_their_main_figures():
    lamp = lumetra.Spectrum.blackbody(3000.0)
    wave = 2.0 + np.sin(2 * np.pi * 100.0 * np.arange(2000) / 2000.0)
    cases = [
        (lumetra.ColorFidelity(lamp), r"^ColorFidelity\(rf=100, rg=100, cct=3000\.\d+, duv="),
        (lumetra.Flicker(wave, 2000.0), r"^Flicker\(percent_flicker=50(\.\d+)?, .*status=FlickerStatus\.OK\)$"),
        (lumetra.FlickerStandards(wave, 2000.0), r"^FlickerStandards\(fundamental_frequency=100, percent_flicker=50"),
        (lumetra.LightFlickermeter(wave, 2000.0), r"^LightFlickermeter\(pst=.*status="),
        (lumetra.cri(lamp), r"^CRIResult\(ra=99\.99"),
        (lumetra.ColorProfile.srgb(), r"^ColorProfile\('sRGB', white=\(0\.3127, 0\.329\)"),
    ]
    for value, pattern in cases:
        assert re.search(pattern, repr(value)), repr(value)


def test_tristimulus_is_a_sequence_of_three():
    t = lumetra.Tristimulus(1.5, 2.0, 3.25)
    x, y, z = t
    assert (x, y, z) == (1.5, 2.0, 3.25) and len(t) == 3 and t[-1] == 3.25
    a = np.asarray(t)
    assert a.dtype == np.float64 and a.tolist() == [1.5, 2.0, 3.25]
    assert np.asarray(t, dtype=np.float32).dtype == np.float32
    with pytest.raises(IndexError):
        t[3]


def test_version_comes_from_the_project():
    root = pathlib.Path(__file__).resolve().parents[2]
    project = re.search(r"project\(Lumetra VERSION ([0-9.]+)", (root / "CMakeLists.txt").read_text()).group(1)
    assert lumetra.__version__ == project


def run_python(code, **env):
    environment = dict(os.environ, **env)
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=environment)


def test_debug_messages_only_when_asked():
    steps = ("import numpy as np, lumetra\n"
             "e = lumetra.ResponseTimeEditor()\n"
             "e.set_samples(np.tile(np.r_[np.zeros(50), np.ones(50)], 5), 1000.0)\n")
    environment = {k: v for k, v in os.environ.items() if k != "QT_LOGGING_RULES"}
    quiet = subprocess.run([sys.executable, "-c", steps], capture_output=True, text=True, env=environment)
    assert quiet.returncode == 0 and "Noise iterations" not in quiet.stderr
    loud = subprocess.run([sys.executable, "-c", "import lumetra; lumetra.set_verbose(True)\n" + steps],
                          capture_output=True, text=True, env=environment)
    assert "Noise iterations" in loud.stderr
    ruled = run_python(steps, QT_LOGGING_RULES="lumetra.*.debug=true")
    assert "Noise iterations" in ruled.stderr


def test_import_without_numpy_says_so():
    # numpy set to None in sys.modules makes its import fail, as a missing one does.
    result = run_python("import sys; sys.modules['numpy'] = None; import lumetra")
    assert result.returncode != 0
    assert re.search(r"ImportError: the lumetra package needs NumPy.*python3-numpy", result.stderr)


def test_inspect_states_the_signature_of_every_function_with_one():
    failed = []
    for name, item in documented():
        if callable(item) and not inspect.isclass(item) and "Overloaded function" not in (item.__doc__ or ""):
            try:
                inspect.signature(item)
            except (ValueError, TypeError):
                failed.append(name)
    assert not failed
    assert str(inspect.signature(lumetra.Flicker)) == "(samples, sampling_rate, max_search_frequency=120.0)"
    assert str(inspect.signature(lumetra.Spectrum.tristimulus)) == "(self, observer='CIE1931')"
