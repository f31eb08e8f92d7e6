"""The five limbs of a civil day: what each holds at sunrise, and when it began and ends."""

import math

import pytest

import almarind._core as core
from conftest import NEW_DELHI, NEW_YORK, REYKJAVIK, SECOND, SYDNEY, conforms, elongation

WIDTH = 360.0 / 27.0
# Svalbard: polar day in June, polar night in December.
SVALBARD = (78.2232, 15.6267, 0.0, 3600)


def sidereal_moon(jd):
    return core.py_sidereal_longitude(jd, 1)


def yoga_sum(jd):
    return (core.py_sidereal_longitude(jd, 0) + core.py_sidereal_longitude(jd, 1)) % 360.0


# The number each limb's angle gives at a moment (karana as the half-tithi 0..59).
LIMB_INDEX = {
    "tithi": lambda jd: int(elongation(jd) // 12) + 1,
    "nakshatra": lambda jd: int(sidereal_moon(jd) // WIDTH) + 1,
    "yoga": lambda jd: int(yoga_sum(jd) // WIDTH) + 1,
    "karana": lambda jd: int(elongation(jd) // 6),
}

CASES = [
    (2024, 1, 1, NEW_DELHI),
    (2024, 2, 29, NEW_YORK),
    (2023, 7, 17, REYKJAVIK),
    (2025, 3, 29, SYDNEY),
    (2000, 1, 6, NEW_YORK),
]


def almanac(year, month, day, place, weekday=0):
    lat, lng, alt, offset = place
    return core.py_compute_almarind(year, month, day, lat, lng, alt, offset, weekday)


def test_keys_in_order_and_types():
    conforms(almanac(2024, 1, 1, NEW_DELHI, 1), "FiveLimbs")


@pytest.mark.parametrize("year,month,day,place", CASES)
def test_each_limb_holds_from_its_start_to_its_end(year, month, day, place):
    r = almanac(year, month, day, place)
    sunrise = r["sun"]["sunrise_jd"]
    assert r["sun"] == core.py_compute_sun_data(year, month, day, *place)
    for limb, index_at in LIMB_INDEX.items():
        start, end = r[limb]["start_jd"], r[limb]["end_jd"]
        assert start < sunrise < end, limb
        assert end - start < 1.5, limb  # none of them lasts longer than about a day
        inside = {index_at(start + SECOND), index_at(sunrise), index_at(end - SECOND)}
        assert len(inside) == 1, limb
        # Just outside, the neighbouring limbs hold.
        assert index_at(start - SECOND) != index_at(start + SECOND), limb
        assert index_at(end + SECOND) != index_at(end - SECOND), limb
    assert r["tithi"]["number"] == LIMB_INDEX["tithi"](sunrise)
    assert r["nakshatra"]["number"] == LIMB_INDEX["nakshatra"](sunrise)
    assert r["yoga"]["number"] == LIMB_INDEX["yoga"](sunrise)


@pytest.mark.parametrize("year,month,day,place", CASES)
def test_karana_is_half_a_tithi(year, month, day, place):
    r = almanac(year, month, day, place)
    tithi, karana = r["tithi"], r["karana"]
    # The tithi begins with its first karana and ends with its second.
    assert karana["start_jd"] == tithi["start_jd"] or karana["end_jd"] == tithi["end_jd"]
    first_half = karana["start_jd"] == tithi["start_jd"]
    h = LIMB_INDEX["karana"](r["sun"]["sunrise_jd"])
    assert h == 2 * (tithi["number"] - 1) + (0 if first_half else 1)


def test_weekday_is_passed_through_and_named():
    for weekday, name, english in [(0, "Ravivara", "Sunday"), (1, "Somavara", "Monday"), (6, "Shanivara", "Saturday")]:
        vara = almanac(2024, 1, 1, NEW_DELHI, weekday)["vara"]
        assert vara == {"number": weekday, "name": name, "english": english}
    for weekday in (7, 9, 4_000_000_003):
        refused = f"^weekday must be between 0 \\(Sunday\\) and 6 \\(Saturday\\), got {weekday}$"
        with pytest.raises(ValueError, match=refused):
            almanac(2024, 1, 1, NEW_DELHI, weekday)


@pytest.mark.parametrize(
    "year,month,day,place,tithi,label,ut",
    [
        # Full moon of 25 January 2024 at 17:54 UT, seen from New Delhi.
        (2024, 1, 25, NEW_DELHI, 15, "Shukla Purnima", (2024, 1, 25, 17, 54)),
        # New moon of the total solar eclipse, 8 April 2024 at 18:21 UT, seen from New York.
        (2024, 4, 8, NEW_YORK, 30, "Krishna Amavasya", (2024, 4, 8, 18, 21)),
    ],
)
def test_published_full_and_new_moons_end_their_tithis(year, month, day, place, tithi, label, ut):
    r = almanac(year, month, day, place)["tithi"]
    assert (r["number"], r["name"]) == (tithi, label)
    assert r["paksha"] == ("Shukla" if tithi < 16 else "Krishna")
    assert r["end_jd"] == pytest.approx(core.py_datetime_to_jd(*ut, 0.0), abs=2 / 1440)


def test_published_day_in_new_delhi():
    # 1 January 2024: Krishna Panchami until 14:28 and Magha until 08:36 local time.
    r = almanac(2024, 1, 1, NEW_DELHI, 1)
    assert r["tithi"]["name"] == "Krishna Panchami"
    assert r["nakshatra"]["name"] == "Magha" and r["nakshatra"]["lord"] == "Ketu"
    assert core.py_jd_to_datetime(r["tithi"]["end_jd"] + 19800 / 86400)[:5] == (2024, 1, 1, 14, 28)
    assert core.py_jd_to_datetime(r["nakshatra"]["end_jd"] + 19800 / 86400)[:5] == (2024, 1, 1, 8, 36)


@pytest.mark.parametrize("month,day", [(6, 21), (12, 21)], ids=["polar-day", "polar-night"])
def test_without_a_sunrise_the_limbs_are_those_of_six_in_the_morning(month, day):
    lat, lng, alt, offset = SVALBARD
    r = almanac(2024, month, day, SVALBARD)
    assert r["sun"]["sunrise_jd"] == 0.0 and r["sun"]["sunset_jd"] == 0.0
    assert math.isnan(r["sun"]["day_duration_hours"])
    six = core.py_datetime_to_jd(2024, month, day, 6, 0, 0.0) - offset / 86400
    for limb, index_at in LIMB_INDEX.items():
        assert r[limb]["start_jd"] < six < r[limb]["end_jd"], limb
        if limb != "karana":
            assert r[limb]["number"] == index_at(six), limb


def test_a_sunrise_without_a_sunset_keeps_the_limbs_at_sunrise():
    # 17 June 2024 just south of the Arctic Circle: the Sun rises after midnight and does not set.
    place = (66.6, 15.6, 0.0, 3600)
    r = almanac(2024, 6, 17, place)
    sunrise = r["sun"]["sunrise_jd"]
    assert sunrise != 0.0 and r["sun"]["sunset_jd"] == 0.0
    assert math.isnan(r["sun"]["day_duration_hours"])
    for limb, index_at in LIMB_INDEX.items():
        assert r[limb]["start_jd"] < sunrise < r[limb]["end_jd"], limb
    assert r["tithi"]["number"] == LIMB_INDEX["tithi"](sunrise)
