"""Shared places and helpers for the Python tests."""

import pytest

import almarind._core as core

# (lat, lng, alt, utc_offset_seconds)
NEW_DELHI = (28.6139, 77.2090, 216.0, 19800)
REYKJAVIK = (64.1466, -21.9426, 0.0, 0)
SYDNEY = (-33.8688, 151.2093, 0.0, 36000)
NEW_YORK = (40.7128, -74.0060, 0.0, -18000)

SECOND = 1.0 / 86400.0


def local(jd, offset):
    """The local civil date-time (7-tuple) of a UT Julian Day at a UTC offset in seconds."""
    return core.py_jd_to_datetime(jd + offset / 86400.0)


def tithi_at(jd):
    """The tithi 1..30 at a UT Julian Day, from the tropical Moon and Sun."""
    moon = core.py_tropical_longitude(jd, core.PLANET_MOON)
    sun = core.py_tropical_longitude(jd, core.PLANET_SUN)
    return int(((moon - sun) % 360.0) // 12.0) + 1


@pytest.fixture
def core_module():
    return core


# Places of the day extras' tests (lat, lng, alt, utc_offset_seconds), at standard time.
CHENNAI = (13.0827, 80.2707, 6.0, 19800)
KOCHI = (9.9312, 76.2673, 0.0, 19800)
KOLKATA = (22.5726, 88.3639, 9.0, 19800)
SAN_FRANCISCO = (37.7749, -122.4194, 0.0, -28800)
PLACES = {"new_delhi": NEW_DELHI, "sydney": SYDNEY, "san_francisco": SAN_FRANCISCO,
          "chennai": CHENNAI, "kochi": KOCHI, "kolkata": KOLKATA, "reykjavik": REYKJAVIK}


def read_table(name):
    """The rows of a published-values table in tests/data (lines starting with # are its notes)."""
    import csv
    import pathlib

    path = pathlib.Path(__file__).parent.parent / "data" / name
    lines = [line for line in path.read_text().splitlines() if line and not line.startswith("#")]
    return list(csv.DictReader(lines))


def local_text(jd, offset):
    """'YYYY-MM-DD HH:MM' local time of a UT Julian Day."""
    y, m, d, hh, mm, *_ = local(jd, offset)
    return f"{y}-{m:02d}-{d:02d} {hh:02d}:{mm:02d}"


# Each day extra takes (year, month, day, lat, lng, alt, utc_offset_seconds) but the eclipses.
DATE_PLACE_EXTRAS = ["moon_day", "sun_sign", "samvat", "day_periods"]
