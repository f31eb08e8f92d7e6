"""Festival definitions a caller gets wrong: a missing key, a value of the wrong type, a list or an
item of the wrong kind, values outside the tables, and every item read before any is resolved."""

import pytest

from conftest import tithi_def
from test_festival import TITHI, festivals

GOOD = dict(id="g", name="G", rule="sankranti", sankranti_index=0)


@pytest.mark.parametrize("missing", ["id", "name", "rule"])
def test_missing_required_key_is_a_key_error(missing):
    item = {k: v for k, v in GOOD.items() if k != missing}
    with pytest.raises(KeyError) as info:
        festivals([GOOD, item], 2025)
    assert info.value.args == (missing,)


@pytest.mark.parametrize(
    "key,value,error,message",
    [
        ("id", 7, TypeError, "'int' object cannot be converted to 'PyString'"),
        ("name", None, TypeError, "'NoneType' object cannot be converted to 'PyString'"),
        ("rule", b"sankranti", TypeError, "'bytes' object cannot be converted to 'PyString'"),
        ("priority", 1, TypeError, "'int' object cannot be converted to 'PyString'"),
        ("kaala", ["pradosha"], TypeError, "'list' object cannot be converted to 'PyString'"),
        ("adhika_maasa", 2.0, TypeError, "'float' object cannot be converted to 'PyString'"),
        ("sankranti_index", "0", TypeError, "'str' object cannot be interpreted as an integer"),
        ("nakshatra", -1, OverflowError, "out of range integral type conversion attempted"),
        ("sankranti_index", 2**32, OverflowError, "out of range integral type conversion attempted"),
        ("avoid_bhadra", "yes", TypeError, "'str' object cannot be converted to 'PyBool'"),
        ("in_solar_month", 1, TypeError, "'int' object cannot be converted to 'PyBool'"),
        ("day_offset", "1", TypeError, "'str' object cannot be interpreted as an integer"),
        ("day_offset", 32, ValueError, "festival 'g': day_offset must be in -31..31, not 32"),
        ("weekday_before", 7, ValueError, "festival 'g': weekday_before must be 0 (Sunday) .. 6, not 7"),
        ("star_yoga", 28, ValueError, "festival 'g': star_yoga must be a nakshatra 1..27, not 28"),
        ("joined_with_previous", 1, TypeError, "'int' object cannot be converted to 'PyBool'"),
        (
            "solar_calendar",
            "tamizh",
            ValueError,
            "festival 'g': solar_calendar must be 'tamil', 'malayalam', 'bengali' or 'odia', not 'tamizh'",
        ),
    ],
)
def test_badly_typed_values(key, value, error, message):
    with pytest.raises(error) as info:
        festivals([dict(GOOD, **{key: value})], 2025)
    assert type(info.value) is error
    assert str(info.value) == message


def test_list_and_items_must_have_the_right_types():
    with pytest.raises(TypeError) as info:
        festivals([GOOD, ("id", "x")], 2025)
    assert str(info.value) == "'tuple' object cannot be converted to 'PyDict'"
    with pytest.raises(TypeError) as info:
        festivals((GOOD,), 2025)
    assert str(info.value) == "argument 'festival_defs': 'tuple' object cannot be converted to 'PyList'"
    with pytest.raises(TypeError) as info:
        festivals([GOOD], 2025, calendar_system=1)
    assert str(info.value) == "argument 'calendar_system': 'int' object cannot be converted to 'PyString'"


@pytest.mark.parametrize(
    "item,message",
    [
        (tithi_def("diwali", 13, 30), "festival 'diwali': lunar_month 13 is outside 1..12"),
        (dict(id="x", name="X", rule=TITHI, tithi=4), "festival 'x': lunar_month 0 is outside 1..12"),
        (tithi_def("y", "6", 4), "festival 'y': lunar_month '6' is not a whole number in 1..12"),
        (tithi_def("z", 6, 31), "festival 'z': tithi 31 is outside 1..30"),
    ],
)
def test_definitions_outside_the_tables_are_internal_failures(item, message):
    with pytest.raises(BaseException) as info:
        festivals([GOOD, item, tithi_def("later", 14, 31)], 2025)
    assert type(info.value).__name__ == "PanicException"
    assert not isinstance(info.value, Exception)
    assert str(info.value) == message


def test_every_item_is_read_before_any_is_resolved():
    with pytest.raises(KeyError):
        festivals([tithi_def("bad_month", 13, 4), dict(name="no id", rule=TITHI)], 2025)
