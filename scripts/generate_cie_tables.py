#!/usr/bin/env python3
"""Generate the embedded CIE tables of the library from the CSV files in data/cie/.

Writes src/lumetra/spectral/StandardTablesData_p.h and StandardTablesData.cpp:
one static array of doubles per table column, each value written as the CSV's
own decimal text, so the compiler parses exactly the published figure.  The
arrays hold the CSV rows only; the grids the library puts the tables on (and
the trailing zeros and the 360 nm zeros of the 10 degree observer) are applied
in StandardTables.cpp.

Run from anywhere:
    python3 scripts/generate_cie_tables.py          # (re)write the files
    python3 scripts/generate_cie_tables.py --check  # exit 1 if they are stale

Standard library only; the output depends on nothing but the CSV files.
"""

import argparse
import csv
import os
import re
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CIE_DIR = "data/cie"
OUTPUT_DIR = "src/lumetra/spectral"
HEADER_NAME = "StandardTablesData_p.h"
SOURCE_NAME = "StandardTablesData.cpp"
SCRIPT = "scripts/generate_cie_tables.py"

# One entry per CSV file: the identifier prefix of its grid constants, a
# description for the comment, and the arrays to write. An array naming one
# column is one-dimensional; an array naming several columns is written as
# array[column][row], in the order listed.
SOURCES = [
    {
        "file": "cie1931_2deg_1nm.csv",
        "prefix": "cie1931",
        "title": "CIE 1931 2 degree standard colorimetric observer (CIE 018:2019 Table 6)",
        "arrays": [("cie1931XBar", ["x_bar"]), ("cie1931YBar", ["y_bar"]), ("cie1931ZBar", ["z_bar"])],
    },
    {
        "file": "cie1964_10deg_1nm.csv",
        "prefix": "cie1964",
        "title": "CIE 1964 10 degree supplementary standard colorimetric observer",
        "arrays": [("cie1964XBar", ["x_bar"]), ("cie1964YBar", ["y_bar"]), ("cie1964ZBar", ["z_bar"])],
    },
    {
        "file": "juddvos_2deg_5nm.csv",
        "prefix": "juddVos",
        "title": "CIE 1931 2 degree observer with the Judd (1951) and Vos (1978) modification",
        "arrays": [("juddVosXBar", ["x_bar"]), ("juddVosYBar", ["y_bar"]), ("juddVosZBar", ["z_bar"])],
    },
    {
        "file": "cie1951_scotopic_1nm.csv",
        "prefix": "scotopic",
        "title": "CIE 1951 scotopic luminous efficiency V'(lambda) (CIE 018:2019 Table 2)",
        "arrays": [("scotopicV", ["v_prime"])],
    },
    {
        "file": "cie_daylight_components_10nm.csv",
        "prefix": "daylight",
        "title": "CIE daylight components S0, S1, S2 (CIE 15:2004 Table T.2)",
        "arrays": [("daylightComponents", ["S0", "S1", "S2"])],
    },
    {
        "file": "cie_tcs_5nm.csv",
        "prefix": "testColorSample",
        "title": "CIE 13.3 test colour samples TCS01 to TCS14 (spectral radiance factors)",
        "arrays": [("testColorSamples", ["TCS%02d" % i for i in range(1, 15)])],
    },
    {
        "file": "cie2017_ces_1nm.csv",
        "prefix": "colorEvaluationSample",
        "title": "CIE 224:2017 colour evaluation samples CES01 to CES99 (spectral reflectance factors)",
        "arrays": [("colorEvaluationSamples", ["CES%02d" % i for i in range(1, 100)])],
    },
    {
        "file": "cie_illuminant_D65_1nm.csv",
        "prefix": "illuminantD65",
        "title": "CIE standard illuminant D65 (ISO/CIE 11664-2:2022 Table B.1)",
        "arrays": [("illuminantD65", ["D65"])],
    },
    {
        "file": "cie_s026_alpha_opic_1nm.csv",
        "prefix": "alphaOpic",
        "title": "CIE S 026/E:2018 alpha-opic action spectra (S 026 Table 2; blank cells written as 0)",
        "arrays": [("alphaOpicActionSpectra", ["s_sc", "s_mc", "s_lc", "s_rh", "s_mel"])],
    },
]

# A plain decimal number: what the CSV files hold and what C++ reads as a
# floating literal once it has a decimal point.
NUMBER = re.compile(r"^-?[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?$")


class TableError(Exception):
    pass


def read_csv(path):
    """Return (header, rows) of a CSV file; rows are lists of field texts."""
    with open(path, newline="", encoding="ascii") as handle:
        rows = list(csv.reader(handle))
    if len(rows) < 2:
        raise TableError("%s: no data rows" % path)
    header, data = rows[0], rows[1:]
    for number, row in enumerate(data, start=2):
        if len(row) != len(header):
            raise TableError("%s:%d: %d fields, header has %d" % (path, number, len(row), len(header)))
        for field in row:
            if not NUMBER.match(field):
                raise TableError("%s:%d: not a plain decimal number: %r" % (path, number, field))
    return header, data


def grid_of(path, data):
    """First wavelength, last wavelength and step of a uniform wavelength column."""
    wavelengths = [int(row[0]) if re.match(r"^[0-9]+$", row[0]) else None for row in data]
    if None in wavelengths:
        raise TableError("%s: wavelengths must be whole nanometres" % path)
    steps = {b - a for a, b in zip(wavelengths, wavelengths[1:])}
    if len(steps) != 1 or next(iter(steps)) <= 0:
        raise TableError("%s: wavelengths are not on one ascending uniform grid" % path)
    return wavelengths[0], wavelengths[-1], steps.pop()


def literal(text):
    """The CSV text as a C++ double literal of the same decimal value.

    A field without a decimal point or exponent ("0", "100") gets ".0": it is
    then a floating literal, and a leading zero can never be read as octal.
    """
    if "." in text or "e" in text or "E" in text:
        return text
    return text + ".0"


def format_values(values, wavelengths, per_line, indent):
    lines = []
    for i in range(0, len(values), per_line):
        chunk = ", ".join(literal(v) for v in values[i:i + per_line])
        lines.append("%s/* %s */ %s," % (indent, wavelengths[i], chunk))
    return "\n".join(lines)


def generate():
    header_parts = []
    source_parts = []
    files = []
    for source in SOURCES:
        relative = CIE_DIR + "/" + source["file"]
        files.append(relative)
        header, data = read_csv(os.path.join(REPO, relative))
        first, last, step = grid_of(relative, data)
        prefix = source["prefix"]
        rows_name = prefix + "Rows"
        wavelengths = [row[0] for row in data]
        per_line = 10 if step == 1 else 5

        header_parts.append(
            "// %s\n"
            "// %s: %d to %d nm in steps of %d nm, %d rows.\n"
            "constexpr double %sFirstWavelength = %d.0;\n"
            "constexpr double %sLastWavelength = %d.0;\n"
            "constexpr double %sStep = %d.0;\n"
            "constexpr int %s = %d;\n"
            % (source["title"], relative, first, last, step, len(data),
               prefix, first, prefix, last, prefix, step, rows_name, len(data)))

        for name, columns in source["arrays"]:
            indices = []
            for column in columns:
                if column not in header:
                    raise TableError("%s: no column %r" % (relative, column))
                indices.append(header.index(column))
            if len(columns) == 1:
                header_parts.append("extern const double %s[%s]; // %s\n" % (name, rows_name, columns[0]))
                values = [row[indices[0]] for row in data]
                source_parts.append(
                    "// %s: column %s\n"
                    "const double %s[%s] = {\n%s\n};\n"
                    % (relative, columns[0], name, rows_name,
                       format_values(values, wavelengths, per_line, "    ")))
            else:
                count_name = name + "Count"
                header_parts.append(
                    "constexpr int %s = %d; // %s\n"
                    "extern const double %s[%s][%s];\n"
                    % (count_name, len(columns), ", ".join(columns), name, count_name, rows_name))
                blocks = []
                for column, index in zip(columns, indices):
                    values = [row[index] for row in data]
                    blocks.append("    { // %s\n%s\n    },"
                                  % (column, format_values(values, wavelengths, per_line, "        ")))
                source_parts.append(
                    "// %s: columns %s\n"
                    "const double %s[%s][%s] = {\n%s\n};\n"
                    % (relative, ", ".join(columns), name, count_name, rows_name, "\n".join(blocks)))
        header_parts.append("\n")

    banner = "// Generated from %s by %s; do not edit.\n" % (", ".join(files), SCRIPT)

    header_text = (
        banner
        + "\n"
        "#ifndef LUMETRA_SPECTRAL_STANDARDTABLESDATA_P_H\n"
        "#define LUMETRA_SPECTRAL_STANDARDTABLESDATA_P_H\n"
        "\n"
        "// The published CIE tables as the CSV files give them: one array per\n"
        "// column, one value per CSV row, in ascending wavelength.\n"
        "\n"
        "namespace Lumetra {\n"
        "namespace StandardTablesData {\n"
        "\n"
        + "".join(header_parts)
        + "} // namespace StandardTablesData\n"
        "} // namespace Lumetra\n"
        "\n"
        "#endif // LUMETRA_SPECTRAL_STANDARDTABLESDATA_P_H\n")

    source_text = (
        banner
        + "\n"
        "#include <lumetra/spectral/StandardTablesData_p.h>\n"
        "\n"
        "namespace Lumetra {\n"
        "namespace StandardTablesData {\n"
        "\n"
        + "\n".join(source_parts)
        + "\n"
        "} // namespace StandardTablesData\n"
        "} // namespace Lumetra\n")

    return {
        OUTPUT_DIR + "/" + HEADER_NAME: header_text,
        OUTPUT_DIR + "/" + SOURCE_NAME: source_text,
    }


def run_generator(argv, tool, generate_outputs, description):
    """Writes the files generate_outputs() returns, or with --check only
    compares them with the committed ones (exit status 1 when one differs).
    Shared by the generators of this folder."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--check", action="store_true",
                        help="do not write; exit 1 when a committed file differs from the generated text")
    args = parser.parse_args(argv)

    try:
        outputs = generate_outputs()
    except (OSError, TableError) as error:
        print("%s: %s" % (tool, error), file=sys.stderr)
        return 2

    stale = []
    for relative, text in outputs.items():
        path = os.path.join(REPO, relative)
        data = text.encode("ascii")
        try:
            with open(path, "rb") as handle:
                current = handle.read()
        except OSError:
            current = None
        if current == data:
            continue
        if args.check:
            stale.append(relative)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as handle:
                handle.write(data)
            print("wrote %s" % relative)

    if stale:
        for relative in stale:
            print("%s: %s is not the output of scripts/%s.py; run it and commit the result"
                  % (tool, relative, tool), file=sys.stderr)
        return 1
    return 0


def main(argv):
    return run_generator(argv, "generate_cie_tables", generate, __doc__.splitlines()[0])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
