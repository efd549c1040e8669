#!/usr/bin/env python3
"""The Monte Carlo propagation of bench/UncertaintyBenchmark.cpp written in
NumPy, vectorised as a user of NumPy would write it, for the benchmark notes
(the speed ratio) and as an independent check of the library's results.

The case: a white-LED-like spectrum on 380-780 nm at 1 nm (a blue line
exp(-((l - 450) / 10)^2 / 2) and a phosphor band 0.8 exp(-((l - 570) / 50)^2 / 2))
with three components of uncertainty, all relative to the amplitude:

  * independent between wavelengths, 0.5 %;
  * fully correlated, 1 %;
  * smooth deviations, 1 %: sum over k = 1..5 of a_k cos(pi k t) + b_k sin(pi k t),
    t = 0..1 over the grid, a_k, b_k normal of variance 1/5.

Each trial gives X, Y, Z (683.002 * 1 nm * sum a x_bar, CIE 1931 observer of
data/cie/cie1931_2deg_1nm.csv), x, y, and the CIE 1960 uv from which CCT and
Duv follow by Robertson's method (A. R. Robertson, J. Opt. Soc. Am. 58 (1968)
1528; Wyszecki & Stiles, Color Science (1982), 3.11) on isotemperature lines
every 10 mired from 620 mired down to 10 mired and one at (practically)
infinite temperature. The lines are computed here from Planck's law
(c2 = 1.4388e-2 m K) and the observer: the locus point of each temperature and
the slope t = -(du/dT) / (dv/dT) of the line normal to the locus there. As
the library describes its search, the distance to line i is
d_i = (v - v_i) / t_i + (u_i - u), the temperature interpolates the mired of
the first pair of lines whose distances change sign with the weight
|d_i| / (|d_i| + |d_(i-1)|), and Duv is the distance to the interpolated locus
point, negative below it. The statistics are those the library reports: the
mean, the standard deviation (the standard uncertainty), the covariance and
the probabilistically symmetric 95 % interval of GUM Supplement 1, 7.7.
Nothing of the library is used. The draws use numpy's PCG64 generator
(seed 2029) in chunks of 10^4 trials (the 10^5 x 401 draws at once would take
320 MB per array).

  uncertainty_mc_numpy.py SOURCE_DIR [TRIALS]
      runs TRIALS trials (default 10^5), times the whole run (draws,
      figures, statistics; the best of three runs) and prints, per figure,
      the mean, the standard uncertainty and the interval;
  uncertainty_mc_numpy.py SOURCE_DIR --reference
      prints the same for one run of 10^5 trials, untimed: the stored
      tests/uncertainty/data/uncertainty_mc_numpy.txt.
"""

import sys
import time

import numpy as np

KM = 683.002
STEP = 1.0
LAMBDA = np.arange(380.0, 780.0 + 0.5, STEP)
C2 = 1.4388e-2
ORDER = 5
CHUNK = 10000
FIGURES = ["X", "Y", "Z", "x", "y", "CCT", "Duv"]


def led():
    return np.exp(-0.5 * ((LAMBDA - 450.0) / 10.0) ** 2) + 0.8 * np.exp(-0.5 * ((LAMBDA - 570.0) / 50.0) ** 2)


def observer(source_dir):
    t = np.loadtxt(source_dir + "/data/cie/cie1931_2deg_1nm.csv", delimiter=",", skiprows=1)
    return t[:, 0], t[:, 1:4]


def isotemperature_lines(source_dir):
    """(u, v, t, mired) of the Planckian locus every 10 mired, 620 ... 10, and 1e-24."""
    lam_nm, cmf = observer(source_dir)
    lam = lam_nm * 1e-9
    mired = np.append(np.arange(620.0, 9.0, -10.0), 1e-24)
    T = 1e6 / mired
    x = C2 / (lam[None, :] * T[:, None])
    planck = 1.0 / (lam[None, :] ** 5 * np.expm1(x))
    # dM/dT = M / T * x e^x / (e^x - 1); less M / T, which moves no
    # chromaticity, that is M / T * g(x), g = x e^x / (e^x - 1) - 1, by its
    # series x / 2 + x^2 / 12 - x^4 / 720 where x is small (at 10 mired
    # x > 0.02; the line at infinite temperature needs the series).
    g = np.where(x < 1e-3, x / 2 + x**2 / 12 - x**4 / 720, x * np.exp(x) / np.expm1(np.maximum(x, 1e-3)) - 1.0)
    dplanck = planck / T[:, None] * g
    X, Y, Z = (planck @ cmf).T
    dX, dY, dZ = (dplanck @ cmf).T
    d = X + 15 * Y + 3 * Z
    dd = dX + 15 * dY + 3 * dZ
    u = 4 * X / d
    v = 6 * Y / d
    du = 4 * (dX * d - X * dd) / d**2
    dv = 6 * (dY * d - Y * dd) / d**2
    return u, v, -du / dv, mired


def robertson(u, v, lines):
    lu, lv, lt, lm = lines
    d = (v[:, None] - lv) / lt + (lu - u[:, None])
    negative = d < 0.0
    change = negative[:, 1:] != negative[:, :-1]
    found = change.any(axis=1)
    i = np.argmax(change, axis=1) + 1
    rows = np.arange(len(u))
    di = np.abs(d[rows, i])
    dp = np.abs(d[rows, i - 1])
    f = di / (di + dp)
    mired = lm[i] + f * (lm[i - 1] - lm[i])
    uL = lu[i] + f * (lu[i - 1] - lu[i])
    vL = lv[i] + f * (lv[i - 1] - lv[i])
    dist = np.hypot(u - uL, v - vL)
    cct = np.where(found, 1e6 / mired, np.nan)
    duv = np.where(found, np.where(v < vL, -dist, dist), np.nan)
    return cct, duv


def symmetric_interval(v, p=0.95):
    v = np.sort(v)
    m = len(v)
    q = int(np.floor(p * m + 0.5))
    r = (m - q + 1) // 2
    return v[r - 1], v[r - 1 + q]


def monte_carlo(a, w, smooth, lines, trials, seed=2029):
    rng = np.random.default_rng(seed)
    n = len(a)
    out = np.empty((len(FIGURES), trials))
    for start in range(0, trials, CHUNK):
        m = min(CHUNK, trials - start)
        spectra = a + 0.005 * a * rng.standard_normal((m, n))
        spectra += 0.01 * a * rng.standard_normal((m, 1))
        spectra += (rng.standard_normal((m, 2 * ORDER)) @ smooth) * (0.01 * a)
        X, Y, Z = (spectra @ w.T).T
        s = X + Y + Z
        d = X + 15 * Y + 3 * Z
        cct, duv = robertson(4 * X / d, 6 * Y / d, lines)
        out[:, start:start + m] = (X, Y, Z, X / s, Y / s, cct, duv)
    mean = out.mean(axis=1)
    cov = np.cov(out)
    intervals = [symmetric_interval(row) for row in out]
    return mean, cov, intervals


def main():
    source_dir = sys.argv[1]
    reference = len(sys.argv) > 2 and sys.argv[2] == "--reference"
    trials = int(sys.argv[2]) if len(sys.argv) > 2 and not reference else 100000
    lam_nm, cmf = observer(source_dir)
    w = KM * STEP * np.array([np.interp(LAMBDA, lam_nm, cmf[:, k]) for k in range(3)])
    a = led()
    t = np.arange(len(a)) / (len(a) - 1)
    smooth = np.array([f(np.pi * k * t) for k in range(1, ORDER + 1) for f in (np.cos, np.sin)]) / np.sqrt(ORDER)
    lines = isotemperature_lines(source_dir)

    if reference:
        mean, cov, intervals = monte_carlo(a, w, smooth, lines, trials)
        print("# generated by scripts/uncertainty_mc_numpy.py from data/cie (numpy %s, %d trials)"
              % (np.__version__, trials))
    else:
        best = float("inf")
        for _ in range(3):
            start = time.perf_counter()
            mean, cov, intervals = monte_carlo(a, w, smooth, lines, trials)
            best = min(best, time.perf_counter() - start)
        print("# numpy %s, %d trials of X, Y, Z, x, y, CCT, Duv on 401 samples: %.3f s (best of 3)"
              % (np.__version__, trials, best))
    print("# figure mean u low high")
    for k, name in enumerate(FIGURES):
        print("%s %.17g %.17g %.17g %.17g" % (name, mean[k], np.sqrt(cov[k, k]), intervals[k][0], intervals[k][1]))
    print("cov_xy %.17g" % cov[3, 4])
    print("cov_cct_duv %.17g" % cov[5, 6])


if __name__ == "__main__":
    main()
