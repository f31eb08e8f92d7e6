"""A pytest plugin for `make test-free-threaded`: a test that fails only for want of a package that
has no wheel for the free-threaded interpreter, and so is not installed there, is reported skipped
with that package's name; every other failure stays a failure.

    python -m pytest -p missing_wheels      # with tools/ on PYTHONPATH
"""

import importlib.util

import pytest

# The packages (the test extra's, or what they need) without a wheel for CPython 3.13t.
WITHOUT_WHEELS = ("aksharamukha", "timezonefinder", "ephem", "dask", "distributed", "atheris", "yaml")
MISSING = tuple(m for m in WITHOUT_WHEELS if importlib.util.find_spec(m) is None)


def _missing_in(report):
    # The traceback, and what the test printed (a command reports the error it caught on stderr).
    text = "\n".join([str(report.longrepr), *(content for _, content in report.sections)])
    return next((m for m in MISSING if f"No module named '{m}'" in text), None)


def _as_skipped(report, path, line):
    missing = _missing_in(report)
    if report.failed and missing is not None:
        report.outcome = "skipped"
        report.longrepr = (str(path), line, f"Skipped: needs {missing}, which has no wheel for this interpreter")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    _as_skipped(outcome.get_result(), item.path, item.location[1])


@pytest.hookimpl(hookwrapper=True)
def pytest_make_collect_report(collector):
    outcome = yield
    _as_skipped(outcome.get_result(), collector.path, 0)
