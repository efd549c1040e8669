"""The package's type stubs (lumetra/_lumetra.pyi, written at build time) and
py.typed: they cover the compiled module and pass mypy --strict on an example."""

import inspect
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

import lumetra
from lumetra import _lumetra

PACKAGE = pathlib.Path(lumetra.__file__).resolve().parent
STUBS = PACKAGE / "_lumetra.pyi"
EXAMPLE = pathlib.Path(__file__).resolve().parent / "typing" / "example.py"


def test_stubs_cover_the_compiled_module():
    text = STUBS.read_text()
    assert (PACKAGE / "py.typed").exists()
    missing = []
    for name, value in vars(_lumetra).items():
        if name.startswith("__"):
            continue
        declared = f"class {name}" if inspect.isclass(value) or inspect.ismodule(value) else f"def {name}("
        if f"\n{declared}" not in text:
            missing.append(name)
        if inspect.isclass(value):
            for member in vars(value):
                if not member.startswith("_") and f" {member}" not in text:
                    missing.append(f"{name}.{member}")
    assert not missing


@pytest.mark.skipif(shutil.which("mypy") is None, reason="mypy (Debian package mypy) is not installed")
def test_an_example_passes_mypy_strict_and_a_wrong_type_does_not(tmp_path):
    command = ["mypy", "--strict", "--no-error-summary", "--cache-dir", str(tmp_path / "cache")]
    environment = dict(os.environ)
    if PACKAGE.parent.name in ("site-packages", "dist-packages"):
        # An installed package: mypy finds it (py.typed) through the interpreter.
        command += ["--python-executable", sys.executable]
    else:
        environment["MYPYPATH"] = str(PACKAGE.parent)
    checked = subprocess.run(command + [str(EXAMPLE)], capture_output=True, text=True, env=environment)
    assert checked.returncode == 0, checked.stdout + checked.stderr
    wrong = tmp_path / "wrong.py"
    wrong.write_text("import lumetra\nname: str = lumetra.cri(lumetra.Spectrum()).ra\n"
                     "lumetra.Spectrum.blackbody('hot')\n")
    refused = subprocess.run(command + [str(wrong)], capture_output=True, text=True, env=environment)
    assert refused.stdout.count("error:") == 2, refused.stdout
    ran = subprocess.run([sys.executable, str(EXAMPLE)], capture_output=True, text=True)
    assert ran.returncode == 0, ran.stderr
