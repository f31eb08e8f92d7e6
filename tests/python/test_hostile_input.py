"""Careless and hostile arguments: a ValueError naming the argument, never a crash or a made-up result."""

import math
import re

import pytest

import almarind._core as core

DELHI = (28.6139, 77.2090, 0.0)
IST = 19800


def covered_range():
    with pytest.raises(ValueError) as e:
        core.py_tropical_longitude(math.nan, 0)
    m = re.search(r"the ephemeris range (\S+) \.\. (\S+) \(UT\)", str(e.value))
    return float(m.group(1)), float(m.group(2))


def test_the_covered_range_is_the_moshier_range_in_ut():
    lo, hi = covered_range()
    # The library's Moshier tables run from JD 625000.5 to 2818000.5 in terrestrial time.
    assert abs(lo - 625000.5) < 2.0 and abs(hi - 2818000.5) < 2.0


JD_FUNCTIONS = [core.py_tropical_longitude, core.py_sidereal_longitude, core.py_planet_speed]
PLANETS = [0, 1, 2, 3, 4, 5, 6, 10, -1]


@pytest.mark.parametrize("fn", JD_FUNCTIONS, ids=lambda f: f.__name__)
@pytest.mark.parametrize("jd", [math.nan, math.inf, -math.inf, 1e102, -1e104, 1e7, 0.0])
def test_a_jd_outside_the_ephemeris_never_reaches_it(fn, jd):
    for planet in PLANETS:
        with pytest.raises(ValueError, match=r"^jd must be a finite Julian Day within the ephemeris range "):
            fn(jd, planet)


@pytest.mark.parametrize("fn", JD_FUNCTIONS, ids=lambda f: f.__name__)
def test_both_edges_of_the_range(fn):
    lo, hi = covered_range()
    for planet in PLANETS:
        assert math.isfinite(fn(lo, planet)) and math.isfinite(fn(hi, planet))
        for outside in (math.nextafter(lo, -math.inf), math.nextafter(hi, math.inf)):
            with pytest.raises(ValueError):
                fn(outside, planet)


@pytest.mark.parametrize("fn, name", [(core.py_sunrise_jd, "jd_start"), (core.py_sunset_jd, "jd_noon")])
def test_rise_and_set_check_their_instant_and_place(fn, name):
    lo, hi = covered_range()
    assert fn(lo, *DELHI) > lo
    with pytest.raises(ValueError, match=f"^{name} must be a finite Julian Day"):
        fn(math.nan, *DELHI)
    # Near the top edge the search itself leaves the range: an error, not a 0.0 "polar" answer.
    with pytest.raises(ValueError, match="outside the ephemeris range"):
        fn(hi - 0.01, *DELHI)
    with pytest.raises(ValueError, match="^lat must be a latitude between -90 and 90, got nan"):
        fn(2460676.5, math.nan, 77.2, 0.0)


FESTIVAL = {"id": "x", "name": "X", "rule": "tithi_at_sunrise", "lunar_month": 1, "tithi": 15}
EKADASHI = {"month": 1, "shukla_name": "A", "krishna_name": "B"}

# Every function that takes a place, with its arguments at New Delhi and the place's first index.
PLACE_CALLS = [
    (core.py_sunrise_jd, (2460676.5, *DELHI), 1),
    (core.py_sunset_jd, (2460677.0, *DELHI), 1),
    (core.py_compute_sun_data, (2025, 1, 1, *DELHI, IST), 3),
    (core.py_compute_almarind, (2025, 1, 1, *DELHI, IST, 3), 3),
    (core.py_compute_festivals, ([FESTIVAL], 2025, *DELHI, IST), 2),
    (core.py_compute_ekadashis, ([EKADASHI], 2025, *DELHI, IST), 2),
    (core.py_compute_vrat_dates, (2025, *DELHI, IST), 1),
    (core.py_compute_batch_year, (2025, *DELHI, IST), 1),
    (core.py_compute_batch_range, (2025, 1, 1, 2025, 1, 3, *DELHI, IST), 6),
    (core.py_compute_shraddha, (2024, 9, 20, 2025, *DELHI, IST), 4),
    (core.py_compute_shraddha_timeline, (2024, 9, 20, *DELHI, IST, 2, 2, 2), 3),
]
BAD_PLACES = [
    (0, math.nan, "lat must be a latitude between -90 and 90, got nan"),
    (0, 1000.0, "lat must be a latitude between -90 and 90, got 1000"),
    (0, -90.5, "lat must be a latitude between -90 and 90, got -90.5"),
    (1, math.nan, "lng must be finite, got nan"),
    (1, -math.inf, "lng must be finite, got -inf"),
    (2, math.inf, "alt must be finite, got inf"),
]


@pytest.mark.parametrize("fn, args, first", PLACE_CALLS, ids=lambda v: getattr(v, "__name__", ""))
@pytest.mark.parametrize("which, value, message", BAD_PLACES)
def test_a_bad_place_is_refused_by_name(fn, args, first, which, value, message):
    bad = list(args)
    bad[first + which] = value
    with pytest.raises(ValueError, match="^" + re.escape(message) + "$"):
        fn(*bad)


@pytest.mark.parametrize("fn, args, first", PLACE_CALLS, ids=lambda v: getattr(v, "__name__", ""))
def test_the_poles_themselves_are_places(fn, args, first):
    for lat in (-90.0, 90.0):
        bad = list(args)
        bad[first] = lat
        fn(*bad)  # a polar answer, not an error


# Dates whose computation leaves the covered range, by function.
OUT_OF_RANGE_DATES = [
    (core.py_compute_sun_data, (5000, 1, 1, *DELHI, IST)),
    (core.py_compute_almarind, (5000, 1, 1, *DELHI, IST, 0)),
    (core.py_compute_almarind, (-5000, 1, 1, *DELHI, IST, 0)),
    (core.py_compute_sankrantis, (5000,)),
    (core.py_compute_lunar_months, (5000,)),
    (core.py_compute_festivals, ([FESTIVAL], 5000, *DELHI, IST)),
    (core.py_compute_ekadashis, ([EKADASHI], 5000, *DELHI, IST)),
    (core.py_compute_vrat_dates, (-4000, *DELHI, IST)),
    (core.py_compute_batch_year, (2**31 - 1, *DELHI, IST)),
    (core.py_compute_batch_range, (3003, 1, 1, 3004, 1, 1, *DELHI, IST)),
    (core.py_compute_shraddha, (2024, 12, 31, 9999, *DELHI, IST)),
    (core.py_compute_shraddha, (-(2**31), 1, 1, 2025, *DELHI, IST)),
]


@pytest.mark.parametrize("fn, args", OUT_OF_RANGE_DATES, ids=lambda v: getattr(v, "__name__", ""))
def test_a_date_outside_the_ephemeris_is_an_error_not_a_polar_day(fn, args):
    with pytest.raises(ValueError, match="outside the ephemeris range"):
        fn(*args)


@pytest.mark.parametrize("position, name", [(2, "start_day"), (5, "end_day")])
@pytest.mark.parametrize("day", [0, 32, 2**32 - 1])
def test_batch_range_days_are_checked(position, name, day):
    args = [2025, 1, 1, 2025, 1, 3, *DELHI, IST]
    args[position] = day
    with pytest.raises(ValueError, match=f"^{name} must be between 1 and 31, got {day}$"):
        core.py_compute_batch_range(*args)


# Dates that do not exist are refused by every function that computes a day, naming the field,
# instead of rolling over into another date (30 February read as 2 March).
NONEXISTENT_DATES = [
    (core.py_compute_batch_range, (2025, 2, 30, 2025, 3, 3, *DELHI, IST), "start_day must be between 1 and 28, got 30"),
    (core.py_compute_batch_range, (2025, 2, 1, 2025, 4, 31, *DELHI, IST), "end_day must be between 1 and 30, got 31"),
    (core.py_compute_batch_range, (2025, 1, 1, 2025, 0, 3, *DELHI, IST), "end_month must be between 1 and 12, got 0"),
    (core.py_compute_almarind, (2025, 13, 5, *DELHI, IST, 0), "month must be between 1 and 12, got 13"),
    (core.py_compute_almarind, (2100, 2, 29, *DELHI, IST, 0), "day must be between 1 and 28, got 29"),
    (core.py_compute_sun_data, (2025, 6, 31, *DELHI, IST), "day must be between 1 and 30, got 31"),
    (core.py_compute_sun_data, (2025, 6, 0, *DELHI, IST), "day must be between 1 and 30, got 0"),
    (core.py_compute_shraddha, (2023, 2, 29, 2025, *DELHI, IST), "death_day must be between 1 and 28, got 29"),
    (
        core.py_compute_shraddha_timeline,
        (2023, 14, 1, *DELHI, IST, 1, 1, 1),
        "death_month must be between 1 and 12, got 14",
    ),
    (
        core._shraddha_anniversaries,
        (2023, 4, 31, 2025, *DELHI, [(2400000.5, IST)]),
        "death_day must be between 1 and 30, got 31",
    ),
]


@pytest.mark.parametrize("fn, args, message", NONEXISTENT_DATES, ids=lambda v: getattr(v, "__name__", ""))
def test_a_date_that_does_not_exist_is_refused(fn, args, message):
    with pytest.raises(ValueError, match=f"^{re.escape(message)}$"):
        fn(*args)


def test_the_29th_of_february_of_a_leap_year_is_a_date():
    assert core.py_compute_sun_data(2000, 2, 29, *DELHI, IST)["sunrise_jd"] > 0
    day = core.py_compute_batch_range(2024, 2, 29, 2024, 2, 29, *DELHI, IST)[0]
    assert (day["month"], day["day"]) == (2, 29)


@pytest.mark.parametrize("value", ["6", 6.0, [6], -1, 2**40])
def test_a_lunar_month_of_the_wrong_kind_is_named(value):
    definition = dict(FESTIVAL, lunar_month=value)
    with pytest.raises(core.PanicException, match=re.escape(f"lunar_month {value!r} is not a whole number")):
        core.py_compute_festivals([definition], 2025, *DELHI, IST)


# A range whose result no one can reasonably hold (a millennium of days: minutes and gigabytes)
# is refused before any work, saying what to use instead; a century is still one call.
ZONE = [(2400000.5, IST)]
TOO_LONG = [
    (core.py_compute_batch_range, (1, 1, 3, 3000, 12, 31, *DELHI, IST)),
    (core.py_compute_batch_range, (1900, 1, 1, 2000, 3, 17, *DELHI, IST)),  # 36,601 days
    (core.days, (1, 1, 3, 3000, 12, 31, *DELHI, ZONE)),
    (core.days, (1, 1, 3, 3000, 12, 31, *DELHI, ZONE, True)),
    (core.day_extras, (1000, 1, 1, 2999, 12, 31, *DELHI, IST)),
]


@pytest.mark.parametrize("fn, args", TOO_LONG, ids=lambda v: getattr(v, "__name__", ""))
def test_a_range_too_long_to_hold_is_refused_at_once(fn, args):
    with pytest.raises(
        ValueError,
        match=r"days, more than the 36600 \(a century\) that one call computes: "
        r"ask for it in parts, or as a table \(almarind.table",
    ):
        fn(*args)
