#!/usr/bin/env python3
"""The interface definition of the 1.1 functions
(src/lumetra/capi/LumetraAPI11.idl) against their C header
(src/lumetra/capi/LumetraAPI11.h): the same opaque handles, the same records
with the same fields in the same order and types, and one module entry per
exported function with the same result and parameters, each entry named as
its function, with a help string and a direction for every parameter.

    python3 tests/capi/idl11_header_test.py <LumetraAPI11.idl> <LumetraAPI11.h>
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from idl_header_test import IDL_TYPES, UUID, functions, split_declaration, strip_attributes, strip_comments  # noqa: E402

IDL_PATH = None
HEADER_PATH = None


def records(text, type_map=None):
    """Records with their fields; 'double a, b;' declares two fields."""
    found = {}
    for name, body, alias in re.findall(r"typedef\s+struct\s+(\w+)\s*\{(.*?)\}\s*(\w+)\s*;", text, flags=re.S):
        fields = []
        for declaration in body.split(";"):
            declaration = declaration.strip()
            if not declaration:
                continue
            first, *more = [part.strip() for part in declaration.split(",")]
            field_type, field = split_declaration(first, type_map)
            fields.append((field_type, field))
            fields.extend((field_type, name) for name in more)
        found[name] = (alias, fields)
    return found


def handles(text):
    return set(re.findall(r"typedef\s+struct\s+(\w+)\s+(\w+)\s*;", text))


class Idl11AgainstHeader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(IDL_PATH, encoding="utf-8") as f:
            cls.idl_raw = strip_comments(f.read())
        with open(HEADER_PATH, encoding="utf-8") as f:
            cls.header = strip_comments(f.read())
        cls.idl = strip_attributes(cls.idl_raw)

    def test_library_attributes(self):
        match = re.search(r"\[([^\]]*)\]\s*library\s+(\w+)", self.idl_raw)
        self.assertIsNotNone(match)
        attributes, name = match.groups()
        self.assertEqual(name, "LumetraAPI11")
        self.assertRegex(attributes, r"uuid\(" + UUID + r"\)")
        self.assertRegex(attributes, r"version\(1\.1\)")

    def test_handles_and_records(self):
        self.assertEqual(handles(self.idl), handles(self.header))
        self.assertIn(("lm_spectrum", "lm_spectrum_t"), handles(self.header))
        # The records carry no attributes, and their array extents are brackets too.
        idl = records(self.idl_raw, IDL_TYPES)
        header = records(self.header)
        self.assertIn("lm_fidelity_t", header)
        self.assertEqual(set(idl), set(header))
        for name in header:
            self.assertEqual(idl[name], header[name], name)

    def test_module_entries(self):
        module = re.search(r"\[([^\]]*)\]\s*module\s+Lumetra11\s*\{(.*)\}\s*;", self.idl_raw, flags=re.S)
        self.assertIsNotNone(module)
        attributes, body = module.groups()
        self.assertRegex(attributes, r'dllname\("libLumetraAPI1\.so\.1"\)')
        entries = re.findall(r'\[entry\("(\w+)"\),\s*helpstring\("([^"]+)"\)\]\s*[^;]*?\b(\w+)\s*\(', body)
        for entry, _, name in entries:
            self.assertEqual(entry, name)
        idl = functions(strip_attributes(body), IDL_TYPES)
        header = functions(self.header, prefix=r"LM_EXTERN\s+")
        self.assertEqual(set(idl), set(header))
        self.assertEqual({entry for entry, _, _ in entries}, set(header))
        for name in header:
            self.assertEqual(idl[name], header[name], name)
        declarations = re.sub(r'\[entry\("\w+"\),\s*helpstring\("[^"]*"\)\]', " ", body)
        for declaration in re.findall(r"\w[^;]*\(([^)]*)\)\s*;", declarations):
            for parameter in re.split(r",\s*(?![^\[]*\])", declaration):
                self.assertRegex(parameter.strip(), r"^\[(in|out|in, out)\] ", declaration)
        self.assertRegex(body, r"\[out\] lm_spectrum_t \*\*out")
        self.assertRegex(body, r"\[in, out\] lm_dominantwavelength_t \*dw")


if __name__ == "__main__":
    IDL_PATH, HEADER_PATH = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main()
