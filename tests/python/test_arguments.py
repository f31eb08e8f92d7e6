"""Argument matching and conversion: what a wrong call raises, exactly."""

import pytest

import almarind._core as core
from conftest import NEW_DELHI as D


class Index:
    def __init__(self, v):
        self.v = v

    def __index__(self):
        return self.v


class Real:
    def __float__(self):
        return 2451545.25


class BadFloat:
    def __float__(self):
        raise ZeroDivisionError("no float here")


WRONG_CALLS = [
    # (call, exception type, exact message or None to check a prefix)
    (lambda: core.py_ayanamsa(1.0, 2.0), TypeError, "py_ayanamsa() takes 1 positional arguments but 2 were given"),
    (lambda: core.py_init(None, None), TypeError, "py_init() takes from 0 to 1 positional arguments but 2 were given"),
    (
        lambda: core.py_compute_lunar_months(2024, "amant", 3),
        TypeError,
        "py_compute_lunar_months() takes from 1 to 2 positional arguments but 3 were given",
    ),
    (lambda: core.py_ayanamsa(), TypeError, "py_ayanamsa() missing 1 required positional argument: 'jd'"),
    (
        lambda: core.py_planet_speed(),
        TypeError,
        "py_planet_speed() missing 2 required positional arguments: 'jd' and 'planet_id'",
    ),
    (
        lambda: core.py_datetime_to_jd(2000),
        TypeError,
        "py_datetime_to_jd() missing 5 required positional arguments: 'month', 'day', 'hour', 'min', and 'sec'",
    ),
    (
        lambda: core.py_datetime_to_jd(2000, 1, 1, sec=0.0),
        TypeError,
        "py_datetime_to_jd() missing 2 required positional arguments: 'hour' and 'min'",
    ),
    (lambda: core.py_ayanamsa(jd=1.0, when=2.0), TypeError, "py_ayanamsa() got an unexpected keyword argument 'when'"),
    (lambda: core.py_ayanamsa(1.0, jd=2.0), TypeError, "py_ayanamsa() got multiple values for argument 'jd'"),
    (lambda: core.py_ayanamsa("2451545"), TypeError, "argument 'jd': must be real number, not str"),
    (
        lambda: core.py_datetime_to_jd(2024.0, 1, 1, 0, 0, 0.0),
        TypeError,
        "argument 'year': 'float' object cannot be interpreted as an integer",
    ),
    (
        lambda: core.py_datetime_to_jd(2024, 1, 1, 0, 1.5, 0.0),
        TypeError,
        "argument 'min': 'float' object cannot be interpreted as an integer",
    ),
    (
        lambda: core.py_datetime_to_jd(2024, -1, 1, 0, 0, 0.0),
        OverflowError,
        "out of range integral type conversion attempted",
    ),
    (
        lambda: core.py_datetime_to_jd(2024, 2**32, 1, 0, 0, 0.0),
        OverflowError,
        "out of range integral type conversion attempted",
    ),
    (
        lambda: core.py_datetime_to_jd(2**31, 1, 1, 0, 0, 0.0),
        OverflowError,
        "out of range integral type conversion attempted",
    ),
    (
        lambda: core.py_datetime_to_jd(-(2**31) - 1, 1, 1, 0, 0, 0.0),
        OverflowError,
        "out of range integral type conversion attempted",
    ),
    (lambda: core.py_datetime_to_jd(2**70, 1, 1, 0, 0, 0.0), OverflowError, None),
    (lambda: core.py_ayanamsa(10**400), OverflowError, None),
    (
        lambda: core.py_era_year(2024, 57, 1),
        TypeError,
        "argument 'new_year_passed': 'int' object cannot be converted to 'PyBool'",
    ),
    (
        lambda: core.py_era_year(2024, 57, None),
        TypeError,
        "argument 'new_year_passed': 'NoneType' object cannot be converted to 'PyBool'",
    ),
    (
        lambda: core.py_compute_lunar_months(2024, None),
        TypeError,
        "argument 'system': 'NoneType' object cannot be converted to 'PyString'",
    ),
    (
        lambda: core.py_compute_lunar_months(2024, b"amant"),
        TypeError,
        "argument 'system': 'bytes' object cannot be converted to 'PyString'",
    ),
    (lambda: core.py_init(5), TypeError, "argument 'ephe_path': 'int' object cannot be converted to 'PyString'"),
    (
        lambda: core.py_compute_festivals({}, 2024, *D),
        TypeError,
        "argument 'festival_defs': 'dict' object cannot be converted to 'PyList'",
    ),
    (
        lambda: core.py_compute_festivals((), 2024, *D),
        TypeError,
        "argument 'festival_defs': 'tuple' object cannot be converted to 'PyList'",
    ),
    (
        lambda: core.py_compute_ekadashis(None, 2024, *D),
        TypeError,
        "argument 'ekadashi_defs': 'NoneType' object cannot be converted to 'PyList'",
    ),
    (
        lambda: core.py_compute_festivals([], 2024, *D, calendar_system=1),
        TypeError,
        "argument 'calendar_system': 'int' object cannot be converted to 'PyString'",
    ),
    (lambda: core.py_compute_shraddha_timeline(2020, 1, 1, *D, -1, 1, 1), OverflowError, None),
    (
        lambda: core.py_compute_shraddha_timeline(2020, 1, 1, *D, 1.0, 1, 1),
        TypeError,
        "argument 'monthly_count': 'float' object cannot be interpreted as an integer",
    ),
    (lambda: core.py_ayanamsa(BadFloat()), ZeroDivisionError, "no float here"),
]


@pytest.mark.parametrize("call,exc,message", WRONG_CALLS, ids=range(len(WRONG_CALLS)))
def test_wrong_calls(call, exc, message):
    with pytest.raises(BaseException) as info:
        call()
    assert type(info.value) is exc
    if message is not None:
        assert str(info.value) == message


def test_lone_surrogate_raises_unicode_error_without_parameter_name():
    with pytest.raises(UnicodeEncodeError):
        core.py_compute_lunar_months(2024, "am\udc80ant")
    with pytest.raises(UnicodeEncodeError):
        core.py_init("/tmp/\udc80")


def test_conversion_stops_at_the_first_failing_argument():
    # year fails first even though month is also wrong
    with pytest.raises(TypeError, match="^argument 'year'"):
        core.py_datetime_to_jd("x", -1, 1, 0, 0, 0.0)
    # matching errors come before any conversion
    with pytest.raises(TypeError, match="unexpected keyword"):
        core.py_datetime_to_jd("x", 1, 1, 0, 0, 0.0, seconds=1)


def test_renamed_type_error_keeps_the_inner_cause():
    class Failing:
        def __float__(self):
            try:
                raise KeyError("inner")
            except KeyError as e:
                raise TypeError("outer") from e

    with pytest.raises(TypeError) as info:
        core.py_ayanamsa(Failing())
    assert str(info.value) == "argument 'jd': outer"
    assert isinstance(info.value.__cause__, KeyError)


def test_type_error_subclass_passes_unchanged():
    class MyTypeError(TypeError):
        pass

    class Failing:
        def __float__(self):
            raise MyTypeError("mine")

    with pytest.raises(MyTypeError) as info:
        core.py_ayanamsa(Failing())
    assert str(info.value) == "mine"


ACCEPTED = [
    # numbers convert as a Python caller expects
    (lambda: core.py_ayanamsa(2451545), lambda: core.py_ayanamsa(2451545.0)),
    (lambda: core.py_ayanamsa(Real()), lambda: core.py_ayanamsa(2451545.25)),
    (lambda: core.py_ayanamsa(Index(2451545)), lambda: core.py_ayanamsa(2451545.0)),
    (lambda: core.py_ayanamsa(jd=2451545.0), lambda: core.py_ayanamsa(2451545.0)),
    (lambda: core.py_datetime_to_jd(True, 1, 1, 0, 0, 0.0), lambda: core.py_datetime_to_jd(1, 1, 1, 0, 0, 0.0)),
    (
        lambda: core.py_datetime_to_jd(Index(2024), Index(2), 29, 12, 0, 0),
        lambda: core.py_datetime_to_jd(2024, 2, 29, 12, 0, 0.0),
    ),
    (
        lambda: core.py_datetime_to_jd(sec=30.0, min=15, hour=6, day=14, month=4, year=2024),
        lambda: core.py_datetime_to_jd(2024, 4, 14, 6, 15, 30.0),
    ),
    (
        lambda: core.py_datetime_to_jd(2024, 4294967295, 1, 0, 0, 0.0),
        lambda: core.py_datetime_to_jd(2024, 4294967295, 1, 0, 0, 0.0),
    ),
    (lambda: core.py_planet_speed(planet_id=1, jd=2451545.0), lambda: core.py_planet_speed(2451545.0, 1)),
    (
        lambda: core.py_era_year(new_year_passed=False, offset=-78, gregorian_year=2024),
        lambda: core.py_era_year(2024, -78, False),
    ),
]


@pytest.mark.parametrize("call,expected", ACCEPTED, ids=range(len(ACCEPTED)))
def test_accepted_forms_equal_the_plain_call(call, expected):
    assert call() == expected()


def test_numpy_bool_is_recognised_by_module_and_name():
    # A stand-in with numpy's module and type name: accepted through its truth value.
    bool_ = type("bool_", (), {"__bool__": lambda self: self.v, "__module__": "numpy"})
    t, f = bool_(), bool_()
    t.v, f.v = True, False
    assert core.py_era_year(2024, -78, t) == 1946
    assert core.py_era_year(2024, -78, f) == 1945
    other = type("bool_", (), {"__module__": "notnumpy"})()
    with pytest.raises(TypeError, match="'bool_' object cannot be converted to 'PyBool'"):
        core.py_era_year(2024, -78, other)


def test_str_subclass_is_accepted():
    class S(str):
        def lower(self):
            return "amant"

    # full lower-casing is str's own, not the subclass override
    assert core.py_compute_lunar_months(2024, S("PURNIMANT")) == core.py_compute_lunar_months(2024, "purnimant")


def test_a_zone_table_emptied_while_it_is_read_is_refused_not_read_again():
    # The typed days read the table once with the other arguments: a number whose conversion
    # empties it leaves an error, never a read past the list's end.
    import almarind

    table: list = []

    class Emptying:
        def __float__(self):
            table.clear()
            return 2460000.5

    table.append((Emptying(), 19800))
    place = almarind.NEW_DELHI
    with pytest.raises(ValueError, match="^transitions: the table was emptied while it was read$"):
        core._typed_days(
            2025,
            1,
            1,
            2025,
            1,
            1,
            place.latitude,
            place.longitude,
            place.altitude,
            table,
            False,
            "lahiri",
            place.zone,
            place,
            2460010.5,
        )
