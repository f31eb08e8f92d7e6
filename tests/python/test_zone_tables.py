"""The observance functions under a zone table (festivals, ekadashis, vrats, shraddha,
shraddha_timeline, sun_data): a one-entry table is the fixed offset; under a daylight-saving zone
each date and each clock time of a reasoning is read with the offset in force at its instant."""

import datetime as dt
import math
import re
from functools import lru_cache

import pytest

import almarind
from almarind import HOUSTON, LONDON, NEW_DELHI, _core as core, observances
from almarind.observance.catalogue import load_catalogue
from almarind.place.zones import jd_to_datetime, offset_at, transitions_for_dates

FESTIVALS = load_catalogue().festival_definitions()
EKADASHIS = load_catalogue().ekadashi_definitions()
SYDNEY = almarind.Place(-33.8688, 151.2093, 58.0, "Australia/Sydney", "Sydney")


def where(place):
    return place.latitude, place.longitude, place.altitude


@lru_cache(maxsize=None)
def table(year, place):
    return transitions_for_dates(dt.date(year, 1, 1), dt.date(year, 12, 31), place.zone, margin_days=40)


# ---- a one-entry table is the fixed offset -------------------------------------------------------


@pytest.mark.parametrize(
    "year,place,offset",
    [
        (2024, NEW_DELHI, 19800),
        (2025, HOUSTON, -18000),
        (2026, LONDON, 0),
        (2023, SYDNEY, 36000),
        (1900, HOUSTON, -21600),
    ],
)
def test_a_one_entry_table_gives_the_fixed_offset_results(year, place, offset):
    p = where(place)
    one = [(2451545.0, offset)]  # the first entry applies before its instant too
    assert core.festivals(FESTIVALS, year, *p, one) == core.py_compute_festivals(FESTIVALS, year, *p, offset)
    assert core.festivals(FESTIVALS, year, *p, one, calendar_system="amant") == core.py_compute_festivals(
        FESTIVALS, year, *p, offset, "amant"
    )
    assert core.ekadashis(EKADASHIS, year, *p, one) == core.py_compute_ekadashis(EKADASHIS, year, *p, offset)
    assert core.vrats(year, *p, one) == core.py_compute_vrat_dates(year, *p, offset)
    assert core.shraddha(year - 3, 2, 14, year, *p, one) == core.py_compute_shraddha(year - 3, 2, 14, year, *p, offset)
    assert core.shraddha_timeline(year, 7, 1, *p, one, 3, 2, 2) == core.py_compute_shraddha_timeline(
        year, 7, 1, *p, offset, 3, 2, 2
    )
    for month in (1, 7):
        assert core.sun_data(year, month, 9, *p, one) == core.py_compute_sun_data(year, month, 9, *p, offset)


# ---- daylight saving time ------------------------------------------------------------------------


@pytest.mark.parametrize("year,place", [(2024, HOUSTON), (2025, HOUSTON), (2025, LONDON), (2024, SYDNEY)])
def test_each_occurrence_is_the_fixed_offsets_at_its_sunrise(year, place):
    # Away from the change nights, an occurrence under the zone is the one the fixed-offset
    # function gives at the offset in force at its sunrise: same date, same reasoning.
    p, zone = where(place), table(year, place)
    offsets = sorted({o for _, o in zone})
    assert len(offsets) == 2
    for compute, fixed, defs, sunrise in (
        (core.festivals, core.py_compute_festivals, FESTIVALS, "sunrise_jd"),
        (core.ekadashis, core.py_compute_ekadashis, EKADASHIS, "smartha_sunrise_jd"),
    ):
        zoned = compute(defs, year, *p, zone)
        by_offset = {o: fixed(defs, year, *p, o) for o in offsets}
        assert zoned
        for r in zoned:
            if any(abs(r[sunrise] - jd) < 2.0 for jd, _ in zone[1:]):
                continue  # a change night within the day's span: its words may read either offset
            at = offset_at(r[sunrise], place.zone)
            twins = [
                f
                for f in by_offset[at]
                if math.isclose(f[sunrise], r[sunrise], abs_tol=1e-6)
                and f.get("festival_id", f.get("name")) == r.get("festival_id", r.get("name"))
            ]
            assert len(twins) == 1, r
            twin = twins[0]
            assert without_sunrises(r) == without_sunrises(twin)
            alternate = r.get("alternate")
            if alternate and offset_at(alternate["sunrise_jd"], place.zone) == at:
                assert without_sunrises(alternate) == without_sunrises(twin["alternate"])
            # (an alternate across a change has its own offset: see the Bhai Dooj case below)


def without_sunrises(r):
    """The result but its sunrise JDs (searched from another midnight, they differ in the last
    bits) and its alternate."""
    return {k: v for k, v in r.items() if not k.endswith("sunrise_jd") and k != "alternate"}


@pytest.mark.parametrize(
    "ekadashi,day,clock,utc_offset",
    [
        ("nirjala_ekadashi", dt.date(2025, 6, 6), "06:2", -5),  # CDT
        ("saphala_ekadashi", dt.date(2025, 12, 15), "07:1", -6),  # CST
        ("papmochani_ekadashi", dt.date(2025, 3, 25), "07:2", -5),  # CDT, a fortnight after the change
    ],
)
def test_houston_ekadashis_say_the_sunrise_on_the_local_clock(ekadashi, day, clock, utc_offset):
    found = [e for e in observances(2025, HOUSTON) if e.id == ekadashi and e.tradition != "vaishnava"]
    assert [e.date for e in found] == [day]
    sunrise = almarind.day(day, HOUSTON).sun.sunrise
    assert sunrise.utcoffset() == dt.timedelta(hours=utc_offset)
    assert re.search(rf"sunrise \({clock}\d\) on {day.isoformat()}", found[0].reasoning)
    assert f"sunrise ({sunrise:%H:%M})" in found[0].reasoning


@pytest.mark.parametrize(
    "place,day",
    [
        (HOUSTON, dt.date(2025, 3, 9)),  # Shukla Ekadashi on the day clocks go forward
        (LONDON, dt.date(2024, 10, 27)),  # Krishna Ekadashi on the day clocks go back
    ],
)
def test_an_ekadashi_on_a_change_day_keeps_its_date_and_its_clock(place, day):
    results = [
        r
        for r in core.ekadashis(EKADASHIS, day.year, *where(place), table(day.year, place))
        if (r["smartha_year"], r["smartha_month"], r["smartha_day"]) == (day.year, day.month, day.day)
    ]
    assert len(results) == 1
    sunrise = jd_to_datetime(results[0]["smartha_sunrise_jd"], place.zone)
    assert sunrise.date() == day
    assert f"sunrise ({sunrise:%H:%M}) on {day.isoformat()}" in results[0]["reasoning"]


def test_an_alternate_on_the_change_day_reads_the_new_offset():
    # Bhai Dooj 2024 in Houston: its alternate day is 3 November, when clocks went back at 02:00;
    # the alternate's sunrise is read in CST (06:41), not in the CDT of the night before.
    bhai_dooj = [
        r
        for r in core.festivals(FESTIVALS, 2024, *where(HOUSTON), table(2024, HOUSTON))
        if r["festival_id"] == "bhai_dooj"
    ]
    assert [(r["month"], r["day"]) for r in bhai_dooj] == [(11, 2)]
    alternate = bhai_dooj[0]["alternate"]
    assert alternate is not None and (alternate["month"], alternate["day"]) == (11, 3)
    sunrise = jd_to_datetime(alternate["sunrise_jd"], HOUSTON.zone)
    assert sunrise.utcoffset() == dt.timedelta(hours=-6)
    assert f"sunrise ({sunrise:%H:%M}) on 2024-11-03" in alternate["reasoning"]


@pytest.mark.parametrize("place", [HOUSTON, LONDON, SYDNEY])
def test_sunrise_of_each_day_around_the_changes_is_that_dates(place):
    zone = table(2025, place)
    for change_jd, _ in zone[1:]:
        change_day = jd_to_datetime(change_jd, place.zone).date()
        for d in (change_day - dt.timedelta(days=1), change_day, change_day + dt.timedelta(days=1)):
            sun = core.sun_data(d.year, d.month, d.day, *where(place), zone)
            assert jd_to_datetime(sun["sunrise_jd"], place.zone).date() == d
            fixed = core.py_compute_sun_data(
                d.year, d.month, d.day, *where(place), offset_at(sun["sunrise_jd"], place.zone)
            )
            assert math.isclose(sun["sunrise_jd"], fixed["sunrise_jd"], abs_tol=1e-6)


def test_shraddha_in_houston_in_winter_and_summer():
    zone = transitions_for_dates(dt.date(2026, 1, 1), dt.date(2026, 12, 31), HOUSTON.zone, margin_days=40)
    for death, offset in ((dt.date(2020, 5, 10), -18000), (dt.date(2020, 12, 10), -21600)):
        r = core.shraddha(death.year, death.month, death.day, 2026, *where(HOUSTON), zone)
        assert r == core.py_compute_shraddha(death.year, death.month, death.day, 2026, *where(HOUSTON), offset)


# ---- validation ----------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "transitions,error,message",
    [
        ([], ValueError, r"^transitions must hold at least one"),
        ([(2460000.5, 0), (2460000.5, 3600)], ValueError, r"^transitions\[1\]: utc_jd must be finite and later"),
        ([(2460001.5, 0), (2460000.5, 3600)], ValueError, r"^transitions\[1\]: utc_jd must be finite and later"),
        ([(math.nan, 0)], ValueError, r"^transitions\[0\]: utc_jd must be finite"),
        ([(2460000.5, 0), (math.inf, 3600)], ValueError, r"^transitions\[1\]: utc_jd must be finite"),
        ([(2460000.5, 64801)], ValueError, r"^transitions\[0\]: offset_seconds must be within -64800\.\.64800"),
        ([(2460000.5, -90000)], ValueError, r"^transitions\[0\]: offset_seconds must be within"),
        ([(2460000.5, 2**40)], ValueError, r"^transitions\[0\]: offset_seconds must be within"),
        ([(10**400, 0)], ValueError, r"^transitions\[0\]: utc_jd must be finite, got a number beyond it"),
        ([(2460000.5, 1.5)], TypeError, r"^transitions\[0\]: offset_seconds must be an int"),
        ([("2460000.5", 0)], TypeError, r"^transitions\[0\]: utc_jd must be a real number"),
        ([(2460000.5,)], TypeError, r"^transitions\[0\]: expected a \(utc_jd, offset_seconds\) pair"),
        ([2460000.5], TypeError, r"^transitions\[0\]: expected a \(utc_jd, offset_seconds\) pair"),
        (((2460000.5, 0),), TypeError, r"^argument 'transitions'"),
        (-18000, TypeError, r"^argument 'transitions'"),
    ],
)
def test_a_bad_table_is_refused_naming_the_entry(transitions, error, message):
    p = where(HOUSTON)
    for call in (
        lambda: core.festivals(FESTIVALS[:3], 2025, *p, transitions),
        lambda: core.ekadashis(EKADASHIS[:1], 2025, *p, transitions),
        lambda: core.vrats(2025, *p, transitions),
        lambda: core.shraddha(2020, 5, 10, 2025, *p, transitions),
        lambda: core.shraddha_timeline(2020, 5, 10, *p, transitions, 1, 1, 1),
        lambda: core.sun_data(2025, 6, 6, *p, transitions),
    ):
        with pytest.raises(error, match=message):
            call()


def test_other_arguments_are_checked_as_the_fixed_offset_functions_check_them():
    zone = table(2025, HOUSTON)
    with pytest.raises(ValueError, match="lat"):
        core.vrats(2025, 91.0, 0.0, 0.0, zone)
    with pytest.raises(TypeError, match="festival_defs"):
        core.festivals({}, 2025, *where(HOUSTON), zone)
    with pytest.raises(TypeError):
        core.festivals(FESTIVALS, 2025, *where(HOUSTON))  # the table is required
