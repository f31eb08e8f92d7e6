"""Writes the functions of src/almarind/_core.pyi from the native module's own declarations.

Each function of almarind._core is described once, in the boundary's table (src/python/module.cpp):
its parameters with their kinds and defaults, its docstring and its result type. The module hands the
table out as ``_core._declarations()``; this script renders the stub's section of functions from it
(the result TypedDicts above it stay written by hand), in the layout ruff's formatter gives.

Run from the repository's root with almarind built and installed: ``python tools/core_stub.py``
rewrites the section, ``python tools/core_stub.py --check`` fails when the committed stub differs.
"""

from __future__ import annotations

import pathlib
import sys

import almarind._core as core

STUB = pathlib.Path(__file__).resolve().parent.parent / "src" / "almarind" / "_core.pyi"
MARKER = "# ---- the functions: written by tools/core_stub.py from the module's declarations (do not edit) ----\n"
WIDTH = 120


def _def(name: str, params: list[str], returns: str) -> str:
    """One function as ruff formats it: on one line, its parameters on one indented line, or one a line."""
    flat = f"def {name}({', '.join(params)}) -> {returns}: ..."
    if len(flat) <= WIDTH:
        return flat
    inner = "    " + ", ".join(params)
    if len(inner) <= WIDTH:
        return f"def {name}(\n{inner}\n) -> {returns}: ..."
    lines = "".join(f"    {p},\n" for p in params)
    return f"def {name}(\n{lines}) -> {returns}: ..."


def render() -> str:
    """The section of functions: the marker line, then each declared function in registration order."""
    out = [MARKER.rstrip("\n"), ""]
    for name, params, returns, _doc in core._declarations():  # type: ignore[attr-defined]
        texts = [f"{p}: {t}" if default is None else f"{p}: {t} = {default}" for p, t, default in params]
        out.append(_def(name, texts, returns))
    return "\n".join(out) + "\n"


def written(stub: str) -> str:
    """The stub with its section of functions (everything from the marker on) rendered anew."""
    head, marker, _ = stub.partition(MARKER)
    if not marker:
        raise SystemExit(f"{STUB}: the marker line of the functions is missing")
    return head + render()


def main(argv: list[str]) -> int:
    current = STUB.read_text()
    wanted = written(current)
    if "--check" in argv:
        if current != wanted:
            print(f"{STUB} differs from the module's declarations: run python tools/core_stub.py", file=sys.stderr)
            return 1
        return 0
    STUB.write_text(wanted)
    return 0


if __name__ == "__main__":
    raise SystemExit(main(sys.argv[1:]))
