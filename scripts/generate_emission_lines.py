#!/usr/bin/env python3
"""Generate the embedded emission-line table from data/lines/emission_lines_air.csv.

Writes src/lumetra/instrument/EmissionLinesData.cpp: one static array of
(element, air wavelength) rows, each wavelength written as the CSV's own
decimal text.

    python3 scripts/generate_emission_lines.py          # (re)write the file
    python3 scripts/generate_emission_lines.py --check  # exit 1 if it is stale
"""

import argparse
import csv
import os
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = "data/lines/emission_lines_air.csv"
OUTPUT = "src/lumetra/instrument/EmissionLinesData.cpp"
ELEMENTS = ["Hg", "Ar", "Ne", "Kr", "Xe"]


def render():
    rows = []
    with open(os.path.join(REPO, SOURCE), newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            element = row["element"].strip()
            if element not in ELEMENTS:
                raise SystemExit(f"{SOURCE}: unknown element {element!r}")
            text = row["air_wavelength_nm"].strip()
            float(text)
            rows.append((element, text))
    out = [
        f"// Generated from {SOURCE} by scripts/generate_emission_lines.py; do not edit.",
        "// Air wavelengths (nm) of strong lines of calibration lamps; provenance in data/lines/README.md.",
        "",
        '#include "EmissionLinesData_p.h"',
        "",
        "namespace Lumetra {",
        "namespace EmissionLinesData {",
        "",
        "const Row rows[] = {",
    ]
    for element, text in rows:
        out.append(f"    {{EmissionLines::{element}, {text}}},")
    out += [
        "};",
        "",
        f"const int rowCount = {len(rows)};",
        "",
        "} // namespace EmissionLinesData",
        "} // namespace Lumetra",
        "",
    ]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    text = render()
    path = os.path.join(REPO, OUTPUT)
    if args.check:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                print(f"{OUTPUT} is stale: run scripts/generate_emission_lines.py", file=sys.stderr)
                return 1
        return 0
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
