#!/usr/bin/env python3
"""Validates the lumetra program's JSON report against docs/lumetra-report.schema.json.

    validate_report.py LUMETRA SCHEMA SOURCE_DIR

Runs the program on every kind of input (the bundled samples, waveforms, a
gray ramp, a CGATS file, an unreadable input, every observer and quantity)
and validates each report with the jsonschema module (Debian
python3-jsonschema). Exits 77 (skipped) when the module is missing.
"""

import json
import math
import os
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("jsonschema not installed (python3-jsonschema): skipped")
    sys.exit(77)


def main():
    program, schema_path, source = sys.argv[1:4]
    with open(schema_path, encoding="utf-8") as handle:
        schema = json.load(handle)
    validator = jsonschema.Draft202012Validator(schema)
    samples = os.path.join(source, "data", "samples")
    with tempfile.TemporaryDirectory() as scratch:
        cgats = os.path.join(scratch, "tiles.cgats")
        with open(cgats, "w", encoding="utf-8") as handle:
            handle.write("CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME"
                         + "".join(" SPECTRAL_%d" % w for w in range(380, 781, 10))
                         + "\nEND_DATA_FORMAT\nBEGIN_DATA\n"
                         + "1 white" + " 0.9" * 41 + "\n2 green" + "".join(" %.3f" % (0.05 + 0.5 * (500 <= w <= 560)) for w in range(380, 781, 10))
                         + "\nEND_DATA\n")
        negative = os.path.join(scratch, "negative.csv")
        with open(negative, "w", encoding="utf-8") as handle:
            handle.write("nm,v\n" + "".join("%d,%g\n" % (w, 1.0 if w != 600 else -0.5) for w in range(380, 781, 5)))
        detector = os.path.join(scratch, "detector.csv")
        with open(detector, "w", encoding="utf-8") as handle:
            handle.write("nm,head\n" + "".join("%d,%.6f\n" % (w, math.exp(-0.5 * ((w - 560) / 45.0) ** 2))
                                                for w in range(380, 781, 5)))
        runs = [
            [],
            ["--observer", "10", "--white", "D65", "--quantity", "radiance"],
            ["--observer", "judd-vos", "--white", "0.3,0.31", "--quantity", "irradiance", cgats, negative],
            ["--flicker", os.path.join(samples, "led_mains_ripple.csv")],
            ["--flicker", os.path.join(samples, "led_mains_ripple.csv"), "--svm-limit", "0.5"],
            ["--flicker", os.path.join(samples, "led_mains_ripple.csv"), "--pst-limit", "1"],
            ["--response", os.path.join(samples, "display_step.csv")],
            ["--gamma", os.path.join(samples, "display_gray_ramp.xyz")],
            ["--f1prime", detector],
            [os.path.join(scratch, "missing.csv"), scratch],
            ["--grating", "--distance", "100", "--lines-per-mm", "600", "--pixel-width", "0.014", "--pixels", "2048",
             "--normal-angle", "-12.5", "--zero-order-angle", "-11.5", "--alignment-wavelength", "700",
             "--alignment-pixel", "1024", "--range", "350,1050", "--every", "256"],
        ]
        for arguments in runs:
            result = subprocess.run([program, "--format", "json"] + arguments, capture_output=True, timeout=60)
            report = json.loads(result.stdout.decode("utf-8"))
            errors = sorted(validator.iter_errors(report), key=lambda e: list(e.path))
            if errors:
                for error in errors[:5]:
                    print("%s: %s at %s" % (arguments, error.message, list(error.path)))
                return 1
            if not report["inputs"]:
                print("%s: no inputs in the report" % arguments)
                return 1
            print("%s: %d inputs, exit %d, valid" % (arguments, len(report["inputs"]), result.returncode))
    return 0


if __name__ == "__main__":
    sys.exit(main())
