#!/usr/bin/env python3
"""Reads the lumetra --format csv --wide report as a spreadsheet or pandas would.

    wide_csv_test.py LUMETRA SOURCE_DIR

One header row (each figure's column named "section.key (unit)"), then one
row per input: read with pandas (Debian python3-pandas) when it is
installed, with the csv module otherwise, and compared with the JSON report
of the same run to the last digit.
"""

import csv
import io
import json
import os
import subprocess
import sys


def main():
    program, source = sys.argv[1:3]
    samples = os.path.join(source, "data", "samples")
    inputs = [os.path.join(samples, name) for name in ("cie_illuminant_a.spd", "cie_illuminant_f11.spd")]
    wide = subprocess.run([program, "--format", "csv", "--wide"] + inputs, capture_output=True, timeout=60)
    report = json.loads(subprocess.run([program, "--format", "json"] + inputs, capture_output=True,
                                       timeout=60).stdout.decode("utf-8"))
    text = wide.stdout.decode("utf-8")
    try:
        import pandas
        # The round-trip parser: pandas' default one may be off in the last digit.
        table = pandas.read_csv(io.StringIO(text), float_precision="round_trip")
        rows = table.to_dict("records")
        header = list(table.columns)
        print("read with pandas %s" % pandas.__version__)
    except ImportError:
        reader = csv.DictReader(io.StringIO(text))
        rows, header = list(reader), reader.fieldnames
        print("pandas not installed (python3-pandas): read with the csv module")
    if len(rows) != len(report["inputs"]):
        print("%d rows for %d inputs" % (len(rows), len(report["inputs"])))
        return 1
    checked = 0
    for row, entry in zip(rows, report["inputs"]):
        if str(row["name"]) != entry["name"] or int(row["index"]) != entry["index"]:
            print("row of %s names %s #%s" % (entry["name"], row["name"], row["index"]))
            return 1
        for section_key, section in entry["sections"].items():
            for key, figure in section["figures"].items():
                column = "%s.%s" % (section_key, key) + (" (%s)" % figure["unit"] if figure["unit"] else "")
                if "alias_of" in figure:
                    if column in header:
                        print("alias %s in the wide form" % column)
                        return 1
                    continue
                if isinstance(figure["value"], float) and not isinstance(figure["value"], bool):
                    if column not in header or float(row[column]) != figure["value"]:
                        print("%s: %r in the CSV, %r in the JSON" % (column, row.get(column), figure["value"]))
                        return 1
                    checked += 1
    print("%d figures of %d inputs agree with the JSON" % (checked, len(rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
