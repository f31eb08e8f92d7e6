"""Moonrise, moonset and the Moon's rasi of a local date; the inputs every day extra validates."""

import datetime as dt

import ephem
import pytest

import almarind._core as core
from conftest import DATE_PLACE_EXTRAS, NEW_DELHI, SAN_FRANCISCO, SECOND, SYDNEY, conforms, local

SVALBARD = (78.2232, 15.6267, 0.0, 3600)


def ephem_event(date, place, rising, convention="centre"):
    """The same event from PyEphem, an independent theory of the Moon, topocentric: the centre of
    the disc on the geometric horizon without refraction, or the visible one (the upper limb with
    refraction at 1013.25 hPa and 10 degrees C); None when it does not fall within the date."""
    lat, lng, alt, offset = place
    midnight = dt.datetime.combine(date, dt.time()) - dt.timedelta(seconds=offset)
    o = ephem.Observer()
    o.lat, o.lon, o.elevation, o.horizon = str(lat), str(lng), alt, "0"
    o.pressure, o.temp = (1013.25, 10.0) if convention == "visible" else (0, 15.0)
    o.date = ephem.Date(midnight)
    try:
        e = (o.next_rising if rising else o.next_setting)(ephem.Moon(), use_center=convention == "centre")
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    return float(e) + 2415020.0 if e.datetime() < midnight + dt.timedelta(days=1) else None


# The visible events against PyEphem's own refraction and lunar radius, which put its upper limb's
# horizon some 3' lower than the library's: its moonrises come 15 to 20 s earlier (its moonsets as
# much later) at these places.
@pytest.mark.parametrize("convention, tolerance", [("centre", 5.0), ("visible", 30.0)])
@pytest.mark.parametrize("place", [NEW_DELHI, SYDNEY, SAN_FRANCISCO], ids=["new_delhi", "sydney", "san_francisco"])
def test_moonrise_and_moonset_agree_with_an_independent_ephemeris(place, convention, tolerance):
    worst, missing = 0.0, 0
    for i in range(0, 62):
        date = dt.date(2025, 1, 1) + dt.timedelta(days=i)
        got = core.moon_day(date.year, date.month, date.day, *place, rising=convention)
        for key, rising in (("moonrise_jd", True), ("moonset_jd", False)):
            want = ephem_event(date, place, rising, convention)
            assert (got[key] is None) == (want is None), (date, key)
            if want is None:
                missing += 1
                continue
            assert local(got[key], place[3])[:3] == (date.year, date.month, date.day)
            worst = max(worst, abs(got[key] - want) / SECOND)
    assert worst < tolerance, f"largest difference from PyEphem: {worst:.2f} s"
    # About one date a lunation lacks a rising, another a setting.
    assert 3 <= missing <= 6


def test_a_date_without_moonrise_lies_between_a_late_and_an_early_one():
    # At New Delhi the Moon rises on 2025-01-20 at about 23:40 and next on 2025-01-22 after midnight.
    day = core.moon_day(2025, 1, 21, *NEW_DELHI)
    assert day["moonrise_jd"] is None and day["moonset_jd"] is not None
    before = local(core.moon_day(2025, 1, 20, *NEW_DELHI)["moonrise_jd"], NEW_DELHI[3])
    after = local(core.moon_day(2025, 1, 22, *NEW_DELHI)["moonrise_jd"], NEW_DELHI[3])
    assert before[:4] == (2025, 1, 20, 23) and after[:4] == (2025, 1, 22, 0)


def test_near_the_pole_the_moon_neither_rises_nor_sets_for_days():
    days = [core.moon_day(2025, 6, d, *SVALBARD) for d in range(8, 16)]
    assert all(d["moonrise_jd"] is None and d["moonset_jd"] is None for d in days)
    assert all(1 <= d["rasi"]["number"] <= 12 for d in days)


@pytest.mark.parametrize("place", [NEW_DELHI, SYDNEY], ids=["new_delhi", "sydney"])
def test_the_rasi_at_sunrise_and_the_moment_it_changes(place):
    r = core.moon_day(2025, 9, 7, *place)["rasi"]
    conforms(r, "Rasi")
    # At the product's sunrise: the engine's own, within 0.01 s of the library's.
    sunrise = r["at_jd"]
    assert abs(sunrise - core.py_compute_sun_data(2025, 9, 7, *place)["sunrise_jd"]) < 0.01 * SECOND
    names = [
        "Mesha",
        "Vrishabha",
        "Mithuna",
        "Karka",
        "Simha",
        "Kanya",
        "Tula",
        "Vrischika",
        "Dhanu",
        "Makara",
        "Kumbha",
        "Meena",
    ]
    assert names[r["number"] - 1] == r["name"]

    def rasi(jd):
        return int(core.py_sidereal_longitude(jd, core.PLANET_MOON) // 30) + 1

    assert rasi(sunrise) == r["number"] == rasi(r["end_jd"] - 2 * SECOND)
    assert rasi(r["end_jd"] + 2 * SECOND) == r["number"] % 12 + 1
    assert 0 < r["end_jd"] - sunrise < 2.6


@pytest.mark.parametrize("name", DATE_PLACE_EXTRAS)
@pytest.mark.parametrize(
    "args, message",
    [
        ((2025, 13, 1, *NEW_DELHI), "month must be between 1 and 12, got 13"),
        ((2025, 2, 29, *NEW_DELHI), "day must be between 1 and 28, got 29"),
        ((2024, 4, 0, *NEW_DELHI), "day must be between 1 and 30, got 0"),
        ((2025, 1, 1, float("nan"), 77.2, 0.0, 19800), "lat must be a latitude between -90 and 90, got nan"),
        ((2025, 1, 1, -90.5, 77.2, 0.0, 19800), "lat must be a latitude between -90 and 90, got -90.5"),
        ((2025, 1, 1, 28.6, float("-inf"), 0.0, 19800), "lng must be finite, got -inf"),
        ((2025, 1, 1, 28.6, 77.2, 20000.0, 19800), "alt must be between -500 and 10000, got 20000"),
        ((2025, 1, 1, 28.6, 77.2, 0.0, 90000), "utc_offset_seconds must be between -64800 and 64800, got 90000"),
    ],
)
def test_every_date_and_place_extra_rejects_bad_inputs_naming_them(name, args, message):
    with pytest.raises(ValueError) as e:
        getattr(core, name)(*args)
    assert str(e.value) == message


@pytest.mark.parametrize("name", DATE_PLACE_EXTRAS)
def test_argument_types_are_checked_by_name(name):
    with pytest.raises(TypeError, match="argument 'lat'"):
        getattr(core, name)(2025, 1, 1, "north", 77.2, 0.0, 19800)


@pytest.mark.parametrize(
    "rising, error, message",
    [
        ("upper", ValueError, "rising must be one of 'visible', 'centre', not 'upper'"),
        ("", ValueError, "rising must be one of 'visible', 'centre', not ''"),
        (None, TypeError, "rising"),
    ],
)
def test_the_rising_is_named_or_refused(rising, error, message):
    with pytest.raises(error, match=message):
        core.moon_day(2025, 1, 1, *NEW_DELHI, "lahiri", rising)
