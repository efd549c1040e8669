#!/usr/bin/env python3
"""The dynamic symbols of both libraries:

- LumetraAPI1 exports exactly the C functions its header declares, nothing
  else of its own (no C++ helper, no template instance);
- Lumetra1 exports nothing of its internal helpers: no class, namespace or
  function of a header it does not install, and no private record;
- neither exports a symbol of the standard library (a weak template instance
  such as std::vector<QString>::_M_realloc_insert, the type information of a
  std:: class): Lumetra1 exports the namespace Lumetra and the global
  linear-algebra classes and operators only (src/LumetraSymbols.map).

    python3 tests/capi/exported_symbols_test.py NM LumetraAPI1.so LumetraAPI.h \
        Lumetra1.so Lumetra.h SOURCE_DIR
"""

import os
import re
import subprocess
import sys
import unittest

NM, API_LIBRARY, API_HEADER, CLASS_LIBRARY, UMBRELLA, SOURCE_DIR = (None,) * 6


def dynamic_symbols(library, demangle):
    """Names of the defined dynamic symbols, without version suffixes; symbol
    version nodes (absolute symbols) are not symbols of the library's own."""
    arguments = [NM, "-D", "--defined-only"] + (["-C"] if demangle else []) + [library]
    output = subprocess.run(arguments, check=True, capture_output=True, text=True).stdout
    names = []
    for line in output.splitlines():
        parts = line.split(None, 2)
        if len(parts) < 3 or parts[1] == "A":
            continue
        names.append(re.sub(r"@@?[\w.]+$", "", parts[2]))
    return names


def declared_functions(header):
    """The functions of a header and of the headers it includes beside it."""
    with open(header, encoding="utf-8") as f:
        text = re.sub(r"/\*.*?\*/", " ", f.read(), flags=re.S)
    found = set(re.findall(r"LM_EXTERN\s+[^;(]*?\b(lm_\w+)\s*\(", text))
    for included in re.findall(r'#include\s+"(\w+\.h)"', text):
        found |= declared_functions(os.path.join(os.path.dirname(header), included))
    return found


def symbol_versions(library):
    """Each defined dynamic symbol with its version node."""
    output = subprocess.run([NM, "-D", "--defined-only", library], check=True, capture_output=True,
                            text=True).stdout
    versions = {}
    for line in output.splitlines():
        parts = line.split(None, 2)
        match = re.match(r"^(\w+)@@?([\w.]+)$", parts[2]) if len(parts) == 3 and parts[1] != "A" else None
        if match:
            versions[match.group(1)] = match.group(2)
    return versions


def internal_names():
    """Classes, namespaces and functions of the headers Lumetra1 does not install."""
    with open(UMBRELLA, encoding="utf-8") as f:
        public = set(re.findall(r"#include <lumetra/(\w+/\w+\.h)>", f.read()))
    root = os.path.join(SOURCE_DIR, "src", "lumetra")
    names = set()
    for subsystem in sorted(os.listdir(root)):
        if subsystem == "capi" or not os.path.isdir(os.path.join(root, subsystem)):
            continue
        for file in sorted(os.listdir(os.path.join(root, subsystem))):
            if not file.endswith(".h") or "%s/%s" % (subsystem, file) in public:
                continue
            with open(os.path.join(root, subsystem, file), encoding="utf-8") as f:
                text = re.sub(r"//[^\n]*", " ", f.read())
            # definitions only: forward declarations of public classes end in ';'
            names.update(re.findall(r"\b(?:class|struct|namespace)\s+(\w+)\s*(?:final\s*)?[:{\n]", text))
            names.update(re.findall(r"^(?:inline\s+|static\s+|constexpr\s+)*[\w:<>]+[\s*&]+(\w+)\s*\(", text,
                                    flags=re.M))
    names.discard("Lumetra")
    return names


class ExportedSymbols(unittest.TestCase):
    def test_api_library_exports_its_c_functions_only(self):
        exported = set(dynamic_symbols(API_LIBRARY, demangle=False))
        declared = declared_functions(API_HEADER)
        self.assertIn("lm_version", declared)
        self.assertEqual(exported, declared)

    def test_functions_of_version_1_1_carry_its_node(self):
        versions = symbol_versions(API_LIBRARY)
        added = declared_functions(os.path.join(os.path.dirname(API_HEADER), "LumetraAPI11.h"))
        self.assertIn("lm_spectrum_create", added)
        for name, version in sorted(versions.items()):
            self.assertEqual(version, "LUMETRA_1.1" if name in added else "LUMETRA_1.0", name)

    def test_class_library_exports_no_internal_helper(self):
        names = internal_names()
        self.assertIn("FlickerTransform", names)  # the scan sees the helpers
        pattern = re.compile(r"(?<![\w:])(?:Lumetra::)?(?:%s)(?:::|\(|$|<| const)|\w+Private\b"
                             % "|".join(sorted(names, key=len, reverse=True)))
        leaked = [name for name in dynamic_symbols(CLASS_LIBRARY, demangle=True)
                  if pattern.search(re.sub(r"^(?:typeinfo name for|typeinfo for|vtable for|VTT for) ", "", name))]
        self.assertEqual(leaked, [])

    # A mangled name whose scope is the standard library: std:: (St and the
    # abbreviations Sa, Sb, Ss, Si, So, Sd) or __gnu_cxx::, also as the
    # vtable, type information, guard variable or local static of one.
    STD_SCOPE = re.compile(r"^_Z(?:T[VIST]|TT|GV|Z+)?N?K?(?:St|S[abdios]|9__gnu_cxx)")
    # What Lumetra1 means to export: the namespace Lumetra (with the vtables,
    # type information, thunks, guards and local statics of its classes) and
    # the global linear-algebra classes and their operators.
    CLASS_LIBRARY_SCOPE = re.compile(
        r"^_Z(?:T[VIST]|TT|GV|Z+|Th[n\d]+_|Tv[n\d]+_[n\d]+_)?N?K?"
        r"(?:7Lumetra|6VectorILi|6MatrixILi|8Vector2D|8Vector3D|9Matrix2x2|9Matrix3x3)"
        r"|^_ZmlRK9Matrix3x3S1_$|^_ZmlRK9Matrix3x3RK8Vector3D$")

    def test_no_standard_library_symbol(self):
        for library in (CLASS_LIBRARY, API_LIBRARY):
            mangled = dynamic_symbols(library, demangle=False)
            demangled = dynamic_symbols(library, demangle=True)
            leaked = [plain for name, plain in zip(mangled, demangled) if self.STD_SCOPE.match(name)]
            self.assertEqual(leaked, [], library)

    def test_class_library_exports_its_interface_only(self):
        mangled = dynamic_symbols(CLASS_LIBRARY, demangle=False)
        demangled = dynamic_symbols(CLASS_LIBRARY, demangle=True)
        self.assertIn("_ZmlRK9Matrix3x3S1_", mangled)
        others = [plain for name, plain in zip(mangled, demangled) if not self.CLASS_LIBRARY_SCOPE.match(name)]
        self.assertEqual(others, [])


if __name__ == "__main__":
    NM, API_LIBRARY, API_HEADER, CLASS_LIBRARY, UMBRELLA, SOURCE_DIR = sys.argv[1:7]
    del sys.argv[1:7]
    unittest.main()
