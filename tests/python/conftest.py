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
