#!/usr/bin/env python3
"""Independent reference for the spectral mismatch index f1' of ISO/CIE
19476:2014 (CIE S 023:2013), with numpy only, written from the standard's
definition and sharing nothing with the library:

  s*(lambda) = s(lambda) * sum(S * V) / sum(S * s)
  f1' = 100 * sum(|s* - V|) / sum(V)          (percent)

on the detector's own grid (the sums of the rectangle rule; the step cancels),
with V(lambda) the CIE 1931 y-bar table of data/cie/cie1931_2deg_1nm.csv and
the calibration source S(lambda) the published 1 nm table of CIE standard
illuminant A (data/cie/cie_illuminant_A_1nm.csv, 300 ... 830 nm; beyond it
the defining formula of ISO 11664-2,
100 (560 / l)^5 (exp(1.435e7 / (2848 * 560)) - 1) / (exp(1.435e7 / (2848 l)) - 1))
unless another source is given, brought to the detector's wavelengths by
numpy.interp (V and a given source 0 outside their tables). The library
computes illuminant A from the formula everywhere.

Input on stdin: the detector spectrum as "start end delta" then its
amplitudes; optionally a line "source start end delta" then the calibration
source's amplitudes. Output: f1' in percent, or "nan".
With --illuminant-a W [W ...]: the published table's value at each W (nm).
The library's f1' tests run this script and compare.
"""

import os
import sys

import numpy as np

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def table(name, column):
    data = np.genfromtxt(os.path.join(REPO, "data", "cie", name), delimiter=",", names=True)
    return data["wavelength"], data[column]


def grid(start, end, delta):
    n = int((end - start) / delta + 1)
    return start + delta * np.arange(n)


def at(wavelengths, x, y):
    return np.interp(wavelengths, x, y, left=0.0, right=0.0)


def illuminant_a_formula(w):
    return 100.0 * (560.0 / w) ** 5 * np.expm1(1.435e7 / (2848.0 * 560.0)) / np.expm1(1.435e7 / (2848.0 * w))


def f1prime(detector_grid, s, source=None):
    w = grid(*detector_grid)
    s = np.asarray(s, dtype=float)[: len(w)]
    v = at(w, *table("cie1931_2deg_1nm.csv", "y_bar"))
    if source is None:
        x, y = table("cie_illuminant_A_1nm.csv", "A")
        a = np.where((w >= x[0]) & (w <= x[-1]), np.interp(w, x, y), illuminant_a_formula(w))
    else:
        source_grid, source_values = source
        a = at(w, grid(*source_grid), np.asarray(source_values, dtype=float))
    k = np.sum(a * v) / np.sum(a * s)
    return 100.0 * np.sum(np.abs(k * s - v)) / np.sum(v)


def main(argv):
    if argv and argv[0] == "--illuminant-a":
        x, y = table("cie_illuminant_A_1nm.csv", "A")
        for w in argv[1:]:
            print(repr(float(np.interp(float(w), x, y))))
        return 0
    text = sys.stdin.read().split("source")
    head = text[0].split()
    detector = (float(head[0]), float(head[1]), float(head[2])), [float(v) for v in head[3:]]
    source = None
    if len(text) > 1:
        tail = text[1].split()
        source = (float(tail[0]), float(tail[1]), float(tail[2])), [float(v) for v in tail[3:]]
    with np.errstate(divide="ignore", invalid="ignore"):
        value = f1prime(detector[0], detector[1], source)
    print(repr(float(value)) if np.isfinite(value) else "nan")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
