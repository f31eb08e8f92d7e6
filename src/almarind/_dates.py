"""Checked inputs shared by the Python layer: civil dates, real numbers, printable texts, the
almanac's weekday."""

from __future__ import annotations

import datetime as _dt
import math
import numbers

__all__ = [
    "require_date",
    "require_almanac_date",
    "require_real",
    "require_text",
    "almanac_weekday",
    "WEEKDAY_NAMES",
    "MONTH_NAMES",
    "FIRST_DATE",
    "LAST_DATE",
    "MAX_RANGE_DAYS",
    "require_range",
]

# The almanac numbers the weekdays from Sunday (0) to Saturday (6).
# The civil dates the almanac computes: the ephemeris (Moshier) holds to the early 3000s, and
# a day's limbs reach a day either side, which datetime must still represent.
FIRST_DATE = _dt.date(1, 1, 3)
LAST_DATE = _dt.date(3000, 12, 31)

# The most dates one call returns as a list (the engine's limit too): a century and a few days.
# Longer spans are a table's work (almarind.table streams them).
MAX_RANGE_DAYS = 36_600

WEEKDAY_NAMES = ("Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday")
# The civil months, 1 = January at index 0.
MONTH_NAMES = (
    "January",
    "February",
    "March",
    "April",
    "May",
    "June",
    "July",
    "August",
    "September",
    "October",
    "November",
    "December",
)


def require_date(value: object, field: str = "date") -> _dt.date:
    """``value`` itself when it is a ``datetime.date`` (and not a ``datetime``), else TypeError."""
    if isinstance(value, _dt.datetime):
        raise TypeError(
            f"{field}: expected a datetime.date, got a datetime; pass a date "
            f"(for example {field}.date()), the place gives the time zone"
        )
    if not isinstance(value, _dt.date):
        raise TypeError(f"{field}: expected a datetime.date, got {type(value).__name__}")
    return value


def require_almanac_date(value: object, field: str = "date") -> _dt.date:
    """A ``datetime.date`` within the dates the almanac computes (FIRST_DATE..LAST_DATE)."""
    day = require_date(value, field)
    if not FIRST_DATE <= day <= LAST_DATE:
        raise ValueError(
            f"{field}: {day.isoformat()} lies outside the dates the almanac computes, "
            f"{FIRST_DATE.isoformat()} to {LAST_DATE.isoformat()}"
        )
    return day


def require_range(start: object, end: object) -> tuple[_dt.date, _dt.date]:
    """``start`` and ``end`` as almanac dates, ``end`` not before ``start``, the range no longer
    than MAX_RANGE_DAYS dates; ValueError naming the field and saying what to use instead."""
    first = require_almanac_date(start, "start")
    last = require_almanac_date(end, "end")
    if last < first:
        raise ValueError(f"end: {last.isoformat()} lies before start {first.isoformat()}")
    count = (last - first).days + 1
    if count > MAX_RANGE_DAYS:
        raise ValueError(
            f"end: {first.isoformat()} to {last.isoformat()} is {count:,} days, more than "
            f"the {MAX_RANGE_DAYS:,} (a century) that one call returns as a list; ask "
            "for it in parts, or as a table (almarind.table, almarind.write_parquet), "
            "which streams any span"
        )
    return first, last


def require_real(value: object, field: str) -> float:
    """``value`` as a finite float: TypeError for a non-number (bool included), ValueError for NaN/inf."""
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{field}: expected a real number, got {type(value).__name__}")
    number = float(value)
    if not math.isfinite(number):
        raise ValueError(f"{field}: expected a finite number, got {number!r}")
    return number


def require_text(value: str, field_name: str) -> str:
    """``value`` when it is printable text: ValueError naming the field for a control character
    (NUL, tab, line break, an escape sequence's ESC) or a lone surrogate (text that is no Unicode,
    which no file or terminal can hold)."""
    for i, ch in enumerate(value):
        code = ord(ch)
        if code < 0x20 or 0x7F <= code <= 0x9F:
            raise ValueError(f"{field_name}: holds the control character {ch!r} at position {i}")
        if 0xD800 <= code <= 0xDFFF:
            raise ValueError(
                f"{field_name}: holds the lone surrogate {ch!r} at position {i}, which is not Unicode text"
            )
    return value


def almanac_weekday(day: _dt.date) -> int:
    """The weekday of a civil date as the almanac numbers it: 0 = Sunday ... 6 = Saturday.

    Python's ``date.weekday()`` counts from Monday; this is the one place that converts.
    """
    return (day.weekday() + 1) % 7
