"""The output formats and the terminal stand on the typed API: neither reaches into the native
module, by an import, an attribute or a former native name of the package."""

import ast
import importlib
import pathlib
import sys

import pytest

import almarind

PACKAGE = pathlib.Path(__file__).resolve().parents[2] / "src" / "almarind"
NATIVE = "_core"

pytestmark = pytest.mark.skipif(not PACKAGE.is_dir(), reason="the package sources are not beside the tests")


def over_the_typed_api():
    return sorted(PACKAGE.glob("output/*.py")) + [PACKAGE / "__main__.py"] + sorted(PACKAGE.glob("cli/*.py"))


def native_uses(source):
    """Each place (line, what) where ``source`` reaches the native module."""
    found = []
    for node in ast.walk(ast.parse(source)):
        if isinstance(node, ast.Import):
            found += [(node.lineno, f"import {a.name}") for a in node.names if NATIVE in a.name.split(".")]
        elif isinstance(node, ast.ImportFrom):
            module = "." * node.level + (node.module or "")
            if NATIVE in module.split(".") or any(a.name == NATIVE for a in node.names):
                found.append((node.lineno, f"from {module} import ..."))
        elif isinstance(node, ast.Attribute) and isinstance(node.value, ast.Name) and node.value.id == "almarind":
            if node.attr == NATIVE or node.attr in almarind._FORMER_NATIVE:
                found.append((node.lineno, f"almarind.{node.attr}"))
        elif isinstance(node, ast.Constant) and isinstance(node.value, str) and node.value.split(".")[-1] == NATIVE:
            found.append((node.lineno, repr(node.value)))  # importlib.import_module, getattr
    return found


# The package's layers from the bottom: each folder (observances.py with the observance layer) imports
# its own layer and those below it, never one above.
LAYERS = {"place": 0, "results": 1, "observance": 2, "observances": 2, "tables": 3, "output": 4, "cli": 5}


def upward_imports(source, layer):
    """Each place (line, module) where ``source``, of ``layer``, imports a layer above it."""
    found = []
    for node in ast.walk(ast.parse(source)):
        if isinstance(node, ast.ImportFrom) and node.level:  # the package imports absolutely: unread
            found.append((node.lineno, "." * node.level + (node.module or "")))
            continue
        if isinstance(node, ast.ImportFrom) and node.module:
            names = [node.module] + [f"{node.module}.{a.name}" for a in node.names]
        elif isinstance(node, ast.Import):
            names = [a.name for a in node.names]
        else:
            continue
        above = [
            n
            for n in names
            if n.split(".")[0] == "almarind" and LAYERS.get((n.split(".") + [""])[1], -1) > LAYERS[layer]
        ]
        found += [(node.lineno, above[0])] if above else []
    return found


def test_each_layer_imports_only_itself_and_the_layers_below():
    files = [(p, p.relative_to(PACKAGE).parts[0].removesuffix(".py")) for p in sorted(PACKAGE.rglob("*.py"))]
    layered = [(p, layer) for p, layer in files if layer in LAYERS]
    assert {layer for _, layer in layered} == set(LAYERS)
    reaching = [
        f"{p.relative_to(PACKAGE)}:{line}: {name}"
        for p, layer in layered
        for line, name in upward_imports(p.read_text(encoding="utf-8"), layer)
    ]
    assert reaching == []


@pytest.mark.parametrize(
    "source, layer, found",
    [
        ("from almarind.cli import main\n", "output", [(1, "almarind.cli")]),
        ("from almarind import output\n", "results", [(1, "almarind.output")]),
        ("def f():\n    import almarind.tables.table\n", "place", [(2, "almarind.tables.table")]),
        ("from almarind.results import Day\nfrom almarind.place import Place\n", "observance", []),
        ("from .cli import main\n", "place", [(1, ".cli")]),
    ],
)
def test_the_layer_reader_sees_an_upward_import(source, layer, found):
    assert upward_imports(source, layer) == found


def test_formats_and_terminal_use_only_the_typed_api():
    assert len(over_the_typed_api()) > 2
    reaching = [
        f"{p.relative_to(PACKAGE)}:{line}: {what}"
        for p in over_the_typed_api()
        for line, what in native_uses(p.read_text(encoding="utf-8"))
    ]
    assert reaching == []


@pytest.mark.parametrize(
    "source, found",
    [
        ("from almarind import _core\n", [(1, "from almarind import ...")]),
        ("import almarind._core as c\n", [(1, "import almarind._core")]),
        ("from .._core import days\n", [(1, "from .._core import ...")]),
        ("from . import _core\n", [(1, "from . import ...")]),
        ("import almarind\nalmarind._core.days\n", [(2, "almarind._core")]),
        ("import almarind\nalmarind.shraddha(1)\n", [(2, "almarind.shraddha")]),
        ("import importlib\nimportlib.import_module('almarind._core')\n", [(2, "'almarind._core'")]),
        ("from almarind.results.almanac import yearly_shraddha\nimport almarind\nalmarind.day\n", []),
    ],
)
def test_the_reader_sees_each_way_in(source, found):
    assert native_uses(source) == found


@pytest.mark.parametrize(
    "old, new, name",
    [
        ("almarind.zones", "almarind.place.zones", "transitions_for_dates"),
        ("almarind.gazetteer", "almarind.place.gazetteer", "ATTRIBUTION"),
        ("almarind.catalogue", "almarind.observance.catalogue", "load_catalogue"),
        ("almarind.events", "almarind.observance.events", "EVENT_KINDS"),
        ("almarind.extras", "almarind.results.extras", "AYANAMSAS"),
        ("almarind.almanac", "almarind.results.almanac", "yearly_shraddha"),
    ],
)
def test_a_former_module_path_still_answers_and_names_the_new_one(monkeypatch, old, new, name):
    monkeypatch.delitem(sys.modules, old, raising=False)
    script: dict[str, object] = {}
    with pytest.warns(DeprecationWarning, match=f"^{old} is deprecated: import {new}$") as told:
        exec(compile(f"import {old}", "user_script.py", "exec"), script)
    assert [w.filename for w in told] == ["user_script.py"]  # the importer's line, which the default filters show
    assert getattr(sys.modules[old], name) is getattr(importlib.import_module(new), name)
