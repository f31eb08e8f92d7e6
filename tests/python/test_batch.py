"""Day-by-day batches: a whole year or any range of civil days at one place."""

import datetime
import math

import pytest

import almarind._core as core
from conftest import NEW_DELHI, NEW_YORK, REYKJAVIK, SYDNEY, conforms

WIDTH = 360.0 / 27.0
MOVABLE = ["Bava", "Balava", "Kaulava", "Taitila", "Garaja", "Vanija", "Vishti"]
SVALBARD = (78.2232, 15.6267, 0.0, 3600)


def batch_range(start, end, place):
    lat, lng, alt, offset = place
    return core.py_compute_batch_range(*start, *end, lat, lng, alt, offset)


def weekday(d):
    return (d.weekday() + 1) % 7  # 0 = Sunday


def karana_of(h):
    """The karana of half-tithi h (0..59) with its number."""
    if h == 0:
        return 11, "Kimstughna"
    if h <= 56:
        return (h - 1) % 7 + 1, MOVABLE[(h - 1) % 7]
    return {57: (8, "Shakuni"), 58: (9, "Chatushpada"), 59: (10, "Nagava")}[h]


@pytest.fixture(scope="module")
def delhi_2024():
    return core.py_compute_batch_year(2024, *NEW_DELHI)


def test_a_leap_year_has_every_date_in_order_with_its_weekday(delhi_2024):
    assert len(delhi_2024) == 366
    first = datetime.date(2024, 1, 1)
    for i, r in enumerate(delhi_2024):
        d = first + datetime.timedelta(days=i)
        conforms(r, "BatchDay")
        assert (r["year"], r["month"], r["day"]) == (d.year, d.month, d.day)
        assert r["vara"]["number"] == weekday(d)
    assert delhi_2024[0]["vara"] == {"number": 1, "name": "Somavara", "english": "Monday"}


def test_compact_days_have_no_start_or_end(delhi_2024):
    r = delhi_2024[0]
    conforms(r, "BatchDay")
    assert not [k for limb in ("tithi", "nakshatra", "yoga", "karana") for k in r[limb] if k in ("start_jd", "end_jd")]


def test_every_day_agrees_with_the_positions_at_its_sunrise(delhi_2024):
    seen = set()
    for r in delhi_2024:
        jd = r["sun"]["sunrise_jd"]
        e = (core.py_tropical_longitude(jd, 1) - core.py_tropical_longitude(jd, 0)) % 360.0
        moon = core.py_sidereal_longitude(jd, 1)
        yoga = (core.py_sidereal_longitude(jd, 0) + moon) % 360.0
        assert r["tithi"]["number"] == int(e // 12) + 1
        assert r["nakshatra"]["number"] == int(moon // WIDTH) + 1
        assert r["nakshatra"]["pada"] == min(int((moon % WIDTH) // (WIDTH / 4)) + 1, 4)
        assert r["yoga"]["number"] == int(yoga // WIDTH) + 1
        number, name = karana_of(int(e // 6))
        assert r["karana"] == {"number": number, "name": name}
        seen.add(name)
    # Over a year the sunrise meets the fixed karanas of the new moon as well as the movable ones.
    assert seen >= set(MOVABLE) and seen & {"Shakuni", "Chatushpada", "Nagava", "Kimstughna"}


def test_other_years_have_365_days():
    days = core.py_compute_batch_year(2023, *SYDNEY)
    assert len(days) == 365
    assert (days[0]["month"], days[0]["day"]) == (1, 1)
    assert (days[-1]["month"], days[-1]["day"]) == (12, 31)


@pytest.mark.parametrize(
    "place,start,end",
    [
        (NEW_YORK, (2023, 12, 30), (2024, 1, 3)),
        (REYKJAVIK, (2024, 2, 27), (2024, 3, 1)),
        (SVALBARD, (2024, 6, 20), (2024, 6, 22)),
        (SVALBARD, (2024, 12, 20), (2024, 12, 21)),
    ],
)
def test_a_range_equals_the_single_days(place, start, end):
    lat, lng, alt, offset = place
    days = batch_range(start, end, place)
    d0, d1 = datetime.date(*start), datetime.date(*end)
    assert len(days) == (d1 - d0).days + 1
    for i, r in enumerate(days):
        d = d0 + datetime.timedelta(days=i)
        single = core.py_compute_almarind(d.year, d.month, d.day, lat, lng, alt, offset, weekday(d))
        for limb in ("tithi", "nakshatra", "yoga", "karana"):
            del single[limb]["start_jd"], single[limb]["end_jd"]
        compact = {k: v for k, v in r.items() if k not in ("year", "month", "day")}
        if math.isnan(single["sun"]["day_duration_hours"]):
            assert math.isnan(compact["sun"].pop("day_duration_hours"))
            single["sun"].pop("day_duration_hours")
        assert compact == single


@pytest.mark.parametrize(
    "start,end",
    [
        ((1899, 12, 25), (1900, 3, 2)),  # 1900 is not a leap year
        ((1999, 12, 28), (2000, 3, 2)),  # 2000 is
        ((1, 1, 1), (1, 1, 9)),
    ],
)
def test_weekdays_and_dates_agree_with_the_calendar(start, end):
    days = batch_range(start, end, NEW_DELHI)
    d0 = datetime.date(*start)
    assert len(days) == (datetime.date(*end) - d0).days + 1
    for i, r in enumerate(days):
        d = d0 + datetime.timedelta(days=i)
        assert (r["year"], r["month"], r["day"], r["vara"]["number"]) == (d.year, d.month, d.day, weekday(d))


def test_weekdays_run_on_across_year_zero():
    # Before year 1 as after it: each day one weekday on, as the Julian Day count says.
    days = batch_range((-1, 12, 27), (1, 1, 3), NEW_DELHI)
    assert [(r["year"], r["month"], r["day"]) for r in days[:6]] == [
        (-1, 12, 27),
        (-1, 12, 28),
        (-1, 12, 29),
        (-1, 12, 30),
        (-1, 12, 31),
        (0, 1, 1),
    ]
    assert len(days) == 5 + 366 + 3  # year 0 is a leap year
    for r in days:
        jd0 = core.py_datetime_to_jd(r["year"], r["month"], r["day"], 0, 0, 0.0)
        assert r["vara"]["number"] == math.floor(jd0 + 1.5) % 7


def test_single_day_empty_range_and_a_day_beyond_its_month():
    assert [(r["month"], r["day"]) for r in batch_range((2024, 5, 5), (2024, 5, 5), NEW_DELHI)] == [(5, 5)]
    assert batch_range((2024, 5, 5), (2024, 5, 4), NEW_DELHI) == []
    # 30 February does not exist: refused, never read as 2 March.
    with pytest.raises(ValueError, match="^start_day must be between 1 and 28, got 30$"):
        batch_range((2023, 2, 30), (2023, 3, 2), NEW_DELHI)
    days = batch_range((2024, 2, 29), (2024, 3, 1), NEW_DELHI)
    assert [(r["month"], r["day"]) for r in days] == [(2, 29), (3, 1)]


@pytest.mark.parametrize("month", [0, 13, 4_294_967_295])
def test_start_month_must_be_a_month(month):
    with pytest.raises(ValueError) as info:
        batch_range((2024, month, 1), (2024, 12, 31), NEW_DELHI)
    assert type(info.value) is ValueError
    assert str(info.value) == f"start_month must be between 1 and 12, got {month}"
