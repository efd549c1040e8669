#!/usr/bin/env python3
"""Runs the README's Python section as written: its shell commands and its
Python examples, in order, so that the section stays true.

    scripts/readme_python.py --list README.md            prints the blocks
    scripts/readme_python.py --run README.md             runs the Python examples
                                                         with this interpreter
    scripts/readme_python.py --all README.md CLONE HOME  runs every block: the
        shell commands with bash in CLONE (a clone of the repository) with
        HOME=HOME, the Python examples with HOME's ~/lumetra-venv/bin/python

The section is "## Using the library from Python" up to the next "## "
heading; its ```sh and ```python blocks are run, except a block right after
the line "<!-- readme_python: skip -->". A command line ending in
"# as root" (or the first line of a block, when it calls apt-get) runs only
when this process is root; otherwise the packages it would install must be
installed already (scripts/test's ensure-packages call checks them).
"""

import os
import pathlib
import re
import subprocess
import sys

SECTION = "## Using the library from Python"


def blocks(readme):
    text = pathlib.Path(readme).read_text(encoding="utf-8")
    start = text.index("\n" + SECTION)
    end = text.find("\n## ", start + 1)
    section = text[start:end if end >= 0 else len(text)]
    found = []
    for match in re.finditer(r"(<!-- readme_python: skip[^>]*-->\s*\n)?```(sh|python)\n(.*?)```", section, re.S):
        if not match.group(1):
            found.append((match.group(2), match.group(3)))
    return found


def run_shell(code, clone, home):
    lines = []
    for line in code.splitlines():
        if line.lstrip().startswith("apt-get") and os.geteuid() != 0:
            print(f"readme_python: not root, skipping: {line}", flush=True)
            continue
        lines.append(line)
    # Debian's interpreter first, as on a fresh Debian machine (an interpreter
    # of pyenv or conda earlier in PATH sees none of Debian's Python packages).
    environment = dict(os.environ, HOME=str(home), PATH="/usr/bin:/bin:" + os.environ.get("PATH", ""))
    subprocess.run(["bash", "-euo", "pipefail", "-c", "\n".join(lines)], cwd=clone, env=environment, check=True)


def run_python(code, interpreter, cwd):
    subprocess.run([str(interpreter), "-c", code], cwd=cwd, check=True)


def main(argv):
    if len(argv) >= 2 and argv[0] == "--list":
        for kind, code in blocks(argv[1]):
            print(f"--- {kind}\n{code}")
        return 0
    if len(argv) == 2 and argv[0] == "--run":
        for kind, code in blocks(argv[1]):
            if kind == "python":
                run_python(code, sys.executable, os.getcwd())
        return 0
    if len(argv) == 4 and argv[0] == "--all":
        clone, home = pathlib.Path(argv[2]).resolve(), pathlib.Path(argv[3]).resolve()
        home.mkdir(parents=True, exist_ok=True)
        for kind, code in blocks(argv[1]):
            print(f"readme_python: {kind} block: {code.splitlines()[0][:100]}", flush=True)
            if kind == "sh":
                run_shell(code, clone, home)
            else:
                run_python(code, home / "lumetra-venv" / "bin" / "python", clone)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
