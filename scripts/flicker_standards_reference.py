#!/usr/bin/env python3
"""Independent references for the flicker metrics of the lighting standards,
with numpy only (written from the documents, sharing nothing with the library).

  ies      IES percent flicker and flicker index (IES Lighting Handbook, 10th
           edition; IES RP-16): over the whole cycles of the fundamental at the
           start of the record, percent flicker 100 (A - B) / (A + B) with A
           and B the extremes, flicker index the area above the mean over the
           total area (sums of the samples: the rectangle rule).
  limits   IEEE Std 1789-2015, section 8, Recommended Practices 1 and 2:
           the low-risk and no-observable-effect limits of Mod% at each
           frequency given, and the region of each (frequency, Mod%) pair.
  svm      The stroboscopic visibility measure of CIE TN 006:2016:
           SVM = (sum over m of (C_m / T_m) ** 3.7) ** (1 / 3.7), C_m the
           amplitudes of the Fourier series of the waveform relative to its
           mean, up to 2 kHz, T_m = T(f_m) with
           T(f) = 1 / (1 + exp(-0.00518 (f - 306.6))) + 20 exp(-f / 10)
           (with which the IEC TR 63158 test waveforms Sin-2 and Sqr-1
           give SVM = 1).
           The series is taken on the whole cycles of the fundamental.

Input on stdin. ies and svm: one line "rate fundamental", then the samples,
whitespace separated. limits: pairs "frequency modulation", one a line.
Output: ies "percentFlicker flickerIndex cycles"; svm "svm"; limits one line
a pair "lowRiskLimit noEffectLimit region" (limits "inf" where the practice
sets none; region 0 no observable effect, 1 low risk, 2 above low risk).
The flicker-standards tests of the library run this script and compare.
"""

import math
import sys

import numpy as np


def whole_cycles(rate, fundamental, x):
    # A record short of a whole cycle by less than 1 % of one still holds it.
    cycles = math.floor(len(x) * fundamental / rate + 0.01)
    count = int(min(len(x), max(1, round(cycles * rate / fundamental))))
    return cycles, x[:count]


def ies(rate, fundamental, x):
    cycles, y = whole_cycles(rate, fundamental, x)
    a, b = y.max(), y.min()
    mean = y.mean()
    area_above = np.clip(y - mean, 0.0, None).sum()
    return 100.0 * (a - b) / (a + b), area_above / y.sum(), cycles


def low_risk(f):
    if f < 90.0:
        return 0.025 * f
    return 0.08 * f if f <= 1250.0 else math.inf


def no_effect(f):
    if f < 90.0:
        return 0.01 * f
    return 0.0333 * f if f <= 3000.0 else math.inf


def region(f, modulation):
    if modulation == 0.0 or modulation < no_effect(f):
        return 0
    return 1 if modulation < low_risk(f) else 2


def threshold(f):
    return 1.0 / (1.0 + np.exp(-0.00518 * (f - 306.6))) + 20.0 * np.exp(-f / 10.0)


def svm(rate, fundamental, x):
    if fundamental > 0:
        _, x = whole_cycles(rate, fundamental, x)
    n = len(x)
    spectrum = np.fft.rfft(x)
    c = np.abs(spectrum) / np.abs(spectrum[0]) * 2.0
    if n % 2 == 0:
        c[-1] /= 2.0
    f = np.fft.rfftfreq(n, 1.0 / rate)
    band = (f > 0) & (f <= min(2000.0, rate / 2.0) + 1e-9)
    return float(np.sum((c[band] / threshold(f[band])) ** 3.7) ** (1.0 / 3.7))


def main(argv):
    mode = argv[0]
    if mode == 'limits':
        for line in sys.stdin.read().strip().splitlines():
            f, m = (float(v) for v in line.split())
            print(repr(low_risk(f)), repr(no_effect(f)), region(f, m))
        return 0
    lines = sys.stdin.read().split('\n', 1)
    rate, fundamental = (float(v) for v in lines[0].split())
    x = np.array(lines[1].split(), dtype=np.float64)
    if mode == 'ies':
        pf, fi, cycles = ies(rate, fundamental, x)
        print(repr(float(pf)), repr(float(fi)), cycles)
    elif mode == 'svm':
        print(repr(svm(rate, fundamental, x)))
    else:
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
