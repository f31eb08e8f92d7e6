"""Sunrise, sunset and the sun data of a civil day."""

import math

import pytest

import almarind._core as core
from conftest import NEW_DELHI, NEW_YORK, REYKJAVIK, SECOND, SYDNEY, local

PLACES = [NEW_DELHI, REYKJAVIK, SYDNEY, NEW_YORK]
DATES = [(2024, 1, 1), (2024, 2, 29), (2024, 6, 21), (2023, 9, 23)]


def local_midnight(year, month, day, offset):
    return core.py_datetime_to_jd(year, month, day, 0, 0, 0.0) + (offset / -3600.0) / 24.0


@pytest.mark.parametrize("place", PLACES)
@pytest.mark.parametrize("date", DATES)
def test_sun_data_is_the_morning_sunrise_and_evening_sunset_of_the_date(place, date):
    lat, lng, alt, offset = place
    data = core.py_compute_sun_data(*date, lat, lng, alt, offset)
    assert list(data) == ["sunrise_jd", "sunset_jd", "day_duration_hours"]
    assert all(type(v) is float for v in data.values())

    midnight = local_midnight(*date, offset)
    assert data["sunrise_jd"] == core.py_sunrise_jd(midnight, lat, lng, alt)
    assert data["sunset_jd"] == core.py_sunset_jd(midnight + 0.5, lat, lng, alt)
    # Both events fall on the civil date itself, sunrise in the morning, sunset after noon.
    rise, sets = local(data["sunrise_jd"], offset), local(data["sunset_jd"], offset)
    assert rise[:3] == date and rise[3] < 12
    assert sets[:3] == date and sets[3] >= 12
    hours = data["day_duration_hours"]
    assert hours == round((data["sunset_jd"] - data["sunrise_jd"]) * 24.0, 4)
    assert hours == round(hours, 4)


def test_equator_at_greenwich_has_twelve_hour_days():
    for month, day in [(3, 20), (6, 21), (9, 23), (12, 21)]:
        jd0 = core.py_datetime_to_jd(2024, month, day, 0, 0, 0.0)
        data = core.py_compute_sun_data(2024, month, day, 0.0, 0.0, 0.0, 0)
        # The equation of time moves the events by up to a quarter of an hour.
        assert data["sunrise_jd"] == pytest.approx(jd0 + 0.25, abs=20 / 1440)
        assert data["sunset_jd"] == pytest.approx(jd0 + 0.75, abs=20 / 1440)
        # No refraction and the disc's centre: the day is twelve hours within a few minutes.
        assert data["day_duration_hours"] == pytest.approx(12.0, abs=0.1)


def test_summer_days_are_long_in_the_north_and_short_in_the_south():
    north = core.py_compute_sun_data(2024, 6, 21, *REYKJAVIK[:3], REYKJAVIK[3])["day_duration_hours"]
    south = core.py_compute_sun_data(2024, 6, 21, *SYDNEY[:3], SYDNEY[3])["day_duration_hours"]
    assert north > 20.0 and south < 10.0


def test_search_from_just_after_a_sunrise_finds_the_next_days():
    lat, lng, alt, offset = NEW_DELHI
    first = core.py_compute_sun_data(2024, 3, 10, lat, lng, alt, offset)["sunrise_jd"]
    nxt = core.py_sunrise_jd(first + 5 / 1440, lat, lng, alt)
    # The library iterates from another start: the same event within a second.
    following = core.py_compute_sun_data(2024, 3, 11, lat, lng, alt, offset)["sunrise_jd"]
    assert nxt == pytest.approx(following, abs=SECOND)
    assert nxt - first == pytest.approx(1.0, abs=5 / 1440)


def test_indian_midnight_gives_the_same_dates_morning():
    # Local midnight at +05:30 is 18:30 UT of the day before; the sunrise found is the next morning.
    data = core.py_compute_sun_data(2024, 3, 10, 20.0, 75.0, 0.0, 19800)
    assert local(data["sunrise_jd"], 19800)[:4] == (2024, 3, 10, 6)


@pytest.mark.parametrize("date", [(2024, 12, 21), (2024, 6, 21)], ids=["polar-night", "polar-day"])
def test_no_sunrise_gives_zero_and_no_length(date):
    data = core.py_compute_sun_data(*date, 80.0, 15.0, 0.0, 3600)
    assert data["sunrise_jd"] == 0.0 and data["sunset_jd"] == 0.0
    assert math.isnan(data["day_duration_hours"])
    assert core.py_sunrise_jd(local_midnight(*date, 3600), 80.0, 15.0, 0.0) == 0.0


def ephem_sun(midnight_jd, place, rising):
    """PyEphem's visible event of the Sun after a local midnight: the upper limb with refraction
    at 1013.25 hPa and 10 degrees C, topocentric; an independent theory of the Sun."""
    import ephem

    lat, lng, alt, _ = place
    o = ephem.Observer()
    o.lat, o.lon, o.elevation, o.horizon = str(lat), str(lng), alt, "0"
    o.pressure, o.temp = 1013.25, 10.0
    o.date = ephem.Date(midnight_jd - 2415020.0)
    e = (o.next_rising if rising else o.next_setting)(ephem.Sun())
    return float(e) + 2415020.0


@pytest.mark.parametrize(
    "place, earlier, tolerance",
    [
        (NEW_DELHI, (3.0, 5.0), 30.0),
        (SYDNEY, (3.0, 5.5), 30.0),
        (REYKJAVIK, (5.0, 30.0), 120.0),
    ],
    ids=["new_delhi", "sydney", "reykjavik"],
)
def test_the_visible_sunrise_beside_the_almanacs(place, earlier, tolerance):
    lat, lng, alt, offset = place
    worst = 0.0
    for date in DATES:
        visible = core.day_extras(*date, *date, lat, lng, alt, offset)[0]["visible_sun"]
        centre = core.py_compute_sun_data(*date, lat, lng, alt, offset)
        midnight = local_midnight(*date, offset)
        worst = max(
            worst,
            abs(visible["sunrise_jd"] - ephem_sun(midnight, place, True)) / SECOND,
            abs(visible["sunset_jd"] - ephem_sun(midnight + 0.5, place, False)) / SECOND,
        )
        # The upper limb with refraction rises minutes before the centre of the disc, and sets after it.
        lo, hi = earlier
        assert lo < (centre["sunrise_jd"] - visible["sunrise_jd"]) * 1440 < hi, date
        assert lo < (visible["sunset_jd"] - centre["sunset_jd"]) * 1440 < hi, date
        assert visible["day_duration_hours"] == round((visible["sunset_jd"] - visible["sunrise_jd"]) * 24.0, 4)
    # PyEphem's refraction puts the horizon some 3' lower than the library's (as for the Moon):
    # its visible sunrises come 15 to 20 s earlier, a minute and a half where the Sun rises slowly.
    assert worst < tolerance, f"largest difference from PyEphem: {worst:.1f} s"
