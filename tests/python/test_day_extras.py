"""All the day extras of a date range in one call: each day equals the single-day functions."""

import datetime as dt

import pytest

import almarind._core as core
from conftest import NEW_DELHI, SAN_FRANCISCO, SYDNEY


@pytest.mark.parametrize("place", [NEW_DELHI, SYDNEY, SAN_FRANCISCO], ids=["new_delhi", "sydney", "san_francisco"])
def test_a_range_equals_the_single_days(place):
    start = dt.date(2025, 3, 25)
    got = core.day_extras(2025, 3, 25, 2025, 4, 20, *place)
    assert len(got) == 27
    for i, e in enumerate(got):
        d = start + dt.timedelta(days=i)
        args = (d.year, d.month, d.day, *place)
        assert (e["year"], e["month"], e["day"]) == (d.year, d.month, d.day)
        assert e["moon"] == core.moon_day(*args)
        assert e["sun"] == core.sun_sign(*args)
        assert e["samvat"] == core.samvat(*args)
        for cal in ("tamil", "malayalam", "bengali"):
            assert e[cal] == core.solar_date(cal, *args)
        assert e["periods"] == core.day_periods(*args)


def test_an_empty_range_and_the_checks_name_the_date():
    assert core.day_extras(2025, 1, 2, 2025, 1, 1, *NEW_DELHI) == []
    with pytest.raises(ValueError) as e:
        core.day_extras(2025, 1, 1, 2025, 2, 30, *NEW_DELHI)
    assert str(e.value) == "end_day must be between 1 and 28, got 30"
    with pytest.raises(ValueError) as e:
        core.day_extras(2025, 0, 1, 2025, 2, 1, *NEW_DELHI)
    assert str(e.value) == "start_month must be between 1 and 12, got 0"
