#!/usr/bin/env python3
"""Checks the amplitude spectrum of lumetra --plot --flicker reaches the
Nyquist frequency.

    plot_spectrum_test.py LUMETRA

A 400 Hz ripple sampled at 1000 Hz is plotted; the spectrum panel (bins up to
ten times the flicker frequency, at most the Nyquist frequency of 500 Hz)
must show its line near the panel's right end. The chart used to end at a
quarter of the sampling rate (250 Hz), without the line.
"""

import glob
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from html_render_test import read_png  # noqa: E402

# The flicker chart's geometry (PlotCharts.cpp, PlotCanvas.cpp): 640 x 560,
# the spectrum in the lower half, plot area from x 74 to 622 and from y
# 280 + 34 to 280 + 234.
LEFT, RIGHT, TOP, BOTTOM = 74, 622, 314, 514


def main():
    program = sys.argv[1]
    rate, frequency = 1000.0, 400.0
    with tempfile.TemporaryDirectory() as scratch:
        wave = os.path.join(scratch, "ripple.csv")
        with open(wave, "w", encoding="utf-8") as handle:
            handle.write("# rate: %g\n" % rate)
            for i in range(4096):
                handle.write("%.9f\n" % (10.0 + 2.0 * math.sin(2 * math.pi * frequency * i / rate)))
        folder = os.path.join(scratch, "plots")
        result = subprocess.run([program, "--plot", folder, "--flicker", wave], capture_output=True, timeout=60)
        if b"without cairo" in result.stderr:
            print("lumetra built without cairo: skipped")
            return 77
        if result.returncode != 0:
            print("lumetra failed:", result.stderr.decode())
            return 1
        pngs = glob.glob(os.path.join(folder, "*-flicker.png"))
        if len(pngs) != 1:
            print("no flicker chart:", os.listdir(folder))
            return 1
        width, height, channels, rows = read_png(pngs[0])
        # The panel's x axis runs from 0 to the highest bin, 499.76 Hz.
        x = LEFT + frequency / (rate / 2) * (RIGHT - LEFT)
        top_half = range(TOP + 2, (TOP + BOTTOM) // 2)
        blue = 0
        for y in top_half:
            row = rows[y]
            for px in range(int(x) - 4, int(x) + 5):
                r, g, b = row[px * channels:px * channels + 3]
                if b > 150 and r < 80:
                    blue += 1
        print("%d pixels of the 400 Hz line in the upper half of the panel" % blue)
        return 0 if blue >= 20 else 1


if __name__ == "__main__":
    sys.exit(main())
