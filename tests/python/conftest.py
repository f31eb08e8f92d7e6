"""Shared places and helpers for the Python tests."""

import pytest

import almarind._core as core

# (lat, lng, alt, utc_offset_seconds)
NEW_DELHI = (28.6139, 77.2090, 216.0, 19800)
REYKJAVIK = (64.1466, -21.9426, 0.0, 0)
SYDNEY = (-33.8688, 151.2093, 0.0, 36000)
NEW_YORK = (40.7128, -74.0060, 0.0, -18000)

SECOND = 1.0 / 86400.0


@pytest.fixture
def core_module():
    return core
