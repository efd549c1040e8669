#!/usr/bin/env python3
"""Generate the bundled sample spectra data/samples/*.spd and the certificate-style lamp data/samples/lamp_certificate.csv from the CIE tables in data/cie/.

Each file is a spectrum text file as Spectrum::fromFile reads it: the name on
the first line, "start,end,delta" on the second, then one amplitude per line,
written as the CSV's own decimal text. Line ends are LF and the file ends with
one line feed (no blank last line, which the reader would take as a trailing
empty field).

Run from anywhere:
    python3 scripts/generate_samples.py          # (re)write the files
    python3 scripts/generate_samples.py --check  # exit 1 if they are stale

Standard library only; the output depends on nothing but the CSV files.
"""

import math
import os
import sys

# Keep the source tree free of __pycache__ when the sibling script is imported.
sys.dont_write_bytecode = True

from generate_cie_tables import REPO, CIE_DIR, TableError, grid_of, read_csv, run_generator  # noqa: E402

SAMPLE_DIR = "data/samples"

# (output file, name line, CSV file, column)
SAMPLES = [
    ("cie_illuminant_a.spd", "CIE standard illuminant A", "cie_illuminant_A_1nm.csv", "A"),
    ("cie_illuminant_d65.spd", "CIE standard illuminant D65", "cie_illuminant_D65_5nm.csv", "D65"),
    ("cie_illuminant_f2.spd", "CIE illuminant F2", "cie_illuminants_F_5nm.csv", "F2"),
    ("cie_illuminant_f7.spd", "CIE illuminant F7", "cie_illuminants_F_5nm.csv", "F7"),
    ("cie_illuminant_f11.spd", "CIE illuminant F11", "cie_illuminants_F_5nm.csv", "F11"),
]

# The certificate-style lamp: CIE illuminant A (a Planckian radiator of about
# 2856 K, the colour temperature of a quartz-halogen standard lamp) from 380 to
# 780 nm in steps of 5 nm, scaled to a spectral irradiance of 0.15 W/(m2 nm)
# at 560 nm (the order of a 1000 W lamp at 500 mm), with an expanded
# uncertainty U (k = 2) in percent shaped as calibration certificates give it:
# largest in the blue, where the lamp is weak, about 0.9 % in the middle of
# the visible and rising slightly into the red. It is an example, not the
# certificate of a real lamp.
CERTIFICATE = "lamp_certificate.csv"
CERTIFICATE_SCALE = 0.15 / 100.0  # A(560) = 100


def certificate_uncertainty(wavelength):
    return 0.9 + 1.2 * math.exp(-(wavelength - 380.0) / 50.0) + 0.3 * ((wavelength - 555.0) / 225.0) ** 2


def generate_certificate():
    relative = CIE_DIR + "/cie_illuminant_A_1nm.csv"
    header, data = read_csv(os.path.join(REPO, relative))
    index = header.index("A")
    rows = {int(row[0]): float(row[index]) for row in data}
    lines = [
        "# Spectral irradiance of a quartz-halogen standard lamp of 2856 K at 500 mm, certificate style:",
        "# CIE illuminant A scaled to 0.15 W/(m2 nm) at 560 nm, with an example uncertainty budget",
        "# (expanded uncertainty, coverage factor k = 2, in percent of the irradiance).",
        "Wavelength (nm),Irradiance (W/m2/nm),U (k=2) / %",
    ]
    for wavelength in range(380, 781, 5):
        lines.append("%d,%.6g,%.2f" % (wavelength, rows[wavelength] * CERTIFICATE_SCALE,
                                       certificate_uncertainty(wavelength)))
    return "\n".join(lines) + "\n"


# The reader takes the third number of the file as the step only when it
# lies in this range; otherwise it becomes the first amplitude.
MIN_STEP, MAX_STEP = 1, 20


def generate():
    outputs = {}
    for output, name, csv_file, column in SAMPLES:
        relative = CIE_DIR + "/" + csv_file
        header, data = read_csv(os.path.join(REPO, relative))
        if column not in header:
            raise TableError("%s: no column %r" % (relative, column))
        first, last, step = grid_of(relative, data)
        if not MIN_STEP <= step <= MAX_STEP:
            raise TableError("%s: step %d nm cannot be written as a spectrum file step" % (relative, step))
        if "," in name:
            raise TableError("%s: a name must not contain a comma" % output)
        index = header.index(column)
        lines = [name, "%d,%d,%d" % (first, last, step)] + [row[index] for row in data]
        outputs[SAMPLE_DIR + "/" + output] = "\n".join(lines) + "\n"
    outputs[SAMPLE_DIR + "/" + CERTIFICATE] = generate_certificate()
    return outputs


def main(argv):
    return run_generator(argv, "generate_samples", generate, __doc__.splitlines()[0])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
