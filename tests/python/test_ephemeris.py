"""Positions, the ephemeris session and civil time."""

import math
import subprocess
import sys
import textwrap

import pytest

import almarind._core as core

J2000 = 2451545.0
JDS = [J2000, 2460310.5, 2415020.25, 2488069.75]
BODIES = [0, 1, 2, 3, 4, 5, 6, 10, -1]


@pytest.mark.parametrize("planet", [7, 8, 9, 11, -2, 100])
def test_invalid_planet_ids(planet):
    for fn in (core.py_tropical_longitude, core.py_sidereal_longitude, core.py_planet_speed):
        with pytest.raises(ValueError) as info:
            fn(J2000, planet)
        assert type(info.value) is ValueError and str(info.value) == "Invalid planet ID"


def test_argument_errors_come_before_the_planet_check():
    with pytest.raises(TypeError, match="^argument 'jd'"):
        core.py_tropical_longitude("x", 99)


@pytest.mark.parametrize("jd", JDS)
def test_ketu_is_opposite_rahu(jd):
    rahu = core.py_tropical_longitude(jd, core.PLANET_RAHU)
    ketu = core.py_tropical_longitude(jd, core.PLANET_KETU)
    assert ketu == pytest.approx((rahu + 180.0) % 360.0, abs=1e-9)
    srahu = core.py_sidereal_longitude(jd, 10)
    sketu = core.py_sidereal_longitude(jd, -1)
    assert sketu == pytest.approx((srahu + 180.0) % 360.0, abs=1e-9)
    assert core.py_planet_speed(jd, -1) == -core.py_planet_speed(jd, 10)
    assert core.py_planet_speed(jd, 10) < 0  # the mean node regresses


@pytest.mark.parametrize("jd", JDS)
def test_longitudes_are_in_range_and_sidereal_is_tropical_minus_ayanamsa(jd):
    ayan = core.py_ayanamsa(jd)
    for body in BODIES:
        t = core.py_tropical_longitude(jd, body)
        s = core.py_sidereal_longitude(jd, body)
        assert 0.0 <= t < 360.0 and 0.0 <= s < 360.0
        assert (t - ayan - s) % 360.0 == pytest.approx(0.0, abs=1e-9) or (t - ayan - s) % 360.0 == pytest.approx(
            360.0, abs=1e-9
        )


def test_published_values():
    # Lahiri ayanamsa at J2000 is about 23 deg 51 min; the Sun's tropical longitude then is 280.46.
    assert core.py_ayanamsa(J2000) == pytest.approx(23.853, abs=0.01)
    assert core.py_tropical_longitude(J2000, 0) == pytest.approx(280.37, abs=0.05)
    assert 0.98 < core.py_planet_speed(J2000, 0) < 1.03
    assert 11.0 < core.py_planet_speed(J2000, 1) < 16.0


def run_fresh(code):
    out = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True)
    assert out.returncode == 0, out.stderr
    return out.stdout.split()


def test_session_transitions():
    # In a fresh interpreter: a path is honoured only by the first session start after import or
    # after py_close; longitudes are the same before and after a close (Lahiri set again).
    lines = run_fresh("""
        import almarind._core as c
        print(c.py_init(), c.py_init("/nonexistent"), c.py_init(None), c.py_init("with\\0nul"))
        a = c.py_sidereal_longitude(2451545.0, 1)
        print(c.py_close())
        b = c.py_sidereal_longitude(2451545.0, 1)
        print(a == b)
        c.py_close(); c.py_close()
        print(c.py_init("with\\0nul") is None, c.py_sidereal_longitude(2451545.0, 1) == a)
    """)
    assert lines == ["None", "None", "None", "None", "None", "True", "True", "True"]


# ---- civil time -------------------------------------------------------------------------------


def test_j2000_round_trip():
    assert core.py_datetime_to_jd(2000, 1, 1, 12, 0, 0.0) == 2451545.0
    assert core.py_jd_to_datetime(2451545.0) == (2000, 1, 1, 12, 0, 0, 0)


def test_fractional_seconds():
    a = core.py_datetime_to_jd(2024, 6, 1, 10, 20, 30.0)
    b = core.py_datetime_to_jd(2024, 6, 1, 10, 20, 30.5)
    assert (b - a) * 86400.0 == pytest.approx(0.5, abs=1e-4)
    y, mo, d, h, mi, s, us = core.py_jd_to_datetime(b)
    assert (y, mo, d, h, mi, s) == (2024, 6, 1, 10, 20, 30)
    assert abs(us - 500000) < 100


@pytest.mark.parametrize(
    "fields,expected",
    [
        ((2024, 1, 1, 30, 0, 0.0), (2024, 1, 2, 6, 0)),  # hour 30 rolls into the next day
        ((2024, 1, 1, 0, 90, 0.0), (2024, 1, 1, 1, 30)),  # 90 minutes
        ((2023, 13, 1, 0, 0, 0.0), (2024, 1, 1, 0, 0)),  # month 13
        ((2024, 3, 0, 0, 0, 0.0), (2024, 2, 29, 0, 0)),  # day 0
        ((1500, 3, 1, 0, 0, 0.0), (1500, 3, 1, 0, 0)),  # proleptic Gregorian before 1582
        ((-100, 7, 4, 12, 0, 0.0), (-100, 7, 4, 12, 0)),  # astronomical year numbering
    ],
)
def test_out_of_range_fields_roll_over(fields, expected):
    jd = core.py_datetime_to_jd(*fields)
    assert core.py_jd_to_datetime(jd)[:5] == expected


def test_gregorian_before_the_reform():
    # 15 October 1582 Gregorian is JD 2299160.5; the day before is Gregorian 14 October, not Julian 4.
    assert core.py_datetime_to_jd(1582, 10, 15, 0, 0, 0.0) == 2299160.5
    assert core.py_datetime_to_jd(1582, 10, 14, 0, 0, 0.0) == 2299159.5


def test_jd_to_datetime_never_shows_hour_24():
    jd = core.py_datetime_to_jd(2024, 12, 31, 0, 0, 0.0) + 1.0 - 1e-12
    assert core.py_jd_to_datetime(jd) == (2025, 1, 1, 0, 0, 0, 0)


def test_carry_into_the_next_date_reads_the_date_that_midnight_begins():
    # Just before JD 1.5, the midnight that begins 26 November 4714 BC: the library's own date
    # can already be the 26th with hour 23.99999..., which must not be carried twice.
    assert core.py_jd_to_datetime(math.nextafter(1.5, 0.0)) == (-4713, 11, 26, 0, 0, 0, 0)
    # Near JD 0 a double resolves well under a microsecond: every midnight's predecessor reads as it.
    for midnight in (0.5, 1.5, 100.5, 10000.5, 30000.5):
        before = math.nextafter(midnight, 0.0)
        assert core.py_jd_to_datetime(before) == core.py_jd_to_datetime(midnight)
        assert core.py_jd_to_datetime(midnight)[3:] == (0, 0, 0, 0)


@pytest.mark.parametrize("jd", [math.nan, math.inf, -math.inf, 1e12, -1e12])
def test_jd_to_datetime_refuses_a_date_that_does_not_fit(jd):
    with pytest.raises(ValueError, match=r"^jd must be a finite Julian Day within .* got "):
        core.py_jd_to_datetime(jd)


def test_jd_to_datetime_covers_every_32_bit_year():
    first = core.py_datetime_to_jd(-2147483647, 1, 1, 0, 0, 0.0)
    last_noon = core.py_datetime_to_jd(2147483647, 12, 31, 12, 0, 0.0)
    assert core.py_jd_to_datetime(first)[:3] == (-2147483647, 1, 1)
    assert core.py_jd_to_datetime(last_noon)[:3] == (2147483647, 12, 31)
    for jd in (math.nextafter(first, -math.inf), math.nextafter(last_noon, math.inf)):
        with pytest.raises(ValueError):
            core.py_jd_to_datetime(jd)


def test_time_fields_never_reach_sixty():
    base = core.py_datetime_to_jd(2024, 5, 5, 0, 0, 0.0)
    for k in range(2000):
        t = core.py_jd_to_datetime(base + k * 0.37 / 86400.0)
        assert t[3] < 24 and t[4] < 60 and t[5] < 60 and t[6] < 1_000_000


# ---- era and Jovian cycle ---------------------------------------------------------------------


@pytest.mark.parametrize(
    "year,offset,passed,expected",
    [
        (2024, 57, True, 2081),
        (2024, 57, False, 2081),
        (2024, -78, True, 1946),
        (2024, -78, False, 1945),
        (2024, 0, True, 2024),
        (2024, 0, False, 2024),
        (2**31 - 1, 2**31 - 1, True, 2 * (2**31 - 1)),  # beyond 32 bits, exact
        (-(2**31), -(2**31), False, -(2**32) - 1),
    ],
)
def test_era_year(year, offset, passed, expected):
    assert core.py_era_year(year, offset, passed) == expected


@pytest.mark.parametrize(
    "year,epoch,expected",
    [
        (1987, 1987, 0),
        (2046, 1987, 59),
        (2047, 1987, 0),
        (1986, 1987, 59),
        (2**31 - 1, -(2**31), (2**32 - 1) % 60),
        (-(2**31), 2**31 - 1, (-(2**32 - 1)) % 60),
    ],
)
def test_jovian_cycle_index(year, epoch, expected):
    assert core.py_jovian_cycle_index(year, epoch) == expected
