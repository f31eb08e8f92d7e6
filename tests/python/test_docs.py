"""docs/architecture.md names only files and folders that exist."""

import pathlib
import re

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
DOC = ROOT / "docs" / "architecture.md"
# Where a name of the document is read from: the tree, the sources, the engine's layers (a file of
# a layer is named without its suffix, `calendar/limbs`), the boundary and the package.
BASES = ["", "src", "src/engine", "src/python", "src/almarind"]
SUFFIXES = ("", ".hpp", ".cpp", ".py")
FILE_LIKE = re.compile(r"`([\w./*-]+)`")
EXTENSIONS = (".py", ".pyi", ".cpp", ".hpp", ".toml", ".md", ".gz", ".csv", ".typed", ".*")

pytestmark = pytest.mark.skipif(not DOC.is_file(), reason="the documents are not beside the tests")


def file_names(text):
    """The names in backquotes that are paths: with a slash or a file's extension."""
    return sorted({n for n in FILE_LIKE.findall(text) if "/" in n or n.endswith(EXTENSIONS)})


def exists(name, root=ROOT):
    name = name.rstrip("/")
    return any(list((root / base).glob(name + suffix)) for base in BASES for suffix in SUFFIXES)


def test_the_reader_takes_paths_and_leaves_code():
    text = "`src/python/` `calendar/limbs` `typed.cpp` `convert.*` `Observer` `almarind.day` `x.py`"
    assert file_names(text) == ["calendar/limbs", "convert.*", "src/python/", "typed.cpp", "x.py"]


def test_every_file_the_architecture_names_exists():
    names = file_names(DOC.read_text(encoding="utf-8"))
    assert len(names) > 20
    assert [n for n in names if not exists(n)] == []
    assert not exists("calendar/nothing") and not exists("renamed.cpp")


def test_the_architecture_names_every_module_of_the_package():
    # A module added to the package (or moved) and not placed in its layer's row leaves a reader
    # of the document without it.
    package = ROOT / "src" / "almarind"
    text = DOC.read_text(encoding="utf-8")
    named = set(file_names(text))
    modules = sorted(
        p.relative_to(package).as_posix()
        for p in [*package.glob("*.py*"), *package.glob("*/*.py")]
        if p.name != "py.typed" and not (p.name == "__init__.py" and p.stat().st_size < 200)
    )
    assert len(modules) > 30
    assert [m for m in modules if m not in named] == []
