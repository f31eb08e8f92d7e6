"""Brahma muhurta, durmuhurtam, varjyam, amrit kalam, pradosha and the horas of a day."""

import datetime as dt

import pytest

import almarind._core as core
from conftest import NEW_DELHI, SECOND, SYDNEY

PLACES = pytest.mark.parametrize("place", [NEW_DELHI, SYDNEY], ids=["new_delhi", "sydney"])
ORDER = ["Sun", "Venus", "Mercury", "Moon", "Saturn", "Jupiter", "Mars"]
WEEKDAY_LORD = ["Sun", "Moon", "Mars", "Mercury", "Jupiter", "Venus", "Saturn"]
# The weekday's durmuhurtas: muhurtas 1..15 of the daytime, 16..30 of the night.
DURMUHURTA = [[14], [9, 12], [4, 22], [8], [6, 12], [4, 9], [1, 2]]
NAKSHATRA = 360.0 / 27.0


def days(start, n):
    return [start + dt.timedelta(days=i) for i in range(n)]


def periods(date, place):
    return core.day_periods(date.year, date.month, date.day, *place)


@PLACES
def test_the_24_horas_run_from_sunrise_to_the_next_in_the_planetary_order(place):
    week = [periods(d, place) for d in days(dt.date(2025, 9, 7), 8)]
    for p, following in zip(week, week[1:]):
        h = p["hora"]
        assert [x["number"] for x in h] == list(range(1, 25))
        assert h[0]["start_jd"] == p["sunrise_jd"] and h[11]["end_jd"] == p["sunset_jd"] == h[12]["start_jd"]
        assert h[23]["end_jd"] == p["next_sunrise_jd"] == following["sunrise_jd"]
        assert all(a["end_jd"] == pytest.approx(b["start_jd"], abs=1e-9) for a, b in zip(h, h[1:]))
        assert [x["is_day"] for x in h] == [True] * 12 + [False] * 12
        assert h[0]["lord"] == WEEKDAY_LORD[p["weekday"]]
        assert [x["lord"] for x in h] == [ORDER[(ORDER.index(h[0]["lord"]) + i) % 7] for i in range(24)]
        # The hora after the night's last belongs to the next day's lord.
        assert ORDER[(ORDER.index(h[23]["lord"]) + 1) % 7] == following["hora"][0]["lord"]


@PLACES
def test_durmuhurtam_brahma_muhurta_and_pradosha_by_weekday(place):
    for d in days(dt.date(2025, 9, 7), 7):
        p = periods(d, place)
        day15 = (p["sunset_jd"] - p["sunrise_jd"]) / 15
        night15 = (p["next_sunrise_jd"] - p["sunset_jd"]) / 15
        assert p["weekday"] == (d.weekday() + 1) % 7
        got = []
        for w in p["durmuhurtam"]:
            assert w["name"] == "Durmuhurtam" and w["is_auspicious"] is False
            if w["start_jd"] < p["sunset_jd"]:
                got.append(round((w["start_jd"] - p["sunrise_jd"]) / day15) + 1)
                assert w["end_jd"] - w["start_jd"] == pytest.approx(day15, abs=1e-9)
            else:
                got.append(round((w["start_jd"] - p["sunset_jd"]) / night15) + 16)
                assert w["end_jd"] - w["start_jd"] == pytest.approx(night15, abs=1e-9)
        assert got == DURMUHURTA[p["weekday"]]
        b = p["brahma_muhurta"]
        prev_night = b["end_jd"] - b["start_jd"]
        assert b["end_jd"] == pytest.approx(p["sunrise_jd"] - prev_night, abs=1e-9)
        assert 30 / 1440 < prev_night < 70 / 1440 and b["is_auspicious"] is True
        assert p["pradosha"]["start_jd"] == p["sunset_jd"]
        assert p["pradosha"]["end_jd"] - p["sunset_jd"] == pytest.approx(0.1, abs=1e-9)


def nakshatra_at(jd):
    return int(core.py_sidereal_longitude(jd, core.PLANET_MOON) // NAKSHATRA) + 1


@PLACES
def test_varjyam_and_amrit_kalam_are_four_ghatikas_inside_their_nakshatra(place):
    seen = {"varjyam": {}, "amrit_kalam": {}}
    month = [periods(d, place) for d in days(dt.date(2025, 3, 1), 30)]
    for p in month:
        for key in seen:
            for w in p[key]:
                assert w["end_jd"] > p["sunrise_jd"] and w["start_jd"] < p["next_sunrise_jd"]
                assert nakshatra_at(w["start_jd"] + SECOND) == w["nakshatra"] == nakshatra_at(w["end_jd"] - SECOND)
                # Four sixtieths of a nakshatra's span (between about 19.5 and 27.5 hours).
                assert 19.5 * 4 / 60 / 24 < w["end_jd"] - w["start_jd"] < 27.5 * 4 / 60 / 24
                seen[key].setdefault(round(w["start_jd"] * 1440), w["nakshatra"])
    # Over a month every nakshatra's window is listed (on one day or two), none lost between days.
    for key, windows in seen.items():
        numbers = [windows[k] for k in sorted(windows)]
        assert all(b == a % 27 + 1 for a, b in zip(numbers, numbers[1:])), key
        assert sorted(set(numbers)) == list(range(1, 28)), key


def test_a_polar_day_has_the_nakshatra_windows_but_no_sun_periods():
    p = core.day_periods(2025, 6, 21, 78.2232, 15.6267, 0.0, 3600)
    assert p["sunrise_jd"] is None and p["sunset_jd"] is None and p["next_sunrise_jd"] is None
    assert p["brahma_muhurta"] is None and p["pradosha"] is None
    assert p["hora"] == [] and p["durmuhurtam"] == []
    assert p["varjyam"] or p["amrit_kalam"]


def test_keys():
    p = core.day_periods(2025, 9, 7, *NEW_DELHI)
    assert list(p) == [
        "weekday",
        "sunrise_jd",
        "sunset_jd",
        "next_sunrise_jd",
        "brahma_muhurta",
        "durmuhurtam",
        "varjyam",
        "amrit_kalam",
        "pradosha",
        "hora",
    ]
    assert list(p["hora"][0]) == ["number", "lord", "is_day", "start_jd", "end_jd"]
    # A varjyam or amrit kalam carries its printed name and flag like the other windows.
    assert list(p["varjyam"][0]) == ["name", "is_auspicious", "nakshatra", "nakshatra_name", "start_jd", "end_jd"]
    assert (p["varjyam"][0]["name"], p["varjyam"][0]["is_auspicious"]) == ("Varjyam", False)
