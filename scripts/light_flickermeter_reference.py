#!/usr/bin/env python3
"""Independent reference for the short-term flicker severity of a light
waveform (the library's LightFlickermeter), with numpy and scipy only, written
from the published equations of the light flickermeter of IEC TR 61547-1:2015
(Annex A) and sharing nothing with the library:
  1. u = x / mean(x) - 1 (A.2.2).
  2. The band-pass of equation (A.4), a first-order high-pass
     s / (s + 2 pi 0.05) and a sixth-order Butterworth low-pass at 35 Hz, and
     the weighting filter of equation (A.5),
     (0.041661 s^4 + 44.758 s^3 + 2715.6 s^2 + 29839 s)
       / (s^4 + 196.32 s^3 + 11781 s^2 + 534820 s + 3505380).
  3. Squaring, the first-order low-pass 1 / (1 + 0.3 s) and the scaling of
     equation (A.6), 1.101603155420234e6 (A.2.4).
  4. The first 20 s left out (as the reference implementation published with
     IEC TR 61547-1 does; --settling S leaves out S seconds instead); P_x = numpy.percentile(Pinst, 100 - x);
     P50s = (P30 + P50 + P80) / 3, P10s = (P6 + P8 + P10 + P13 + P17) / 5,
     P3s = (P2.2 + P3 + P4) / 3, P1s = (P0.7 + P1 + P1.5) / 3 and
     Pst = sqrt(0.0314 P0.1 + 0.0525 P1s + 0.0657 P3s + 0.28 P10s + 0.08 P50s)
     (A.2.5, as block 5 of IEC 61000-4-15).

Each analog filter is taken to zeros, poles and gain (scipy.signal.tf2zpk,
numpy's companion-matrix roots), discretised with scipy.signal.bilinear_zpk,
prewarped at one frequency f0 (the high-pass and low-pass corners, 8.8 Hz for
the weighting, 1 / (2 pi 0.3) for the smoothing) by giving it the rate
w0 / (2 tan(pi f0 / fs)), and filtered as second-order sections
(scipy.signal.sosfilt).

Input on stdin: the rate, then the samples, whitespace separated (the first
argument may be --settling S).
Output: "pst p0_1 p1s p3s p10s p50s maximumPinst meanPinst".
With --unit F [F ...]: for each frequency the relative amplitude of a sine
whose maximum Pinst is 1 in the analog chain, one per line.
With --roots: the C++ header of the weighting filter's roots that the library
embeds (src/lumetra/temporal/LightFlickerWeighting_p.h), so that no root
finding runs in the library; --roots --check exits 1 if that file is stale.
The light-flickermeter tests of the library run this script and compare.
"""

import math
import sys

import numpy as np
from scipy import signal

WEIGHTING_B = [0.041661, 44.758, 2715.6, 29839.0, 0.0]
WEIGHTING_A = [1.0, 196.32, 11781.0, 534820.0, 3505380.0]
SCALE = 1.101603155420234e6
TAU = 0.3
F_MATCH = 8.8
SETTLING = 20.0


def digital(b, a, f0, fs):
    z, p, k = signal.tf2zpk(b, a)
    w0 = 2 * math.pi * f0
    zd, pd, kd = signal.bilinear_zpk(z, p, k, fs=w0 / (2 * math.tan(math.pi * f0 / fs)))
    return signal.zpk2sos(zd, pd, kd)


def analog_filters():
    wh = 2 * math.pi * 0.05
    bl, al = signal.butter(6, 2 * math.pi * 35.0, btype="low", analog=True)
    return ([1.0, 0.0], [1.0, wh]), (bl, al), (WEIGHTING_B, WEIGHTING_A), ([1.0], [TAU, 1.0])


def filters(fs):
    hp, lp, wf, sm = analog_filters()
    return (digital(*hp, 0.05, fs), digital(*lp, 35.0, fs), digital(*wf, F_MATCH, fs),
            digital(*sm, 1 / (2 * math.pi * TAU), fs))


def unit_amplitude(f):
    hp, lp, wf, sm = analog_filters()
    w = 2 * math.pi * f
    h = 1.0
    for b, a in (hp, lp, wf):
        h *= abs(signal.freqs(b, a, worN=[w])[1][0])
    g2 = abs(signal.freqs(*sm, worN=[2 * w])[1][0])
    return math.sqrt(2 / (SCALE * h * h * (1 + g2)))


def light_flickermeter(fs, x, settling=SETTLING):
    x = np.asarray(x, dtype=float)
    hp, lp, wf, sm = filters(fs)
    u = x / x.mean() - 1.0
    for sos in (hp, lp, wf):
        u = signal.sosfilt(sos, u)
    s = signal.sosfilt(sm, u * u)
    pinst = np.maximum(s[int(math.ceil(settling * fs)):] * SCALE, 0.0)

    def level(p):
        return np.percentile(pinst, 100 - p)

    p01 = level(0.1)
    p1s = (level(0.7) + level(1) + level(1.5)) / 3
    p3s = (level(2.2) + level(3) + level(4)) / 3
    p10s = (level(6) + level(8) + level(10) + level(13) + level(17)) / 5
    p50s = (level(30) + level(50) + level(80)) / 3
    pst = math.sqrt(0.0314 * p01 + 0.0525 * p1s + 0.0657 * p3s + 0.28 * p10s + 0.08 * p50s)
    return pst, p01, p1s, p3s, p10s, p50s, pinst.max(), pinst.mean()


ROOTS_HEADER = "src/lumetra/temporal/LightFlickerWeighting_p.h"


def weighting_roots_header():
    """The roots of equation (A.5) as the library's sections take them: the
    complex pole (upper half plane) with its conjugate and the two smallest
    zeros, then the real poles in order of size with the two largest zeros."""
    z, p, k = signal.tf2zpk(WEIGHTING_B, WEIGHTING_A)
    zeros = sorted((complex(v) for v in z), key=abs)
    complex_poles = [complex(v) for v in p if v.imag > 0]
    real_poles = sorted((complex(v).real for v in p if abs(v.imag) <= 1e-9 * abs(v)), key=abs)
    assert len(complex_poles) == 1 and len(real_poles) == 2
    assert all(abs(v.imag) <= 1e-9 * abs(v) for v in zeros)
    # The numerator has no constant term: its smallest root is 0 exactly.
    zeros = [0.0 if abs(v) < 1e-9 else v.real for v in zeros]

    def num(v):
        return repr(float(v))

    pole = complex_poles[0]
    return f"""// Generated from the coefficients of IEC TR 61547-1:2015 equation (A.5) by
// scripts/light_flickermeter_reference.py --roots (scipy.signal.tf2zpk); do
// not edit.

#ifndef LUMETRA_TEMPORAL_LIGHTFLICKERWEIGHTING_P_H
#define LUMETRA_TEMPORAL_LIGHTFLICKERWEIGHTING_P_H

namespace Lumetra {{
namespace LightFlickerWeighting {{

// (0.041661 s^4 + 44.758 s^3 + 2715.6 s^2 + 29839 s)
//   / (s^4 + 196.32 s^3 + 11781 s^2 + 534820 s + 3505380), s in rad/s, is
// kGain (s - z1)(s - z2)(s - z3)(s - z4) / ((s - p)(s - conj p)(s - r1)(s - r2)).
constexpr double kGain = {num(k)};
// Section 1: the complex pole p with its conjugate, the zeros z1 and z2.
constexpr double kComplexPoleReal = {num(pole.real)};
constexpr double kComplexPoleImaginary = {num(pole.imag)};
constexpr double kZero1 = {num(zeros[0])};
constexpr double kZero2 = {num(zeros[1])};
// Section 2: the real poles r1 and r2 in order of size, the zeros z3 and z4.
constexpr double kRealPole1 = {num(real_poles[0])};
constexpr double kRealPole2 = {num(real_poles[1])};
constexpr double kZero3 = {num(zeros[2])};
constexpr double kZero4 = {num(zeros[3])};

}} // namespace LightFlickerWeighting
}} // namespace Lumetra

#endif
"""


def roots_main(check):
    import os
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ROOTS_HEADER)
    text = weighting_roots_header()
    if check:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                print(f"{ROOTS_HEADER} is stale: run scripts/light_flickermeter_reference.py --roots",
                      file=sys.stderr)
                return 1
        return 0
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


def main(argv=None):
    argv = list(argv or [])
    if argv and argv[0] == "--roots":
        return roots_main("--check" in argv[1:])
    if argv and argv[0] == "--unit":
        for f in argv[1:]:
            print(repr(unit_amplitude(float(f))))
        return 0
    settling = SETTLING
    if len(argv) >= 2 and argv[0] == "--settling":
        settling = float(argv[1])
    values = sys.stdin.read().split()
    fs = float(values[0])
    x = np.array([float(v) for v in values[1:]])
    print(" ".join(repr(float(v)) for v in light_flickermeter(fs, x, settling)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
