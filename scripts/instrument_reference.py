#!/usr/bin/env python3
"""Independent numpy computations for the spectroradiometer chain's tests.

    instrument_reference.py straylight < input
        input: "n k" then k lines "centre v0 v1 ... v(n-1)", a first token
        "halfwidth" line is not used: the in-band half width is 3.
        Prints the distribution matrix D (n rows) and C = inv(I + D) (n rows).
    instrument_reference.py stearns ALPHA < values
        Prints the Stearns and Stearns correction of the values (one line).

The stray-light construction follows Zong et al., Appl. Opt. 45, 1111 (2006):
SDF = LSF / (in-band sum), zero in band; pixel j's SDF interpolated linearly
between the two measured ones around it, in the offset from their centres;
beyond the first and last measured ones the nearest, shifted; positions off
the detector take the function's end value.
"""

import sys

import numpy as np

HALF_WIDTH = 3


def sample(f, x):
    # numpy.interp holds the end values beyond the ends.
    return float(np.interp(x, np.arange(len(f)), f))


def straylight():
    data = sys.stdin.read().split("\n")
    n, k = (int(v) for v in data[0].split())
    sdfs = []
    for line in data[1 : 1 + k]:
        values = np.array([float(v) for v in line.split()])
        centre, lsf = values[0], values[1:]
        c = int(np.floor(centre + 0.5))
        band = np.abs(np.arange(n) - c) <= HALF_WIDTH
        sdf = np.where(band, 0.0, lsf / lsf[band].sum())
        sdfs.append((centre, sdf))
    sdfs.sort(key=lambda s: s[0])
    centres = np.array([s[0] for s in sdfs])
    d = np.zeros((n, n))
    for j in range(n):
        upper = int(np.searchsorted(centres, j, side="left"))
        for i in range(n):
            if abs(i - j) <= HALF_WIDTH:
                continue
            off = i - j
            if upper == 0 or upper == len(sdfs):
                a = sdfs[0] if upper == 0 else sdfs[-1]
                d[i, j] = sample(a[1], a[0] + off)
            else:
                a, b = sdfs[upper - 1], sdfs[upper]
                w = (j - a[0]) / (b[0] - a[0])
                d[i, j] = (1 - w) * sample(a[1], a[0] + off) + w * sample(b[1], b[0] + off)
    c = np.linalg.inv(np.eye(n) + d)
    for m in (d, c):
        for row in m:
            print(" ".join(repr(float(v)) for v in row))


def stearns(alpha):
    e = np.array([float(v) for v in sys.stdin.read().split()])
    out = np.empty_like(e)
    out[0] = (1 + alpha) * e[0] - alpha * e[1]
    out[-1] = (1 + alpha) * e[-1] - alpha * e[-2]
    out[1:-1] = -alpha * e[:-2] + (1 + 2 * alpha) * e[1:-1] - alpha * e[2:]
    print(" ".join(repr(float(v)) for v in out))


if __name__ == "__main__":
    if sys.argv[1] == "straylight":
        straylight()
    elif sys.argv[1] == "stearns":
        stearns(float(sys.argv[2]))
    else:
        raise SystemExit("usage: instrument_reference.py straylight|stearns ALPHA")
