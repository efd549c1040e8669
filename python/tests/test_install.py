"""The installed package imports from a moved prefix, without LD_LIBRARY_PATH.

Needs the build folder (LUMETRA_BUILD_DIR, set by scripts/test) to install from.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

BUILD = os.environ.get("LUMETRA_BUILD_DIR")


@pytest.mark.skipif(not BUILD, reason="LUMETRA_BUILD_DIR names no build folder to install")
def test_installed_package_imports_from_a_moved_prefix(tmp_path):
    cache = (pathlib.Path(BUILD) / "CMakeCache.txt").read_text()
    package_dir = re.search(r"^LUMETRA_PYTHON_INSTALL_DIR:\w+=(.*)$", cache, re.M).group(1)
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", BUILD, "--prefix", str(prefix)], check=True,
                   stdout=subprocess.DEVNULL)
    moved = tmp_path / "moved"
    shutil.move(str(prefix), str(moved))
    env = {k: v for k, v in os.environ.items() if k not in ("LD_LIBRARY_PATH", "PYTHONPATH")}
    env["PYTHONPATH"] = str(moved / package_dir)
    probe = ("import lumetra, numpy; s = lumetra.Spectrum.blackbody(2856.0); "
             "print(lumetra.__file__); print(round(s.tristimulus().cct().cct)); "
             "print(round(lumetra.cri(lumetra.read_spectra(lumetra.SAMPLES / 'cie_illuminant_f2.spd')[0][1]).ra)); "
             "import importlib.metadata; print(importlib.metadata.version('lumetra') == lumetra.__version__)")
    out = subprocess.run([sys.executable, "-c", probe], env=env, check=True, capture_output=True, text=True).stdout
    path, cct, ra, version = out.split()
    assert pathlib.Path(path).is_relative_to(moved)
    assert cct == "2856"
    assert ra == "64"  # CIE 13.3: Ra of F2, from the installed sample
    assert version == "True"  # the installed distribution metadata
    # The type stubs and the typed-package marker are installed with it.
    installed = moved / package_dir / "lumetra"
    assert (installed / "py.typed").exists() and (installed / "_lumetra.pyi").stat().st_size > 0
    # The extension finds Lumetra1 through its run path, relative to itself.
    extension = next((moved / package_dir / "lumetra").glob("_lumetra*.so"))
    dynamic = subprocess.run(["readelf", "-d", str(extension)], capture_output=True, text=True).stdout
    assert "$ORIGIN" in dynamic
