"""Civil time of a place: transition tables, local midnights, JD <-> aware datetime, against zoneinfo."""

import bisect
import datetime as dt
import math
import random
import zoneinfo

import pytest

import almarind._core as core
from almarind import HOUSTON, LONDON, Place
from almarind.place import zones
from almarind.place.zones import (
    datetime_to_jd,
    jd_to_datetime,
    local_midnight_jd,
    midnight_offset,
    offset_at,
    transitions,
    transitions_for_dates,
)

UTC = dt.timezone.utc
HOUR = 3600


def jd_of(*args):
    """The JD of a UT date-time, through the module's own conversion."""
    return core.py_datetime_to_jd(*args)


def place_zone(zone):
    return zone.timezone if isinstance(zone, Place) else zone


def table_offset(table, jd):
    return table[bisect.bisect_right([t for t, _ in table], jd) - 1][1]


@pytest.mark.parametrize(
    "zone,year,changes",
    [
        # (UT instant of each change, offset after it)
        ("America/Chicago", 2025, [(dt.datetime(2025, 3, 9, 8), -5 * HOUR), (dt.datetime(2025, 11, 2, 7), -6 * HOUR)]),
        ("Europe/London", 2025, [(dt.datetime(2025, 3, 30, 1), HOUR), (dt.datetime(2025, 10, 26, 1), 0)]),
        (
            "Australia/Lord_Howe",
            2025,
            [(dt.datetime(2025, 4, 5, 15), 37800), (dt.datetime(2025, 10, 4, 15, 30), 39600)],
        ),
        ("Europe/London", 2190, [(dt.datetime(2190, 3, 28, 1), HOUR), (dt.datetime(2190, 10, 31, 1), 0)]),  # far future
        # the first summer time
        ("Europe/London", 1916, [(dt.datetime(1916, 5, 21, 2), HOUR), (dt.datetime(1916, 10, 1, 2), 0)]),
        ("Pacific/Kiritimati", 2025, []),
        ("Pacific/Honolulu", 2025, []),
        ("Asia/Kathmandu", 2025, []),
    ],
)
def test_the_changes_of_a_year(zone, year, changes):
    start, end = jd_of(year, 1, 1, 0, 0, 0.0), jd_of(year + 1, 1, 1, 0, 0, 0.0)
    table = transitions(start, end, zone)
    assert table[0][0] == start
    assert [(jd_to_datetime(jd).replace(tzinfo=None, microsecond=0), off) for jd, off in table[1:]] == [
        (moment, off) for moment, off in changes
    ]
    # Each change JD is the first that zoneinfo sees in the new offset.
    tz = zoneinfo.ZoneInfo(zone)
    for jd, off in table[1:]:
        assert jd_to_datetime(jd, tz).utcoffset() == dt.timedelta(seconds=off)
        assert jd_to_datetime(math.nextafter(jd, 0), tz).utcoffset() != dt.timedelta(seconds=off)


@pytest.mark.parametrize("zone", ["America/Chicago", "Europe/London", "Pacific/Apia", "America/Santiago"])
def test_every_hour_of_a_span_has_the_offset_zoneinfo_gives(zone):
    tz = zoneinfo.ZoneInfo(zone)
    first, last = dt.date(2011, 1, 1), dt.date(2012, 12, 31)
    table = transitions_for_dates(first, last, zone, margin_days=0)
    start = local_midnight_jd(first, "UTC")
    for hour in range(0, (last - first).days * 24, 1):
        jd = start + hour / 24.0
        expected = jd_to_datetime(jd, tz).utcoffset() // dt.timedelta(seconds=1)
        assert table_offset(table, jd) == expected == offset_at(jd, zone)


@pytest.mark.parametrize("zone", ["America/Chicago", "Pacific/Apia", "Australia/Lord_Howe", "America/Santiago"])
def test_the_kept_changes_are_those_a_search_of_the_range_finds(zone):
    # A zone's changes are searched once per block of a little over a year and kept: any range's,
    # across a block's edge too, and before 1970, are those a search from the range's own start finds.
    tz = zoneinfo.ZoneInfo(zone)
    rnd = random.Random(zone)
    edge = zones._BLOCK_SECONDS * rnd.randint(-60, 100)
    ranges = [(edge - 3 * 86_400, edge + 3 * 86_400), (edge, edge + 1), (edge - 1, edge)]
    for _ in range(30):
        lo = rnd.randint(-3_000_000_000, 4_000_000_000)
        ranges.append((lo, lo + rnd.choice([1, 7 * 86_400, 400 * 86_400, 800 * 86_400])))
    for lo, last in ranges:
        assert zones._changes(tz, lo, last) == zones._scan(tz, lo, last), (lo, last)
    assert zones._block_changes.cache_info().currsize > 0


def test_the_date_line_move_of_samoa():
    # Samoa skipped 30 December 2011: -10 h until then, +14 h after.
    table = transitions_for_dates(dt.date(2011, 12, 29), dt.date(2011, 12, 31), "Pacific/Apia", margin_days=0)
    assert [off for _, off in table] == [-10 * HOUR, 14 * HOUR]
    change = jd_to_datetime(table[1][0], "Pacific/Apia")
    assert change.replace(microsecond=0) == dt.datetime(2011, 12, 31, 0, 0, tzinfo=zoneinfo.ZoneInfo("Pacific/Apia"))


@pytest.mark.parametrize(
    "day,zone,offset",
    [
        (dt.date(2025, 3, 9), HOUSTON, -6 * HOUR),  # the change comes at 02:00, after midnight
        (dt.date(2025, 3, 10), HOUSTON, -5 * HOUR),
        (dt.date(2025, 11, 2), HOUSTON, -5 * HOUR),
        (dt.date(2025, 3, 30), LONDON, 0),
        (dt.date(2025, 8, 27), "Asia/Kolkata", 19800),
        (dt.date(2025, 8, 27), "Asia/Kathmandu", 20700),
        (dt.date(2025, 8, 27), "Pacific/Kiritimati", 14 * HOUR),
        (dt.date(2025, 8, 27), "Pacific/Honolulu", -10 * HOUR),
        (dt.date(1820, 1, 1), LONDON, -75),  # local mean time before the railways
    ],
)
def test_local_midnight_finds_the_engines_sunrise(day, zone, offset):
    assert midnight_offset(day, zone) == offset
    midnight = local_midnight_jd(day, zone)
    local = dt.datetime(day.year, day.month, day.day, tzinfo=zoneinfo.ZoneInfo(place_zone(zone)))
    assert abs(jd_to_datetime(midnight, zone) - local) < dt.timedelta(microseconds=50)
    assert jd_to_datetime(midnight + 1e-6, zone).date() == day
    # Bit for bit the midnight the engine takes for that offset: the same sunrise.
    place = zone if isinstance(zone, Place) else Place(10.0, 80.0, 0.0, zone)
    sun = core.py_compute_sun_data(
        day.year, day.month, day.day, place.latitude, place.longitude, place.altitude, offset
    )
    assert core.py_sunrise_jd(midnight, place.latitude, place.longitude, place.altitude) == sun["sunrise_jd"]


def test_a_skipped_midnight_is_the_moment_of_the_change():
    # Chile moved its clocks from 00:00 to 01:00 on 8 September 2024.
    day = dt.date(2024, 9, 8)
    assert midnight_offset(day, "America/Santiago") == -4 * HOUR
    midnight = local_midnight_jd(day, "America/Santiago")
    change = transitions(midnight - 1, midnight + 1, "America/Santiago")[1][0]
    assert abs(midnight - change) < 1e-9
    assert (
        jd_to_datetime(midnight + 1.5 / 86400, "America/Santiago").isoformat(timespec="seconds")
        == "2024-09-08T01:00:01-03:00"
    )


@pytest.mark.parametrize(
    "utc,local",
    [
        # 01:30 on the night the clocks go back happens twice: each in the offset in force then.
        (dt.datetime(2025, 11, 2, 6, 30, tzinfo=UTC), "2025-11-02T01:30:00-05:00"),
        (dt.datetime(2025, 11, 2, 7, 30, tzinfo=UTC), "2025-11-02T01:30:00-06:00"),
        (dt.datetime(2025, 3, 9, 7, 59, 59, tzinfo=UTC), "2025-03-09T01:59:59-06:00"),
        (dt.datetime(2025, 3, 9, 8, 0, 1, tzinfo=UTC), "2025-03-09T03:00:01-05:00"),
    ],
)
def test_houston_change_nights(utc, local):
    jd = datetime_to_jd(utc)
    assert jd_to_datetime(jd, HOUSTON).isoformat(timespec="seconds") == local
    # The same instant (aware datetimes in a repeated hour compare unequal across zones, so by timestamp).
    assert jd_to_datetime(jd, HOUSTON).timestamp() == jd_to_datetime(jd).timestamp()
    assert abs(jd_to_datetime(jd).timestamp() - utc.timestamp()) < 50e-6


@pytest.mark.parametrize(
    "jd",
    [2451545.0, 2460914.521261708, 2460981.7916666665, 2299160.5, 1721425.5 + 0.25, 5373483.5 - 1.5, 2460000.999999999],
)
def test_jd_to_datetime_rounds_as_the_module(jd):
    y, m, d, hh, mm, ss, us = core.py_jd_to_datetime(jd)
    expected = dt.datetime(y, m, d, tzinfo=UTC) + dt.timedelta(hours=hh, minutes=mm, seconds=ss, microseconds=us)
    moment = jd_to_datetime(jd, "Asia/Kolkata")
    assert moment.astimezone(UTC) == expected and moment.tzinfo is zoneinfo.ZoneInfo("Asia/Kolkata")
    # And back: within half a microsecond plus the JD's own resolution.
    assert abs(datetime_to_jd(moment) - jd) * 86400e6 <= 0.5 + math.ulp(jd) * 86400e6


def test_jd_to_datetime_agrees_with_the_module_to_the_microsecond():
    rng = random.Random(7)
    days = [rng.uniform(1721426.0, 5373484.0) for _ in range(3000)]
    # Times of day a hair either side of a half microsecond, and of midnight.
    edges = [
        2460000.5 + (k + 0.5) / 86400e6 + e for k in range(0, 86400_000_000, 997_000_003) for e in (-1e-10, 0.0, 1e-10)
    ] + [2460000.5 - 1e-11, 2460000.5 + 1e-11]
    for jd in days + edges:
        y, m, d, hh, mm, ss, us = core.py_jd_to_datetime(jd)
        expected = dt.datetime(y, m, d, tzinfo=UTC) + dt.timedelta(hours=hh, minutes=mm, seconds=ss, microseconds=us)
        assert jd_to_datetime(jd) == expected, jd


@pytest.mark.parametrize("zone", ["America/Chicago", "Australia/Lord_Howe", "Pacific/Apia", "UTC"])
def test_an_instant_in_a_zone_is_its_utc_reading_as_astimezone_gives_it(zone):
    # The native conversion equals the Python rule, the fold of the repeated hour and the first
    # and last instants of the years 1..9999 included.
    tz = zoneinfo.ZoneInfo(zone)
    rng = random.Random(zone)
    change = transitions_for_dates(dt.date(2025, 1, 1), dt.date(2025, 12, 31), tz, 0)[-1][0]
    jds = [rng.uniform(1721427.0, 5373482.0) for _ in range(500)] + [change + k / 1440 for k in range(-90, 90)]
    for jd in jds:
        expected = zones._utc_of_jd(jd).astimezone(tz)
        got = zones.datetime_of_jd(jd, tz)
        assert (got, got.fold, got.utcoffset(), got.tzinfo) == (expected, expected.fold, expected.utcoffset(), tz)
    west, east = zoneinfo.ZoneInfo("America/Chicago"), zoneinfo.ZoneInfo("Asia/Tokyo")
    for jd in (1721425.5, 5373484.499, 0.0, 1e300, -1e300):
        with pytest.raises(ValueError, match="lies outside the years 1..9999"):
            zones.datetime_of_jd(jd, west if jd < 3e6 else east)


def test_datetime_to_jd_is_exact_for_known_instants():
    assert datetime_to_jd(dt.datetime(2000, 1, 1, 12, tzinfo=UTC)) == 2451545.0
    noon_ist = dt.datetime(2000, 1, 1, 17, 30, tzinfo=zoneinfo.ZoneInfo("Asia/Kolkata"))
    assert datetime_to_jd(noon_ist) == 2451545.0
    assert datetime_to_jd(dt.datetime(1, 1, 1, tzinfo=UTC)) == 1721425.5


@pytest.mark.parametrize(
    "call,error,text",
    [
        (lambda: datetime_to_jd(dt.datetime(2025, 1, 1)), ValueError, "moment: expected an aware datetime"),
        (lambda: datetime_to_jd(dt.date(2025, 1, 1)), TypeError, "moment: expected an aware datetime, got date"),
        (lambda: jd_to_datetime(float("nan")), ValueError, "jd: expected a finite number"),
        (lambda: jd_to_datetime(True), TypeError, "jd: expected a real number, got bool"),
        (lambda: jd_to_datetime(1e9), ValueError, "jd: 1000000000.0 lies outside the years 1..9999"),
        (lambda: jd_to_datetime(2451545.0, "Mars/Olympus"), ValueError, "zone: unknown IANA time zone"),
        (lambda: jd_to_datetime(2451545.0, 5), TypeError, "zone: expected a Place, an IANA zone name or a tzinfo"),
        (lambda: transitions(2451546.0, 2451545.0, "UTC"), ValueError, "end_jd: 2451545.0 lies before start_jd"),
        (
            lambda: transitions_for_dates(dt.date(2025, 1, 2), dt.date(2025, 1, 1), "UTC"),
            ValueError,
            "last: 2025-01-01 lies before first",
        ),
        (
            lambda: transitions_for_dates(dt.datetime(2025, 1, 2), dt.date(2025, 1, 1), "UTC"),
            TypeError,
            "first: expected a datetime.date, got a datetime",
        ),
        (lambda: local_midnight_jd("2025-01-01", "UTC"), TypeError, "date: expected a datetime.date, got str"),
    ],
)
def test_errors_name_the_argument(call, error, text):
    with pytest.raises(error) as info:
        call()
    assert str(info.value).startswith(text)
