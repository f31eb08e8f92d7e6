"""The engine's layers: every include points down, and only the boundary sees Python."""

import pathlib
import re

import pytest

SRC = pathlib.Path(__file__).resolve().parents[2] / "src"
ENGINE = SRC / "engine"
# From the ground up: a layer may include its own files and those of the layers below it.
LAYERS = ["support", "civil", "astro", "calendar", "observance"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

pytestmark = pytest.mark.skipif(not ENGINE.is_dir(), reason="the C++ sources are not beside the tests")


def engine_files():
    return sorted(p for p in ENGINE.rglob("*") if p.suffix in {".hpp", ".cpp"})


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8"))


def test_every_engine_file_lies_in_a_layer():
    assert engine_files()
    strays = [str(p.relative_to(ENGINE)) for p in engine_files() if p.relative_to(ENGINE).parts[0] not in LAYERS]
    assert strays == []


def test_engine_includes_point_down_only():
    upward = []
    for path in engine_files():
        own = LAYERS.index(path.relative_to(ENGINE).parts[0])
        for kind, target in includes(path):
            if kind != '"':
                continue
            layer = target.split("/")[0]
            assert layer in LAYERS, f"{path.relative_to(SRC)} includes {target!r}, which names no layer"
            assert (ENGINE / target).is_file(), f"{path.relative_to(SRC)} includes {target!r}, which is not there"
            if LAYERS.index(layer) > own:
                upward.append(f"{path.relative_to(SRC)} -> {target}")
    assert upward == []


def test_only_the_boundary_includes_python():
    seeing = [str(p.relative_to(SRC)) for p in engine_files() if any(t == "Python.h" for _, t in includes(p))]
    assert seeing == []
    boundary = [p for p in (SRC / "python").glob("*.[ch]pp") if any(t == "Python.h" for _, t in includes(p))]
    assert boundary


@pytest.mark.parametrize(
    "source, expected",
    [
        ('#include "observance/festival.hpp"\n', ["observance/festival.hpp"]),
        ('  #  include "civil/julian.hpp"  // a comment\n', ["civil/julian.hpp"]),
        ("#include <vector>\n", ["vector"]),
    ],
)
def test_the_include_reader_sees_each_form(tmp_path, source, expected):
    f = tmp_path / "x.cpp"
    f.write_text(source, encoding="utf-8")
    assert [t for _, t in includes(f)] == expected
