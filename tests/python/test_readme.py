"""The README's Python examples: each runs as shown, in a namespace of its own, and type-checks
under ``mypy --strict`` as a user's script that imports only the package."""

import importlib.util
import pathlib
import re
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
README = ROOT / "README.md"
BLOCK = re.compile(r"^```python\n(.*?)^```", re.M | re.S)
# Examples that need what a test run has not: a marker found in the block, and why it is left out.
NOT_RUN = {'Client("tcp://': "connects to a running Dask scheduler"}

pytestmark = pytest.mark.skipif(not README.is_file(), reason="the README is not beside the tests")


def examples(text):
    """(line, code, reason to skip or None) of each ```python block of ``text``."""
    found = []
    for m in BLOCK.finditer(text):
        line = text.count("\n", 0, m.start()) + 2
        skip = next((why for marker, why in NOT_RUN.items() if marker in m.group(1)), None)
        found.append((line, m.group(1), skip))
    return found


EXAMPLES = examples(README.read_text(encoding="utf-8")) if README.is_file() else []


def test_the_block_reader_finds_each_example_with_its_line():
    text = '# t\n\n```python\nx = 1\n```\n\n```\nshell\n```\n```python\nClient("tcp://h")\n```\n'
    assert examples(text) == [(4, "x = 1\n", None), (11, 'Client("tcp://h")\n', "connects to a running Dask scheduler")]
    assert len(EXAMPLES) >= 8 and all(code.strip() for _, code, _ in EXAMPLES)


@pytest.mark.parametrize("line, code, skip", EXAMPLES, ids=[f"README.md:{n}" for n, _, _ in EXAMPLES])
def test_the_readme_example_runs(line, code, skip, tmp_path, monkeypatch):
    if skip:
        pytest.skip(skip)
    monkeypatch.chdir(tmp_path)  # an example that writes files writes them here
    exec(compile(code, f"README.md:{line}", "exec"), {"__name__": "__readme__"})


@pytest.mark.skipif(importlib.util.find_spec("mypy") is None, reason="mypy is not installed")
def test_the_readme_examples_pass_mypy_strict(tmp_path):
    files = []
    for line, code, skip in EXAMPLES:
        if not skip:
            files.append(tmp_path / f"readme_line_{line}.py")
            files[-1].write_text(code, encoding="utf-8")
    cache = ROOT / "build" / "mypy-readme" if (ROOT / "build").is_dir() else tmp_path / "cache"
    # The project's settings (its overrides for the libraries that ship no annotations), the
    # installed package as a user's script sees it.
    run = subprocess.run(
        [
            sys.executable,
            "-m",
            "mypy",
            "--strict",
            "--config-file",
            str(ROOT / "pyproject.toml"),
            "--cache-dir",
            str(cache),
            *map(str, files),
        ],
        cwd=tmp_path,
        capture_output=True,
        text=True,
        check=False,
    )
    assert run.returncode == 0, run.stdout + run.stderr
