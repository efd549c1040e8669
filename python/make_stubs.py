#!/usr/bin/env python3
"""Writes the type stubs of the compiled extension, lumetra/_lumetra.pyi, from
the module itself: every class, enumeration, function, method and property
with the types of its pybind11 signature (the line help() shows first).

    python3 python/make_stubs.py PACKAGE_PARENT      (the folder holding lumetra/)

The build runs it after linking the extension, so the stubs always cover the
module as built; python/tests/test_typing.py checks them with mypy --strict.
Enumeration parameters are typed as the enumeration, a string or an integer
(what their arguments take); array parameters as numpy.typing.ArrayLike.
"""

import importlib
import inspect
import pathlib
import re
import sys

HEADER = """\
# Generated from the compiled lumetra._lumetra module by python/make_stubs.py
# at build time; do not edit.
from typing import Any, Callable, ClassVar, Dict, Iterator, List, Optional, Tuple, Union, overload

import numpy
import numpy.typing

"""

# The attributes the package's exceptions carry (set when raised).
ERROR_ATTRIBUTES = {
    "LumetraError": ["status: MeasureStatus"],
    "ReadError": ["status: MeasureStatus", "line: int", "path: str"],
    "DominantWavelengthError": ["error: str"],
    "CRIError": ["flag: str"],
    "ColorFidelityError": ["status: MeasureStatus"],
    "InvalidInputError": ["status: MeasureStatus", "field: str", "component: int"],
    "ComputationError": ["status: MeasureStatus"],
}


def split_top(text, separator=","):
    parts, depth, quote, part = [], 0, None, ""
    for c in text:
        if quote:
            quote = None if c == quote else quote
        elif c in "'\"":
            quote = c
        elif c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        elif c == separator and depth == 0:
            parts.append(part)
            part = ""
            continue
        part += c
    if part.strip():
        parts.append(part)
    return [p.strip() for p in parts]


class Stubs:
    def __init__(self, module):
        self.module = module
        self.enums = set()
        self.collect_enums(module)

    def collect_enums(self, scope):
        for name, value in vars(scope).items():
            if inspect.isclass(value) and value.__module__ == "lumetra" and not issubclass(value, BaseException):
                if hasattr(value, "__members__"):
                    self.enums.add(value.__qualname__)
                if value is not scope:
                    self.collect_enums(value)

    def type(self, text, argument):
        text = text.strip()
        text = re.sub(r"\blumetra\.", "", text)
        text = re.sub(r"numpy\.ndarray\[numpy\.(\w+)\]", r"numpy.typing.NDArray[numpy.\1]", text)
        text = re.sub(r"\bnumpy\.ndarray\b(?!\[)", "numpy.typing.ArrayLike" if argument else "numpy.typing.NDArray[Any]",
                      text)
        text = re.sub(r"\bhandle\b|\bobject\b(?=\])", "Any", text)
        text = re.sub(r"\btuple\b", "Tuple[Any, ...]", text)
        text = re.sub(r"\bdict\b", "Dict[str, Any]", text)
        text = re.sub(r"\bfunction\b", "Callable[..., Any]", text)
        text = re.sub(r"\b[iI]terator\b(?!\[)", "Iterator[Any]", text)
        text = re.sub(r"\blist\b", "List[Any]", text)
        if argument and text in self.enums:
            text = f"Union[{text}, str, int]"
        if argument and text == "float":
            text = "float"
        return text

    def signature(self, line, name, method):
        match = re.match(r"^(\w*)\((.*)\) -> (.*)$", line.strip())
        if not match:
            return None
        parameters = []
        for index, parameter in enumerate(split_top(match.group(2))):
            if parameter.startswith("*"):
                parameters.append(f"{parameter.split(':')[0]}: Any")
                continue
            head, _, default = parameter.partition(" = ")
            pname, _, ptype = head.partition(": ")
            if method and index == 0:
                parameters.append("self")
                continue
            if name in ("__eq__", "__ne__"):
                ptype = "object"
            text = f"{pname}: {self.type(ptype, True)}" if ptype else pname
            parameters.append(text + (" = ..." if default else ""))
        returns = self.type(match.group(3), False)
        return f"def {name}({', '.join(parameters)}) -> {returns}: ..."

    def function(self, name, function, indent, method, static=False):
        doc = function.__doc__ or ""
        lines = []
        decorator = [f"{indent}@staticmethod"] if static else []
        if "Overloaded function." in doc:
            for line in doc.splitlines():
                found = re.match(rf"^\d+\. ({re.escape(name)}\(.*\) -> .*)$", line)
                if found:
                    stub = self.signature(found.group(1).replace(f"{name}(", "(", 1), name, method)
                    lines += decorator + [f"{indent}@overload", indent + stub]
        elif doc.startswith(f"{name}(") or doc.startswith("("):
            stub = self.signature(doc.splitlines()[0].replace(f"{name}(", "(", 1), name, method)
            if stub:
                lines += decorator + [indent + stub]
        if not lines and doc.startswith("Initialize self."):
            return []  # a class without a constructor of its own
        return lines or [f"{indent}{name}: Any"]

    def enum(self, cls, indent):
        name = cls.__name__
        lines = [f"{indent}class {name}:"]
        inner = indent + "    "
        for member in cls.__members__:
            lines.append(f"{inner}{member}: ClassVar[{cls.__qualname__}]")
        lines += [
            f"{inner}__members__: ClassVar[Dict[str, {cls.__qualname__}]]",
            f"{inner}def __init__(self, value: int) -> None: ...",
            f"{inner}@property",
            f"{inner}def value(self) -> int: ...",
            f"{inner}@property",
            f"{inner}def name(self) -> str: ...",
            f"{inner}def __int__(self) -> int: ...",
            f"{inner}def __index__(self) -> int: ...",
            f"{inner}def __eq__(self, other: object) -> bool: ...",
            f"{inner}def __ne__(self, other: object) -> bool: ...",
            f"{inner}def __hash__(self) -> int: ...",
        ]
        return lines

    def klass(self, cls, indent=""):
        if hasattr(cls, "__members__"):
            return self.enum(cls, indent)
        lines = [f"{indent}class {cls.__name__}:"]
        inner = indent + "    "
        for name, value in vars(cls).items():
            if name in ("__doc__", "__module__", "__dict__", "__weakref__", "__members__", "__entries"):
                continue
            alias = inspect.isclass(value) and value.__qualname__ != f"{cls.__qualname__}.{name}"
            if alias and value.__module__ == "lumetra":
                # Another name for a class of the module (FlickerStandards.Status is MeasureStatus).
                lines.append(f"{inner}{name} = {value.__qualname__}")
            elif inspect.isclass(value) and value.__module__ == "lumetra":
                lines += self.klass(value, inner)
            elif isinstance(value, staticmethod):
                lines += self.function(name, value.__func__, inner, False, static=True)
            elif isinstance(value, property):
                getter = self.function("_", value.fget, inner, True) if value.fget else []
                returns = re.search(r"-> (.*): \.\.\.$", getter[-1]) if getter else None
                kind = returns.group(1) if returns else "Any"
                lines += [f"{inner}@property", f"{inner}def {name}(self) -> {kind}: ..."]
                if value.fset:
                    setter = self.function("_", value.fset, inner, True)
                    argument = re.search(r"\(self, \w+: (.*)\) ->", setter[-1])
                    lines += [f"{inner}@{name}.setter",
                              f"{inner}def {name}(self, value: {argument.group(1) if argument else 'Any'}) -> None: ..."]
            elif isinstance(value, (int, float, str, tuple)) and not name.startswith("_"):
                kind = type(value).__name__
                if isinstance(value, tuple):
                    kind = f"Tuple[{', '.join(type(v).__name__ for v in value)}]"
                lines.append(f"{inner}{name}: ClassVar[{kind}]")
            elif callable(value) and name not in ("__new__",):
                if name in ("__getstate__", "__setstate__", "__reduce__", "__reduce_ex__"):
                    continue
                lines += self.function(name, value, inner, True)
        if len(lines) == 1:
            lines.append(f"{inner}...")
        return lines

    def error(self, cls):
        bases = [b.__name__ for b in cls.__bases__]
        lines = [f"class {cls.__name__}({', '.join(bases)}):"]
        lines += [f"    {a}" for a in ERROR_ATTRIBUTES.get(cls.__name__, [])] or ["    ..."]
        return lines

    def module_stubs(self):
        out = [HEADER]
        for name, value in vars(self.module).items():
            if name.startswith("__"):
                continue
            if inspect.isclass(value) and issubclass(value, BaseException):
                out += self.error(value)
            elif inspect.isclass(value):
                out += self.klass(value)
            elif inspect.ismodule(value):
                # A submodule of the extension (_batch) as a namespace of static functions.
                out.append(f"class {name}:")
                for fname, function in vars(value).items():
                    if callable(function) and not fname.startswith("__"):
                        out += self.function(fname, function, "    ", False, static=True)
            elif callable(value):
                out += self.function(name, value, "", False)
            out.append("")
        return "\n".join(out) + "\n"


def main():
    parent = pathlib.Path(sys.argv[1]).resolve()
    sys.path.insert(0, str(parent))
    module = importlib.import_module("lumetra._lumetra")
    text = Stubs(module).module_stubs()
    target = parent / "lumetra" / "_lumetra.pyi"
    target.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
