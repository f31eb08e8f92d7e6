"""Checked inputs shared by the Python layer: civil dates, real numbers, the almanac's weekday."""

from __future__ import annotations

import datetime as _dt
import math
import numbers

__all__ = ["require_date", "require_almanac_date", "require_real", "almanac_weekday",
           "WEEKDAY_NAMES", "FIRST_DATE", "LAST_DATE"]

# The almanac numbers the weekdays from Sunday (0) to Saturday (6).
# The civil dates the almanac computes: the ephemeris (Moshier) holds to the early 3000s, and
# a day's limbs reach a day either side, which datetime must still represent.
FIRST_DATE = _dt.date(1, 1, 3)
LAST_DATE = _dt.date(3000, 12, 31)

WEEKDAY_NAMES = ("Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday")


def require_date(value: object, field: str = "date") -> _dt.date:
    """``value`` itself when it is a ``datetime.date`` (and not a ``datetime``), else TypeError."""
    if isinstance(value, _dt.datetime):
        raise TypeError(f"{field}: expected a datetime.date, got a datetime; pass a date "
                        f"(for example {field}.date()), the place gives the time zone")
    if not isinstance(value, _dt.date):
        raise TypeError(f"{field}: expected a datetime.date, got {type(value).__name__}")
    return value


def require_almanac_date(value: object, field: str = "date") -> _dt.date:
    """A ``datetime.date`` within the dates the almanac computes (FIRST_DATE..LAST_DATE)."""
    day = require_date(value, field)
    if not FIRST_DATE <= day <= LAST_DATE:
        raise ValueError(f"{field}: {day.isoformat()} lies outside the dates the almanac computes, "
                         f"{FIRST_DATE.isoformat()} to {LAST_DATE.isoformat()}")
    return day


def require_real(value: object, field: str) -> float:
    """``value`` as a finite float: TypeError for a non-number (bool included), ValueError for NaN/inf."""
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{field}: expected a real number, got {type(value).__name__}")
    number = float(value)
    if not math.isfinite(number):
        raise ValueError(f"{field}: expected a finite number, got {number!r}")
    return number


def almanac_weekday(day: _dt.date) -> int:
    """The weekday of a civil date as the almanac numbers it: 0 = Sunday ... 6 = Saturday.

    Python's ``date.weekday()`` counts from Monday; this is the one place that converts.
    """
    return (day.weekday() + 1) % 7
