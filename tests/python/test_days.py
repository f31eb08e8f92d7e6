"""Whole days at a place in its own civil time: local clock readings across daylight saving and the
date line, every span between two sunrises, ranges equal to single days, and checked inputs."""

import datetime as dt
import zoneinfo

import pytest

import almarind
from almarind import _core as core
from almarind._dates import FIRST_DATE, LAST_DATE
from almarind.place import Place, zones
from almarind.results.extras import day_extras

HOUSTON, LONDON, NEW_DELHI = almarind.HOUSTON, almarind.LONDON, almarind.NEW_DELHI
KIRITIMATI = Place(1.8721, -157.4278, 0.0, "Pacific/Kiritimati", "Kiritimati")
HONOLULU = Place(21.3069, -157.8583, 0.0, "Pacific/Honolulu", "Honolulu")
_UTC = dt.timezone.utc
_JD_EPOCH = 2440587.5
SECOND = 1 / 86400


def true_clock(jd, zone):
    """The instant of a JD read on the zone's clock by zoneinfo, independently of the package."""
    utc = dt.datetime(1970, 1, 1, tzinfo=_UTC) + dt.timedelta(days=jd - _JD_EPOCH)
    return utc.astimezone(zoneinfo.ZoneInfo(zone))


def instants(day):
    """Every (datetime, JD) pair of a day: the Sun, each limb's spans, windows and choghadiya."""
    out = [(day.sun.sunrise, day.sun.sunrise_jd), (day.sun.sunset, day.sun.sunset_jd)]
    for items in (day.tithis, day.nakshatras, day.yogas, day.karanas, day.windows, day.choghadiya):
        for x in items:
            out += [(x.start, x.start_jd), (x.end, x.end_jd)]
    return [(moment, jd) for moment, jd in out if moment is not None]


def assert_true_local_clock(day):
    for moment, jd in instants(day):
        expected = true_clock(jd, day.place.timezone)
        assert moment.tzinfo is day.place.zone
        assert moment.utcoffset() == expected.utcoffset(), (day.date, moment, expected)
        assert abs(moment.replace(tzinfo=None) - expected.replace(tzinfo=None)) < dt.timedelta(milliseconds=1)
        assert repr(moment) == repr(zones.jd_to_datetime(jd, day.place.zone))  # fold too


# The days of both changes and an ordinary summer and winter day.
DST_DAYS = [
    (HOUSTON, dt.date(2026, 3, 8)),
    (HOUSTON, dt.date(2026, 11, 1)),
    (HOUSTON, dt.date(2026, 6, 15)),
    (HOUSTON, dt.date(2026, 1, 15)),
    (LONDON, dt.date(2026, 3, 29)),
    (LONDON, dt.date(2026, 10, 25)),
    (LONDON, dt.date(2026, 7, 1)),
    (LONDON, dt.date(2026, 12, 1)),
]


@pytest.mark.parametrize("place, date", DST_DAYS, ids=lambda v: str(v) if isinstance(v, dt.date) else v.name)
def test_times_are_the_instants_true_local_clock_and_dates_never_shift(place, date):
    (day,) = almarind.days(date, date, place)
    assert day.date == date and day.sun.sunrise.date() == date and day.sun.sunset.date() == date
    assert_true_local_clock(day)
    assert 4 <= day.sun.sunrise.hour <= 8  # the clock of the day's own offset
    # The limbs at sunrise are the engine's for the date at the offset of its local midnight: the
    # same limbs, each instant within a second (the typed day's sunrise is the engine's own, within
    # 0.01 s of the library's that py_compute_almarind keeps, and each limb is searched from it).
    raw = core.py_compute_almarind(
        date.year,
        date.month,
        date.day,
        place.latitude,
        place.longitude,
        place.altitude,
        zones.midnight_offset(date, place.zone),
        (date.weekday() + 1) % 7,
    )
    assert abs(day.sun.sunrise_jd - raw["sun"]["sunrise_jd"]) < 0.01 * SECOND
    for span, k in zip((day.tithi, day.nakshatra, day.yoga, day.karana), ("tithi", "nakshatra", "yoga", "karana")):
        assert span.number == raw[k]["number"], k
        assert abs(span.start_jd - raw[k]["start_jd"]) < SECOND and abs(span.end_jd - raw[k]["end_jd"]) < SECOND, k


def test_a_limb_ending_on_the_change_night_reads_in_the_offset_then_in_force():
    # Every span end between 00:00 and 04:00 local on the nights of the changes, 2020-2030.
    found = 0
    for place in (HOUSTON, LONDON):
        tz = place.zone
        for year in range(2020, 2031):
            changes = [
                t
                for t in zones.transitions(
                    zones.datetime_to_jd(dt.datetime(year, 1, 1, tzinfo=_UTC)),
                    zones.datetime_to_jd(dt.datetime(year, 12, 31, tzinfo=_UTC)),
                    tz,
                )[1:]
            ]
            for jd, _ in changes:
                night = zones.jd_to_datetime(jd, tz).date()
                for day in almarind.days(night - dt.timedelta(days=1), night, place):
                    for span in day.tithis + day.nakshatras + day.yogas + day.karanas:
                        if span.end.date() == night and span.end.hour < 4:
                            expected = true_clock(span.end_jd, place.timezone)
                            assert span.end.utcoffset() == expected.utcoffset()
                            assert (span.end.hour, span.end.minute) == (expected.hour, expected.minute)
                            found += 1
    assert found >= 5


@pytest.mark.parametrize(
    "place", [LONDON, Place(-31.55, 159.08, 0.0, "Australia/Lord_Howe", "Lord Howe")], ids=lambda p: p.name
)
def test_every_instant_of_a_year_reads_as_jd_to_datetime_gives_it(place):
    # The days' datetimes come from the call's zone table; jd_to_datetime asks zoneinfo for each.
    # Equal reprs: the same clock reading, zone and fold (the repeated hour after the clocks go
    # back, half an hour at Lord Howe, is read with fold=1).
    folds = 0
    for day in almarind.days(dt.date(2024, 1, 1), dt.date(2024, 12, 31), place):
        for moment, jd in instants(day):
            assert repr(moment) == repr(zones.jd_to_datetime(jd, place.zone)), (day.date, jd)
            folds += moment.fold
        assert day.sun.day_length == day.sun.sunset - day.sun.sunrise
    assert folds >= 1


def test_kiritimati_and_honolulu_either_side_of_the_date_line():
    start = dt.date(2026, 3, 1)
    east = almarind.days(start + dt.timedelta(days=1), start + dt.timedelta(days=10), KIRITIMATI)
    west = almarind.days(start, start + dt.timedelta(days=9), HONOLULU)
    for k, h in zip(east, west):
        assert_true_local_clock(k)
        assert_true_local_clock(h)
        assert k.sun.sunrise.utcoffset() == dt.timedelta(hours=14)
        assert h.sun.sunrise.utcoffset() == dt.timedelta(hours=-10)
        assert k.sun.sunrise.date() == k.date and h.sun.sunrise.date() == h.date
        # Nearly one meridian, a calendar day apart: the same sunrise within the hour.
        assert abs(k.sun.sunrise_jd - h.sun.sunrise_jd) < 1 / 24
        assert k.date == h.date + dt.timedelta(days=1)
        assert (k.weekday - h.weekday) % 7 == 1


@pytest.fixture(scope="module")
def delhi_year():
    return almarind.days(dt.date(2025, 1, 1), dt.date(2025, 12, 31), NEW_DELHI)


def test_every_span_between_two_sunrises(delhi_year):
    kinds = ("tithis", "nakshatras", "yogas", "karanas")
    for today, tomorrow in zip(delhi_year, delhi_year[1:]):
        rise, next_rise = today.sun.sunrise_jd, tomorrow.sun.sunrise_jd
        for kind in kinds:
            spans = getattr(today, kind)
            assert spans[0] == getattr(today, kind[:-1])  # the limb at sunrise opens the list
            assert spans[0].start_jd <= rise < spans[0].end_jd
            assert spans[-1].start_jd <= next_rise < spans[-1].end_jd or len(spans) == 1
            for a, b in zip(spans, spans[1:]):
                assert abs(b.start_jd - a.end_jd) < 1 / 86400 and a.number != b.number
            last, first = spans[-1], getattr(tomorrow, kind)[0]
            assert (last.number, last.name, last.end_jd) == (first.number, first.name, first.end_jd) or abs(
                last.end_jd - first.end_jd
            ) < 1 / 86400
        # Karanas are half-tithis: every tithi change is a karana change.
        karana_changes = [k.start_jd for k in today.karanas[1:]]
        for t in today.tithis[1:]:
            assert min(abs(t.start_jd - c) for c in karana_changes) < 1 / 86400


def test_kshaya_tithi_three_karanas_and_a_nakshatra_past_the_next_sunrise(delhi_year):
    kshaya = [d for d in delhi_year if len(d.tithis) >= 3]
    assert kshaya  # a tithi that begins and ends between two sunrises
    for d in kshaya:
        middle = d.tithis[1]
        assert d.sun.sunrise < middle.start < middle.end
        assert middle.number == d.tithi.number % 30 + 1 and middle.paksha in ("Shukla", "Krishna")
    assert sum(len(d.karanas) >= 3 for d in delhi_year) > 200  # most days hold a whole karana
    long = [(d, n) for d, n in zip(delhi_year, delhi_year[1:]) if len(d.nakshatras) == 1]
    assert long
    for d, nxt in long:
        assert d.nakshatra.end > nxt.sun.sunrise and nxt.nakshatra.number == d.nakshatra.number
    assert "then" in str(kshaya[0]) and kshaya[0].to_dict()["tithis"][1]["name"] == kshaya[0].tithis[1].name


@pytest.mark.parametrize("place", [NEW_DELHI, HOUSTON, KIRITIMATI], ids=lambda p: p.name)
def test_days_equals_day_on_every_day_of_a_year(place):
    year = almarind.days(dt.date(2026, 1, 1), dt.date(2026, 12, 31), place)
    assert [d.date for d in year] == [dt.date(2026, 1, 1) + dt.timedelta(days=i) for i in range(365)]
    for d in year:
        assert almarind.day(d.date, place) == d


@pytest.mark.parametrize(
    "place",
    [
        NEW_DELHI,
        HOUSTON,
        Place(-33.8688, 151.2093, 58.0, "Australia/Sydney", "Sydney"),
        Place(59.91, 10.75, 0.0, "Europe/Oslo", "Oslo"),
    ],
    ids=lambda p: p.name,
)
def test_a_years_days_keep_the_engines_limbs_within_a_second(place):
    # The typed days' sunrises and sunsets are the engine's own (within 0.01 s of the library's
    # that the specified functions keep), their limbs searched from them: every limb at sunrise is
    # the batch year's, every instant within a second of it.
    year = 2024
    typed = almarind.days(dt.date(year, 1, 1), dt.date(year, 12, 31), place)
    kinds = ("tithi", "nakshatra", "yoga", "karana")
    moved = 0
    for day in typed:
        offset = zones.midnight_offset(day.date, place.zone)
        args = (day.date.year, day.date.month, day.date.day, place.latitude, place.longitude, place.altitude)
        raw = core.py_compute_almarind(*args, offset, (day.date.weekday() + 1) % 7)
        assert abs(day.sun.sunrise_jd - raw["sun"]["sunrise_jd"]) < 0.01 * SECOND, day.date
        assert abs(day.sun.sunset_jd - raw["sun"]["sunset_jd"]) < 0.01 * SECOND, day.date
        for kind in kinds:
            span, want = getattr(day, kind), raw[kind]
            assert (span.number, span.name) == (want["number"], want["name"]), (day.date, kind)
            assert abs(span.start_jd - want["start_jd"]) < SECOND and abs(span.end_jd - want["end_jd"]) < SECOND
            moved += span.end_jd != want["end_jd"]
    assert moved  # the engine's own sunrises are not the library's bits


def test_month_and_extras():
    march = almarind.month(2026, 3, HOUSTON)
    assert [d.date.day for d in march] == list(range(1, 32))
    assert almarind.month(2024, 2, LONDON)[-1].date == dt.date(2024, 2, 29)
    # Extras over a range holding the spring change, each as the single day gives it.
    change = almarind.days(dt.date(2026, 3, 7), dt.date(2026, 3, 9), HOUSTON, extras=True)
    for d in change:
        assert d.extras == day_extras(d.date, HOUSTON)
    assert almarind.day(dt.date(2026, 3, 8), HOUSTON).extras is None


def test_sankrantis_and_lunar_months_in_local_time():
    for place in (HOUSTON, KIRITIMATI):
        sankrantis = almarind.sankrantis(2026, place)
        assert len(sankrantis) == 12 and sankrantis[0].name == "Makar Sankranti"
        for s in sankrantis:
            assert s.moment == zones.jd_to_datetime(s.jd, place.zone) and s.date == s.moment.date()
            assert s.moment.tzinfo is place.zone
    # The same instant falls on different local dates either side of the date line.
    k, h = almarind.sankrantis(2026, KIRITIMATI), almarind.sankrantis(2026, HONOLULU)
    assert all(a.jd == b.jd and a.date == b.date + dt.timedelta(days=1) for a, b in zip(k, h))
    amanta = almarind.lunar_months(2026, HOUSTON)
    purnimanta = almarind.lunar_months(2026, HOUSTON, reckoning="purnimanta")
    assert any(m.adhika for m in amanta)  # 2026 has an adhika Jyeshtha
    assert amanta[0].start_jd != purnimanta[0].start_jd
    for a, b in zip(amanta, amanta[1:]):
        assert a.end == b.start and a.start.tzinfo is HOUSTON.zone
    assert "2026" in str(amanta[1]) and amanta[1].to_dict()["start"].startswith("2026")


D = dt.date(2026, 5, 1)


@pytest.mark.parametrize(
    "call, error, text",
    [
        (
            lambda: almarind.days(dt.datetime(2026, 5, 1), D, HOUSTON),
            TypeError,
            "start: expected a datetime.date, got a datetime; pass a date",
        ),
        (
            lambda: almarind.days(D, dt.datetime(2026, 5, 2), HOUSTON),
            TypeError,
            "end: expected a datetime.date, got a datetime",
        ),
        (
            lambda: almarind.day(dt.datetime(2026, 5, 1, 12), HOUSTON),
            TypeError,
            "date: expected a datetime.date, got a datetime; pass a date",
        ),
        (lambda: almarind.day("2026-05-01", HOUSTON), TypeError, "date: expected a datetime.date, got str"),
        (
            lambda: almarind.days(D, D - dt.timedelta(days=1), HOUSTON),
            ValueError,
            "end: 2026-04-30 lies before start 2026-05-01",
        ),
        (
            lambda: almarind.days(dt.date(3001, 1, 1), dt.date(3001, 1, 2), HOUSTON),
            ValueError,
            "start: 3001-01-01 lies outside",
        ),
        (
            lambda: almarind.days(FIRST_DATE, LAST_DATE, HOUSTON),
            ValueError,
            "is 1,095,725 days, more than the 36,600 (a century) that one call returns as a list; ask for it in parts, or as a table (almarind.table",
        ),
        (lambda: almarind.days(FIRST_DATE, LAST_DATE, HOUSTON, extras=True), ValueError, "36,600 (a century)"),
        (lambda: almarind.days(D, D, (29.7, -95.3)), TypeError, "place: expected an almarind.Place, got tuple"),
        (lambda: almarind.days(D, D, HOUSTON, extras=1), TypeError, "extras: expected True or False, got int"),
        (lambda: almarind.day(D, HOUSTON, extras="yes"), TypeError, "extras: expected True or False, got str"),
        (lambda: almarind.month(2026, 13, HOUSTON), ValueError, "month: expected 1..12, got 13"),
        (lambda: almarind.month(2026.0, 5, HOUSTON), TypeError, "year: expected an int, got float"),
        (lambda: almarind.month(0, 5, HOUSTON), ValueError, "year: expected 1..3000, got 0"),
        (lambda: almarind.sankrantis(True, HOUSTON), TypeError, "year: expected an int, got bool"),
        (lambda: almarind.sankrantis(2026, "Houston"), TypeError, "place: expected an almarind.Place, got str"),
        (
            lambda: almarind.lunar_months(2026, HOUSTON, reckoning="amant"),
            ValueError,
            "reckoning: expected 'amanta' or 'purnimanta', got 'amant'",
        ),
        (lambda: core.days(2026, 13, 1, 2026, 12, 31, 0.0, 0.0, 0.0, [(2461000.0, 0)]), ValueError, "start_month"),
        (lambda: core.days(2026, 1, 1, 2026, 2, 30, 0.0, 0.0, 0.0, [(2461000.0, 0)]), ValueError, "end_day"),
        (lambda: core.days(2026, 1, 1, 2026, 1, 2, 91.0, 0.0, 0.0, [(2461000.0, 0)]), ValueError, "lat"),
        (
            lambda: core.days(2026, 1, 1, 2026, 1, 2, 0.0, 0.0, 0.0, []),
            ValueError,
            "transitions must hold at least one (utc_jd, offset_seconds) pair",
        ),
        (
            lambda: core.days(2026, 1, 1, 2026, 1, 2, 0.0, 0.0, 0.0, [(2.0, 0), (1.0, 0)]),
            ValueError,
            "transitions[1]: utc_jd must be finite and later than the entry before",
        ),
        (
            lambda: core.days(2026, 1, 1, 2026, 1, 2, 0.0, 0.0, 0.0, [(2.0, 90000)]),
            ValueError,
            "transitions[0]: offset_seconds must be within",
        ),
        (
            lambda: core.days(2026, 1, 1, 2026, 1, 2, 0.0, 0.0, 0.0, [(2.0,)]),
            TypeError,
            "transitions[0]: expected a (utc_jd, offset_seconds) pair",
        ),
        (
            lambda: core.days(2026, 1, 1, 2026, 1, 2, 0.0, 0.0, 0.0, [(2.0, "x")]),
            TypeError,
            "transitions[0]: offset_seconds must be an int",
        ),
        (lambda: core.days(2026, 1, 1, 2026, 1, 2, 0.0, 0.0, 0.0, "x"), TypeError, "argument 'transitions'"),
    ],
)
def test_inputs_are_checked_by_name(call, error, text):
    with pytest.raises(error) as raised:
        call()
    assert text in str(raised.value)


@pytest.mark.parametrize("date", [FIRST_DATE, LAST_DATE])
@pytest.mark.parametrize(
    "place",
    [
        Place(29.76, -95.37, 13.0, "America/Chicago", "Houston"),  # local mean time -5:50:36 in year 1
        Place(1.87, -157.4, 0.0, "Pacific/Kiritimati", "Kiritimati"),  # +14:00 in 3000
    ],
    ids=["houston", "kiritimati"],
)
def test_the_first_and_last_dates_compute_in_any_zone(date, place):
    # The zone table's margin must stop where local clock readings are still datetimes.
    d = almarind.day(date, place, extras=True)
    assert d.date == date and d.sun.sunrise is not None and d.sun.sunrise.date() == date
    assert d.extras is not None and d.extras.tamil.day >= 1


# Dates that never existed: the clocks jumped over them whole.
SKIPPED = [
    ("Pacific/Apia", -13.8333, -171.7667, dt.date(2011, 12, 30)),
    ("Pacific/Kwajalein", 8.7167, 167.7333, dt.date(1993, 8, 21)),
    ("Pacific/Kiritimati", 1.87, -157.43, dt.date(1994, 12, 31)),
]


@pytest.mark.parametrize("zone, lat, lng, gone", SKIPPED, ids=[z for z, *_ in SKIPPED])
def test_a_date_that_never_existed_has_no_day(zone, lat, lng, gone):
    from almarind.place.zones import skipped_dates, transitions_for_dates

    place = almarind.Place(lat, lng, 0.0, zone)
    one = dt.timedelta(days=1)
    assert skipped_dates(transitions_for_dates(gone - 40 * one, gone + 40 * one, zone)) == [gone]
    got = almarind.days(gone - one, gone + one, place, extras=True)
    assert [d.date for d in got] == [gone - one, gone + one]
    # Each day's sunrise is its own date's: nothing repeated from the date after.
    assert [d.sun.sunrise.date() for d in got] == [gone - one, gone + one]
    with pytest.raises(ValueError, match=f"^date: {gone.isoformat()} never existed in {zone}"):
        almarind.day(gone, place)
    assert all(d.date != gone for d in almarind.month(gone.year, gone.month, place))


def test_ordinary_zones_skip_no_date():
    from almarind.place.zones import skipped_dates, transitions_for_dates

    for zone in ("America/New_York", "America/Havana", "Australia/Lord_Howe", "Asia/Kolkata", "Pacific/Apia"):
        assert skipped_dates(transitions_for_dates(dt.date(2013, 1, 1), dt.date(2026, 12, 31), zone)) == []


def test_the_terminal_and_the_month_pages_say_the_date_never_existed(capsys):
    from almarind.__main__ import main

    where = ["--lat", "-13.83", "--lng", "-171.77", "--tz", "Pacific/Apia"]
    assert main(["day", "2011-12-30", *where]) == 2
    assert "2011-12-30 never existed in Pacific/Apia" in capsys.readouterr().err
    main(["month", "2011-12", *where])
    text = capsys.readouterr().out
    assert [line.split()[:2] for line in text.splitlines() if line.startswith(("Thu 29", "Fri 30", "Sat 31"))] == [
        ["Thu", "29"],
        ["Fri", "30"],
        ["Sat", "31"],
    ]
    assert "never existed here" in next(line for line in text.splitlines() if line.startswith("Fri 30"))
    main(["month", "2011-12", *where, "-f", "html"])
    page = capsys.readouterr().out
    assert page.count('<div class="cell') == 7 * 5 and "never existed here" in page


def test_a_sankranti_spells_its_sign_rasi_and_keeps_rashi_deprecated():
    first = almarind.sankrantis(2026, almarind.NEW_DELHI)[0]
    assert first.rasi == "Makara" and first.to_dict()["rasi"] == "Makara"
    with pytest.warns(DeprecationWarning, match="Sankranti.rasi"):
        assert first.rashi == first.rasi
