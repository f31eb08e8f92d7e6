"""Shared places and helpers for the Python tests."""

import ast
import pathlib
from types import SimpleNamespace

import pytest

import almarind._core as core

# (lat, lng, alt, utc_offset_seconds)
NEW_DELHI = (28.6139, 77.2090, 216.0, 19800)
REYKJAVIK = (64.1466, -21.9426, 0.0, 0)
SYDNEY = (-33.8688, 151.2093, 0.0, 36000)
NEW_YORK = (40.7128, -74.0060, 0.0, -18000)

SECOND = 1.0 / 86400.0


def local(jd, offset):
    """The local civil date-time (7-tuple) of a UT Julian Day at a UTC offset in seconds."""
    return core.py_jd_to_datetime(jd + offset / 86400.0)


def elongation(jd):
    """The Moon's tropical longitude less the Sun's at a UT Julian Day, in 0..360 degrees."""
    moon = core.py_tropical_longitude(jd, core.PLANET_MOON)
    sun = core.py_tropical_longitude(jd, core.PLANET_SUN)
    return (moon - sun) % 360.0


def tithi_at(jd):
    """The tithi 1..30 at a UT Julian Day, from the tropical Moon and Sun."""
    return int(elongation(jd) // 12.0) + 1


def ymd(r, prefix=""):
    """'YYYY-MM-DD' of a result's year, month and day fields (named with ``prefix``)."""
    return f"{r[prefix + 'year']}-{r[prefix + 'month']:02d}-{r[prefix + 'day']:02d}"


def tithi_def(id_, month, tithi, **extra):
    """A festival definition placed by the tithi at sunrise of an amanta month."""
    return dict(
        id=id_, name=id_.replace("_", " ").title(), rule="tithi_at_sunrise", lunar_month=month, tithi=tithi, **extra
    )


@pytest.fixture
def core_module():
    return core


# Places of the day extras' tests (lat, lng, alt, utc_offset_seconds), at standard time.
CHENNAI = (13.0827, 80.2707, 6.0, 19800)
KOCHI = (9.9312, 76.2673, 0.0, 19800)
KOLKATA = (22.5726, 88.3639, 9.0, 19800)
BHUBANESWAR = (20.2961, 85.8245, 45.0, 19800)
SAN_FRANCISCO = (37.7749, -122.4194, 0.0, -28800)
PLACES = {
    "new_delhi": NEW_DELHI,
    "sydney": SYDNEY,
    "san_francisco": SAN_FRANCISCO,
    "chennai": CHENNAI,
    "kochi": KOCHI,
    "kolkata": KOLKATA,
    "reykjavik": REYKJAVIK,
    "bhubaneswar": BHUBANESWAR,
}


def read_table(name):
    """The rows of a published-values table in tests/data (lines starting with # are its notes)."""
    import csv
    import pathlib

    path = pathlib.Path(__file__).parent.parent / "data" / name
    lines = [line for line in path.read_text().splitlines() if line and not line.startswith("#")]
    return list(csv.DictReader(lines))


def local_text(jd, offset):
    """'YYYY-MM-DD HH:MM' local time of a UT Julian Day."""
    y, m, d, hh, mm, *_ = local(jd, offset)
    return f"{y}-{m:02d}-{d:02d} {hh:02d}:{mm:02d}"


# Each day extra takes (year, month, day, lat, lng, alt, utc_offset_seconds) but the eclipses.
DATE_PLACE_EXTRAS = ["moon_day", "sun_sign", "samvat", "day_periods"]


# ---- the stub: the one description of the module's names, signatures and result types ---------


# The stub of the module and the stubs of its result dictionaries, which it imports.
RECORD_STUBS = ("_core_days.pyi", "_core_years.pyi")


def _read_stub():
    here = pathlib.Path(core.__file__)
    body = ast.parse(here.with_name("_core.pyi").read_text()).body
    records = [n for name in RECORD_STUBS for n in ast.parse(here.with_name(name).read_text()).body]
    return SimpleNamespace(
        imported={a.asname or a.name for n in body if isinstance(n, ast.ImportFrom) for a in n.names},
        records=[n.name for n in records if isinstance(n, ast.ClassDef)],
        all=next(ast.literal_eval(n.value) for n in body if isinstance(n, ast.Assign) and n.targets[0].id == "__all__"),
        functions={n.name: n for n in body if isinstance(n, ast.FunctionDef)},
        typed_dicts={
            n.name: [f for f in n.body if isinstance(f, ast.AnnAssign)]
            for n in body + records
            if isinstance(n, ast.ClassDef) and any(getattr(b, "id", "") == "TypedDict" for b in n.bases)
        },
        constants=[n.target.id for n in body if isinstance(n, ast.AnnAssign)],
    )


STUB = _read_stub()
_PLAIN = {"float": float, "int": int, "str": str, "bool": bool, "bytes": bytes}


def stub_keys(typed_dict):
    """The keys of one of the stub's result TypedDicts, in the order the module fills them."""
    return [f.target.id for f in STUB.typed_dicts[typed_dict]]


def _not_required(annotation):
    return isinstance(annotation, ast.Subscript) and getattr(annotation.value, "id", "") == "NotRequired"


def conforms(value, annotation, where="result"):
    """Fails, naming the path, where ``value`` is not what the stub's ``annotation`` (a TypedDict's
    name or an annotation node) says: the keys in order and every value's exact type."""
    if isinstance(annotation, str):
        annotation = ast.Name(annotation)
    if isinstance(annotation, ast.Constant) and annotation.value is None:
        assert value is None, where
    elif isinstance(annotation, ast.Name) and annotation.id in _PLAIN:
        assert type(value) is _PLAIN[annotation.id], f"{where}: {type(value).__name__}, not {annotation.id}"
    elif isinstance(annotation, ast.Name):
        # A NotRequired key may be left out; the others come in the stub's order.
        fields = [f for f in STUB.typed_dicts[annotation.id] if f.target.id in value or not _not_required(f.annotation)]
        assert type(value) is dict and list(value) == [f.target.id for f in fields], f"{where}: not a {annotation.id}"
        for f in fields:
            inner = f.annotation.slice if _not_required(f.annotation) else f.annotation
            conforms(value[f.target.id], inner, f"{where}[{f.target.id!r}]")
    else:
        kind, inner = annotation.value.id, annotation.slice
        if kind == "Optional":
            if value is not None:
                conforms(value, inner, where)
        elif kind == "list":
            assert type(value) is list, where
            for i, item in enumerate(value):
                conforms(item, inner, f"{where}[{i}]")
        elif kind == "tuple" and isinstance(inner.elts[-1], ast.Constant) and inner.elts[-1].value is Ellipsis:
            assert type(value) is tuple, where
            for i, item in enumerate(value):
                conforms(item, inner.elts[0], f"{where}[{i}]")
        elif kind == "tuple":
            assert type(value) is tuple and len(value) == len(inner.elts), where
            for i, (item, a) in enumerate(zip(value, inner.elts)):
                conforms(item, a, f"{where}[{i}]")
        elif kind == "Literal":
            allowed = [e.value for e in (inner.elts if isinstance(inner, ast.Tuple) else [inner])]
            assert type(value) is str and value in allowed, f"{where}: {value!r}, not one of {allowed}"
        else:
            raise AssertionError(f"{where}: no check for {ast.unparse(annotation)}")
