"""The module object: its functions as the stub states them, documentation, constants,
initialisation, and real results against the stub's result types."""

import ast
import importlib
import importlib.util
import inspect
import os
import pathlib
import re
import subprocess
import sys
import textwrap
from datetime import date

import pytest

import almarind
import almarind._core as core
from almarind.observance.catalogue import load_catalogue
from almarind.observances import engine_query
from almarind.place.zones import transitions_for_dates
from conftest import NEW_DELHI, STUB, conforms

# Body numbers of the Swiss Ephemeris (Rahu its mean node); Ketu, opposite, is the module's own -1.
CONSTANTS = [
    ("PLANET_SUN", 0),
    ("PLANET_MOON", 1),
    ("PLANET_MERCURY", 2),
    ("PLANET_VENUS", 3),
    ("PLANET_MARS", 4),
    ("PLANET_JUPITER", 5),
    ("PLANET_SATURN", 6),
    ("PLANET_RAHU", 10),
    ("PLANET_KETU", -1),
]


def test_all_lists_the_published_functions_then_constants_in_registration_order():
    published = [n for n in STUB.functions if n.startswith("py_")]
    assert len(published) == 25
    assert core.__all__ == STUB.all == published + [n for n, _ in CONSTANTS]
    assert STUB.constants == [n for n, _ in CONSTANTS]
    assert list(STUB.functions)[:25] == published  # registered first, in this order
    # The package's own entry points are attributes of the module, not listed by it.
    private = [n for n in STUB.functions if n not in published]
    assert private and all(callable(getattr(core, n)) for n in private)
    star: dict[str, object] = {}
    exec("from almarind._core import *", star)
    assert sorted(n for n in star if n != "__builtins__") == sorted(core.__all__)
    assert almarind.__all__[: len(core.__all__)] == core.__all__


def test_package_binds_every_name_it_exports_and_the_native_ones_are_the_modules():
    missing = [n for n in almarind.__all__ if not hasattr(almarind, n)]
    assert missing == []
    assert all(getattr(almarind, n) is getattr(core, n) for n in core.__all__)
    for typed in ("days", "eclipses", "solar_date"):  # typed ones of names the engine also has
        assert getattr(almarind, typed).__module__.startswith("almarind.")


def test_private_native_names_read_from_the_package_are_deprecated():
    with pytest.warns(DeprecationWarning, match=r"almarind\.festivals .*observances"):
        assert almarind.festivals is core.festivals  # type: ignore[attr-defined]
    with pytest.raises(AttributeError, match="no attribute 'no_such_name'"):
        almarind.no_such_name  # type: ignore[attr-defined]  # noqa: B018


@pytest.mark.parametrize("name", list(STUB.functions))
def test_stub_states_each_function_as_the_module_describes_it(name):
    # The module's text signatures come from its one description of each function.
    fn = getattr(core, name)
    runtime = list(inspect.signature(fn).parameters.values())
    args = STUB.functions[name].args
    required = len(args.args) - len(args.defaults)
    assert [(p.name, p.default) for p in runtime] == [
        (a.arg, ast.literal_eval(args.defaults[i - required]) if i >= required else inspect.Parameter.empty)
        for i, a in enumerate(args.args)
    ]
    assert all(p.kind is inspect.Parameter.POSITIONAL_OR_KEYWORD for p in runtime)
    assert fn.__module__ == "almarind._core"


def _stub_tool():
    path = pathlib.Path(__file__).resolve().parents[2] / "tools" / "core_stub.py"
    found = importlib.util.spec_from_file_location("core_stub", path)
    tool = importlib.util.module_from_spec(found)
    found.loader.exec_module(tool)
    return tool


def test_the_stub_names_every_result_dictionary_of_its_record_stubs():
    # A caller names a result type from almarind._core (``from almarind._core import FiveLimbs``):
    # every TypedDict the record stubs declare is imported by the module's stub.
    assert STUB.records and [n for n in STUB.records if n not in STUB.imported] == []
    assert set(STUB.records) == set(STUB.typed_dicts)


def test_the_committed_stub_declares_the_functions_as_the_module_does():
    # The stub's functions are written from the module's own table (python tools/core_stub.py):
    # a parameter, a default or a result type changed in one and not the other fails here.
    tool = _stub_tool()
    committed = tool.STUB.read_text()
    assert tool.written(committed) == committed, "run python tools/core_stub.py"
    declared = [name for name, *_ in core._declarations()]
    assert declared == list(STUB.functions) and declared[:25] == core.__all__[:25]
    # A type changed in the table shows in the rendering.
    changed = [(n, p, "list[float]" if n == "py_compute_sankrantis" else r, d) for n, p, r, d in core._declarations()]
    tool.core = type("Changed", (), {"_declarations": staticmethod(lambda: changed)})
    assert tool.written(
        committed
    ) != committed and "def py_compute_sankrantis(year: int) -> list[float]: ..." in tool.written(committed)


@pytest.mark.parametrize("name", list(STUB.functions))
def test_docstrings_name_real_parameters_and_functions(name):
    fn = getattr(core, name)
    doc = fn.__doc__
    if doc is None:
        return
    assert doc.strip() == doc and "\n--\n" not in doc and not doc.startswith(name)
    params = set(inspect.signature(fn).parameters)
    assert set(re.findall(r"`(\w+)`", doc)) <= params
    mentioned = set(re.findall(r"\b(py_\w+|day_windows|choghadiya)\b", doc))
    assert all(callable(getattr(core, m, None)) for m in mentioned), mentioned


def test_left_out_arguments_take_the_defaults_the_signature_shows():
    assert core.py_init() is None and core.py_init(None) is None
    assert core.py_compute_lunar_months(2024) == core.py_compute_lunar_months(2024, "amant")
    defs = [{"id": "holi", "name": "Holi", "rule": "tithi_at_sunrise", "lunar_month": 12, "tithi": 15}]
    place = (28.6139, 77.2090, 216.0, 19800)
    assert core.py_compute_festivals(defs, 2024, *place) == core.py_compute_festivals(
        defs, 2024, *place, calendar_system=None
    )


def test_constants():
    for name, value in CONSTANTS:
        assert type(getattr(core, name)) is int and getattr(core, name) == value
    assert not hasattr(core, "PLANET_URANUS")


# ---- the stub's result types against real results --------------------------------------------

D = NEW_DELHI
FESTIVALS = load_catalogue().festival_definitions()
# Houston under America/Chicago's civil time from 2019 to 2025 (the zone-table functions).
H = (29.7604, -95.3698, 0.0)
CHICAGO = transitions_for_dates(date(2019, 1, 1), date(2025, 12, 31), "America/Chicago")
# One call of each function that returns a result (2024 has a total solar eclipse and an adhika month).
SAMPLES = {
    "py_datetime_to_jd": (2024, 4, 14, 6, 0, 0.0),
    "py_jd_to_datetime": (2460415.0,),
    "py_tropical_longitude": (2460415.0, 1),
    "py_sidereal_longitude": (2460415.0, 0),
    "py_ayanamsa": (2460415.0,),
    "py_planet_speed": (2460415.0, 1),
    "py_sunrise_jd": (2460414.27, *D[:3]),
    "py_sunset_jd": (2460414.77, *D[:3]),
    "py_compute_sun_data": (2024, 4, 14, *D),
    "py_compute_almarind": (2024, 4, 14, *D, 0),
    "py_compute_muhurat": (0, 2460414.52, 12.5),
    "py_compute_choghadiya": (0, 2460414.52, 2460415.04, 12.5),
    "py_compute_sankrantis": (2024,),
    "py_compute_lunar_months": (2023, "purnimant"),
    "py_compute_festivals": (FESTIVALS, 2024, *D),
    "py_compute_ekadashis": ([{"month": 1, "shukla_name": "Kamada", "krishna_name": "Varuthini"}], 2024, *D),
    "py_compute_vrat_dates": (2024, *D),
    "py_compute_batch_year": (2024, *D),
    "py_compute_batch_range": (2024, 1, 1, 2024, 1, 3, *D),
    "py_era_year": (2024, 57, True),
    "py_jovian_cycle_index": (2024, 1987),
    "py_compute_shraddha": (2020, 3, 15, 2024, *D),
    "py_compute_shraddha_timeline": (2020, 3, 15, *D, 2, 2, 2),
    "day_windows": (0, 2460414.52, 12.5),
    "choghadiya": (0, 2460414.52, 2460415.04, 12.5),
    "moon_day": (2024, 4, 14, *D),
    "sun_sign": (2024, 4, 14, *D),
    "samvat": (2024, 4, 14, *D),
    "solar_date": ("bengali", 2024, 4, 14, *D),
    "day_periods": (2024, 4, 14, *D),
    "eclipses": (2024, 40.7128, -74.0060, 0.0),
    "day_extras": (2024, 4, 14, 2024, 4, 15, *D),
    "festivals": (FESTIVALS, 2024, *H, CHICAGO),
    "ekadashis": ([{"month": 1, "shukla_name": "Kamada", "krishna_name": "Varuthini"}], 2024, *H, CHICAGO),
    "vrats": (2024, *H, CHICAGO),
    "parana": (2025, 6, 21, 26, False, *H, CHICAGO),
    "ekadashi_fasts": (2025, 6, 6, 11, *H, CHICAGO),
    "shraddha": (2020, 3, 15, 2024, *H, CHICAGO),
    "shraddha_timeline": (2020, 3, 15, *H, CHICAGO, 2, 2, 2),
    "sun_data": (2024, 4, 14, *H, CHICAGO),
    "days": (2024, 4, 14, 2024, 4, 15, *D[:3], [(2460413.0, D[3])]),
    "day_columns": (*D[:3], 738990, 3, [(2460413.5, 19800)], 15, [(2024, [], [], [])]),
    "name_tables": (),
    "observances": (
        *engine_query(load_catalogue().select(ids=["holi", "makar_sankranti", "nirjala_ekadashi"])),
        2024,
        *H,
        CHICAGO,
    ),
}


@pytest.mark.parametrize("name", list(SAMPLES))
def test_results_have_the_stubs_keys_and_types(name):
    conforms(getattr(core, name)(*SAMPLES[name]), STUB.functions[name].returns, name)


def test_days_with_extras_have_the_stubs_keys_and_types():
    conforms(core.days(*SAMPLES["days"], extras=True), STUB.functions["days"].returns, "days")


def test_samples_reach_the_optional_parts_of_the_results():
    festivals = core.py_compute_festivals(FESTIVALS, 2024, *D)
    assert any(f["alternate"] is not None for f in festivals)
    assert any(e["at_place"] is not None and e["sutak"] is not None for e in core.eclipses(*SAMPLES["eclipses"]))
    assert set(SAMPLES) == set(STUB.functions) - {"py_init", "py_close"}


def test_module_object():
    assert core.__name__ == "almarind._core"
    assert core.__doc__ == ""


def test_repeated_initialisation_returns_the_same_module():
    first = sys.modules.pop("almarind._core")
    try:
        again = importlib.import_module("almarind._core")
        assert again is first
    finally:
        sys.modules["almarind._core"] = first


@pytest.mark.parametrize("main_first", [True, False], ids=["main-first", "sub-interpreter-first"])
def test_only_the_main_interpreter_imports(main_first):
    code = textwrap.dedent(f"""
        if {main_first}:
            import almarind._core
        try:
            import _xxsubinterpreters as interpreters
        except ImportError:
            raise SystemExit(77)
        iid = interpreters.create()
        try:
            interpreters.run_string(iid, "import almarind._core")
        except Exception as e:
            print(type(e).__name__, e)
        else:
            print("imported")
        import almarind._core
        print("main", almarind._core.py_compute_sankrantis(2025)[0]["name"])
    """)
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    if out.returncode == 77:
        pytest.skip("this interpreter cannot create sub-interpreters")
    assert out.returncode == 0, out.stderr
    assert "ImportError" in out.stdout and "sub-interpreters" in out.stdout
    assert "main Makar" in out.stdout


def test_py_close_refuses_arguments():
    with pytest.raises(TypeError):
        core.py_close(1)
    with pytest.raises(TypeError):
        core.py_close(x=1)


def test_panic_exception_is_a_base_exception_callers_can_name():
    assert issubclass(core.PanicException, BaseException)
    assert not issubclass(core.PanicException, Exception)
    assert "PanicException" not in core.__all__
    assert almarind.PanicException is core.PanicException
    bad = [{"id": "x", "name": "X", "rule": "tithi_at_sunrise", "lunar_month": 13, "tithi": 1}]
    with pytest.raises(core.PanicException, match="^festival 'x': lunar_month 13 is outside 1..12$"):
        core.py_compute_festivals(bad, 2024, 28.6, 77.2, 0.0, 19800)


@pytest.mark.skipif(bool(os.environ.get("ALMARIND_SANITIZED")), reason="the sanitizer runtimes add their own symbols")
def test_the_extension_exports_only_its_initialisation_entry():
    import shutil

    nm = shutil.which("nm")
    if nm is None:
        pytest.skip("nm is not installed")
    out = subprocess.run([nm, "-D", "--defined-only", core.__file__], capture_output=True, text=True, check=True)
    symbols = [line.split()[-1] for line in out.stdout.splitlines() if line.strip()]
    assert symbols == ["PyInit__core"]


def test_the_type_checked_example_runs():
    # tests/typing/example.py is what mypy --strict and pyright check in `make test`: it must run too.
    import importlib.util

    path = pathlib.Path(__file__).parent.parent / "typing" / "example.py"
    found = importlib.util.spec_from_file_location("typed_example", path)
    example = importlib.util.module_from_spec(found)
    found.loader.exec_module(example)
    assert "Houston" in example.package_api()[0]
    assert len(example.raw_functions()) == 22 and len(example.day_extras()) == 9
    assert len(example.zone_functions()) == 10
    assert len(example.zone_days()) == 6
    # ... and it calls every function of the module, so that the checkers see each one's types in use.
    assert [n for n in STUB.functions if f"core.{n}(" not in path.read_text()] == []
