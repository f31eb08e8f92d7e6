"""The module object: function table, documentation, constants, initialisation."""

import importlib
import os
import subprocess
import sys
import textwrap

import pytest

import almarind
import almarind._core as core

FUNCTIONS = [
    ("py_init", "(ephe_path=None)", None),
    ("py_close", "()", None),
    ("py_datetime_to_jd", "(year, month, day, hour, min, sec)",
     "Convert (year, month, day, hour, min, sec) to Julian Day."),
    ("py_jd_to_datetime", "(jd)", "Convert Julian Day to (year, month, day, hour, min, sec, microsec)."),
    ("py_tropical_longitude", "(jd, planet_id)", None),
    ("py_sidereal_longitude", "(jd, planet_id)", None),
    ("py_ayanamsa", "(jd)", None),
    ("py_planet_speed", "(jd, planet_id)", None),
    ("py_sunrise_jd", "(jd_start, lat, lng, alt)", "Compute sunrise JD. `jd_start` = local midnight JD."),
    ("py_sunset_jd", "(jd_noon, lat, lng, alt)", "Compute sunset JD. `jd_noon` = local noon JD."),
    ("py_compute_sun_data", "(year, month, day, lat, lng, alt, utc_offset_seconds)",
     "Compute sun data: {sunrise_jd, sunset_jd, day_duration_hours}."),
    ("py_compute_almarind", "(year, month, day, lat, lng, alt, utc_offset_seconds, weekday)",
     "Compute complete Almarind. Returns a dict with all 5 elements.\n\n"
     "`weekday`: 0=Sunday, 6=Saturday (Hindu convention).\n"
     "`utc_offset_seconds`: timezone offset (e.g. 19800 for IST)."),
    ("py_compute_muhurat", "(weekday, sunrise_jd, day_duration_hours)",
     "Compute muhurat windows (Rahu Kalam, Yama Gandam, Gulika, Abhijit).\nReturns a dict with all 4 windows.\n\n"
     "Yama Gandam from the almanac's own weekday table (on Friday and Saturday it\n"
     "coincides with Gulika); day_windows gives the published table."),
    ("py_compute_choghadiya", "(weekday, sunrise_jd, sunset_jd, day_duration_hours)",
     "Compute Choghadiya windows (8 day + 8 night = 16 total).\nReturns a list of dicts.\n\n"
     "The night walks the day's order from the almanac's own first period; choghadiya\n"
     "gives the published night table."),
    ("py_compute_sankrantis", "(year)", "Compute all 12 Sankrantis for a year. Returns list of dicts."),
    ("py_compute_lunar_months", '(year, system="amant")',
     'Compute lunar months for a year. `system`: "amant" or "purnimant".'),
    ("py_compute_festivals", "(festival_defs, year, lat, lng, alt, utc_offset, calendar_system=None)",
     "Compute festival dates from definitions (passed as list of dicts from YAML).\n"
     "Each dict: {id, name, rule, lunar_month, tithi, sankranti_index}."),
    ("py_compute_ekadashis", "(ekadashi_defs, year, lat, lng, alt, utc_offset)",
     "Compute Ekadashis from definitions (passed as list of dicts from YAML).\n"
     "Each dict: {month, shukla_name, krishna_name}."),
    ("py_compute_vrat_dates", "(year, lat, lng, alt, utc_offset)", "Compute Vrat (fasting) dates for a year."),
    ("py_compute_batch_year", "(year, lat, lng, alt, utc_offset)",
     "Compute almarind for every day of a year. Returns list of dicts."),
    ("py_compute_batch_range",
     "(start_year, start_month, start_day, end_year, end_month, end_day, lat, lng, alt, utc_offset)",
     "Compute almarind for a date range. Returns list of dicts."),
    ("py_era_year", "(gregorian_year, offset, new_year_passed)", "Compute era year from Gregorian year + offset."),
    ("py_jovian_cycle_index", "(gregorian_year, epoch_year)", "Compute 60-year Jovian cycle index (0-59)."),
    ("py_compute_shraddha",
     "(death_year, death_month, death_day, target_year, lat, lng, alt, utc_offset)",
     "Compute Shraddha (death anniversary) date."),
    ("py_compute_shraddha_timeline",
     "(death_year, death_month, death_day, lat, lng, alt, utc_offset, monthly_count, annual_years, "
     "pitru_paksha_years)",
     "Compute complete Shraddha timeline (monthly, annual, pitru paksha) in one call."),
    ("day_windows", "(weekday, sunrise_jd, day_duration_hours)",
     "Rahu Kalam, Yama Gandam, Gulika Kalam and Abhijit Muhurat of a day, as printed almanacs give\n"
     "them: Yama Gandam in the eighths 5, 4, 3, 2, 1, 7, 6 of the daytime from Sunday to Saturday.\n"
     "Same keys as py_compute_muhurat."),
    ("choghadiya", "(weekday, sunrise_jd, sunset_jd, day_duration_hours)",
     "The 8 day and 8 night choghadiya periods as printed almanacs give them: the night starts\n"
     "Sunday..Saturday with Shubh, Char, Kaal, Udveg, Amrit, Rog, Labh and each next period is five\n"
     "names on in the day's order (Shubh, Amrit, Char, ...). Same form as py_compute_choghadiya."),
    ("moon_day", "(year, month, day, lat, lng, alt, utc_offset_seconds)",
     "Moonrise and moonset of the local date (centre of the disc, no refraction; None when\n"
     "there is none before the next local midnight) and the Moon's sidereal rasi at sunrise."),
    ("sun_sign", "(year, month, day, lat, lng, alt, utc_offset_seconds)",
     "The Sun's sidereal rasi at sunrise, the ayana and the ritu of the local date."),
    ("samvat", "(year, month, day, lat, lng, alt, utc_offset_seconds)",
     "Vikram samvat and Shaka years (Chaitradi) and the samvatsara of the local date."),
    ("solar_date", "(calendar, year, month, day, lat, lng, alt, utc_offset_seconds)",
     "The Tamil, Malayalam or Bengali solar date of the local date."),
    ("day_periods", "(year, month, day, lat, lng, alt, utc_offset_seconds)",
     "Brahma muhurta, durmuhurtam, varjyam, amrit kalam, pradosha and the 24 horas."),
    ("eclipses", "(year, lat, lng, alt)",
     "The solar and lunar eclipses of a year, their visibility at the place and the sutak."),
    ("day_extras",
     "(start_year, start_month, start_day, end_year, end_month, end_day, lat, lng, alt, utc_offset_seconds)",
     "Every day extra for each day of a date range, in one call."),
]

CONSTANTS = [
    ("PLANET_SUN", 0), ("PLANET_MOON", 1), ("PLANET_MERCURY", 2), ("PLANET_VENUS", 3),
    ("PLANET_MARS", 4), ("PLANET_JUPITER", 5), ("PLANET_SATURN", 6), ("PLANET_RAHU", 10),
    ("PLANET_KETU", -1),
]


def test_all_lists_functions_then_constants_in_registration_order():
    assert core.__all__ == [n for n, _, _ in FUNCTIONS] + [n for n, _ in CONSTANTS]
    assert almarind.__all__[:len(core.__all__)] == core.__all__


@pytest.mark.parametrize("name,signature,doc", FUNCTIONS, ids=[f[0] for f in FUNCTIONS])
def test_function_documentation_and_signature(name, signature, doc):
    fn = getattr(core, name)
    assert fn.__text_signature__ == signature
    assert fn.__doc__ == doc
    assert fn.__module__ == "almarind._core"
    # The package's solar_date and eclipses are the typed ones, on a date or year and a Place.
    assert getattr(almarind, name) is fn or name in ("solar_date", "eclipses")


def test_constants():
    for name, value in CONSTANTS:
        assert type(getattr(core, name)) is int and getattr(core, name) == value
    assert not hasattr(core, "PLANET_URANUS")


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


def test_type_stubs_describe_every_function_with_its_parameters():
    import ast
    import inspect
    import pathlib

    stub = pathlib.Path(core.__file__).with_name("_core.pyi")
    tree = ast.parse(stub.read_text())
    defs = {n.name: n for n in tree.body if isinstance(n, ast.FunctionDef)}
    names = {t.id for n in tree.body if isinstance(n, ast.AnnAssign) for t in [n.target]}
    for name, _, _ in FUNCTIONS:
        params = [a.arg for a in defs[name].args.args]
        assert params == list(inspect.signature(getattr(core, name)).parameters), name
    assert {n for n, _ in CONSTANTS} <= names
    assert "PanicException" in {n.name for n in tree.body if isinstance(n, ast.ClassDef)}
