#!/usr/bin/env python3
"""Checks that the library's folders include one another one way only.

    python3 scripts/check_layers.py SOURCE_DIR

Each folder of src/lumetra/ may include the headers of the folders below it
(LOWER) and no others, so that no include climbs back up a layer; a header of
internal/ includes no subsystem's header at all; and a private header
(*_p.h) is included only inside its own folder (the light flickermeter's
analog stage, realised by the filters' design chain, is the one exception).
Names each include that breaks this and exits 1.
"""

import os
import re
import sys

LOWER = {
    "internal": set(),
    "linalg": set(),
    "spectral": {"internal"},
    "colorimetry": {"spectral", "linalg", "internal"},
    "rgb": {"colorimetry", "spectral", "linalg", "internal"},
    "uncertainty": {"colorimetry", "spectral", "linalg", "internal"},
    "filters": {"internal"},
    "temporal": {"filters", "internal"},
    "grating": set(),
    "instrument": {"grating", "spectral", "linalg", "internal"},
    "capi": {"spectral", "colorimetry", "rgb", "filters", "temporal", "linalg", "internal"},
}
# Private headers another folder may include: (including folder, header). The
# flickermeter realises its fixed analog stage through the filters' chain; the
# GUM propagation differentiates the colour rendering and fidelity indices and
# Robertson's CCT through their own non-linear stages, which stay beside the
# classes they belong to.
PRIVATE_EXCEPTIONS = {
    ("temporal", "filters/AnalogStage_p.h"),
    ("uncertainty", "colorimetry/CRIStages_p.h"),
    ("uncertainty", "colorimetry/ColorFidelityStages_p.h"),
    ("uncertainty", "colorimetry/Cam02Ucs_p.h"),
    ("uncertainty", "colorimetry/RobertsonGradient_p.h"),
}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]lumetra/(\w+)/(\w+\.h)[>"]')
# internal/'s sources compute on a Spectrum (the observer integral, the daylight
# locus, the mismatch sum); its headers only declare one.
SOURCES_MAY_USE = {"internal": {"spectral"}}


def main():
    src = os.path.join(sys.argv[1], "src", "lumetra")
    problems = []
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        if folder not in LOWER:
            problems.append("src/lumetra/%s/: a folder without a place in the layers of check_layers.py" % folder)
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            allowed = set(LOWER[folder])
            if name.endswith(".cpp"):
                allowed |= SOURCES_MAY_USE.get(folder, set())
            with open(os.path.join(path, name), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target, header = m.group(1), m.group(2)
                    where = "src/lumetra/%s/%s:%d" % (folder, name, number)
                    if target == folder:
                        continue
                    if target not in allowed:
                        problems.append("%s includes lumetra/%s/%s: %s is not below %s"
                                        % (where, target, header, target, folder))
                    elif (header.endswith("_p.h") and target != "internal"
                          and (folder, "%s/%s" % (target, header)) not in PRIVATE_EXCEPTIONS):
                        problems.append("%s includes lumetra/%s/%s, a private header of another folder"
                                        % (where, target, header))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
