"""Builds and installs the lumetra Python package with pip, offline, from what
Debian ships (python3-setuptools, python3-wheel, cmake and the build
dependencies of the library):

    python3 -m venv --system-site-packages .venv && .venv/bin/pip install .

The build step drives CMake: it configures the library with the package
(-DLUMETRA_BUILD_PYTHON=ON) in build/pip, builds the extension, and installs
the package with the class library beside it (lumetra/libLumetra1.so.1, found
through the extension's run path $ORIGIN), so the installed package needs no
other file of this tree. The version is the project's, read from
CMakeLists.txt. CMAKE_ARGS adds arguments to the configuration (for example
-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); CMAKE_BUILD_PARALLEL_LEVEL sets the jobs.
"""

import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
VERSION = re.search(r"^project\(Lumetra VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text(), re.M).group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """Builds the package's extension with the project's CMake build."""

    def build_extension(self, ext):
        build = ROOT / "build" / "pip"
        staging = pathlib.Path(self.build_temp).resolve() / "staging"
        shutil.rmtree(staging, ignore_errors=True)
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DPython3_EXECUTABLE={sys.executable}",
            "-DLUMETRA_BUILD_PYTHON=ON",
            "-DLUMETRA_BUILD_TESTS=OFF",
            "-DLUMETRA_BUILD_APP=OFF",
            "-DLUMETRA_BUILD_BENCHMARKS=OFF",
            "-DLUMETRA_BUILD_DOCS=OFF",
            # The package and the class library in one folder of the wheel.
            "-DLUMETRA_PYTHON_INSTALL_DIR=.",
            "-DCMAKE_INSTALL_LIBDIR=lumetra",
        ] + shlex.split(os.environ.get("CMAKE_ARGS", ""))
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 2))
        subprocess.run(["cmake", "--build", str(build), "-j", jobs], check=True)
        for component in ("runtime", "python"):
            subprocess.run(["cmake", "--install", str(build), "--prefix", str(staging), "--component", component],
                           check=True)
        package = staging / "lumetra"
        # A wheel holds no symbolic links: keep each library under its soname only.
        for link in [p for p in package.iterdir() if p.is_symlink()]:
            target = link.resolve()
            link.unlink()
            shutil.copy2(target, link)
        for library in package.glob("lib*.so*"):
            if not re.search(r"\.so\.\d+$", library.name):
                library.unlink()
        destination = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve().parent
        shutil.copytree(package, destination, dirs_exist_ok=True)


setup(
    name="lumetra",
    version=VERSION,
    description="Light and colour measurement: spectra, colorimetry, colour rendering and fidelity, "
                "flicker, response time, filters",
    long_description=(ROOT / "README.md").read_text(encoding="utf-8").split("\n## ")[0],
    long_description_content_type="text/markdown",
    license="BSD-3-Clause",
    python_requires=">=3.7",
    install_requires=["numpy"],
    packages=["lumetra"],
    package_dir={"lumetra": "python/lumetra"},
    ext_modules=[CMakeExtension("lumetra._lumetra")],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
