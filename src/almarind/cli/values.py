"""The values of the terminal's options: dates, months and years as typed, bounded numbers, lead
times, name lists, zones and UTC offsets, each refused with a line saying what was expected."""

from __future__ import annotations

import argparse
import datetime as _dt
import math
import re
from typing import Callable

from almarind.place import load_zone


class UsageError(Exception):
    """A wrong argument: one line on stderr, exit status 2."""


def _date(text: str) -> _dt.date:
    if not re.fullmatch(r"\d{4}-\d{2}-\d{2}", text):
        raise argparse.ArgumentTypeError(f"expected a date as YYYY-MM-DD, got {text!r}")
    try:
        return _dt.date(int(text[:4]), int(text[5:7]), int(text[8:]))
    except ValueError as e:
        raise argparse.ArgumentTypeError(f"{text!r} is not a date: {e}") from None


def _month(text: str) -> tuple[int, int]:
    m = re.fullmatch(r"(\d{4})-(\d{2})", text)
    if not m or not 1 <= int(m.group(2)) <= 12:
        raise argparse.ArgumentTypeError(f"expected a month as YYYY-MM, got {text!r}")
    if int(m.group(1)) == 0:
        raise argparse.ArgumentTypeError("the year 0000 does not exist: the years begin at 0001")
    return int(m.group(1)), int(m.group(2))


def _year(text: str) -> int:
    if not re.fullmatch(r"\d{4}", text):
        raise argparse.ArgumentTypeError(f"expected a year as YYYY, got {text!r}")
    if int(text) == 0:
        raise argparse.ArgumentTypeError("the year 0000 does not exist: the years begin at 0001")
    return int(text)


def _bounded(name: str, low: float, high: float) -> Callable[[str], float]:
    def parse(text: str) -> float:
        try:
            value = float(text)
        except ValueError:
            raise argparse.ArgumentTypeError(f"expected a number, got {text!r}") from None
        if not low <= value <= high:
            raise argparse.ArgumentTypeError(f"{name} must be between {low:g} and {high:g}, got {text}")
        return value

    parse.__name__ = name
    return parse


_DURATION_UNITS = {"d": 86400, "h": 3600, "m": 60, "min": 60}


def _duration(text: str) -> _dt.timedelta:
    """A reminder's lead time: 12h, 30m (or 30min), 1d, 1d12h; 0 for at the start."""
    words = text.strip().lower()
    parts = re.findall(r"(\d+)\s*(d|h|min|m)", words)
    if words == "0":
        return _dt.timedelta(0)
    if not parts or re.sub(r"\d+\s*(d|h|min|m)", "", words).strip():
        raise argparse.ArgumentTypeError(f"expected a lead time such as 12h, 30m, 1d or 1d12h, got {text!r}")
    seconds = sum(int(n) * _DURATION_UNITS[unit] for n, unit in parts)
    if seconds > 30 * 86400:
        raise argparse.ArgumentTypeError(f"a reminder at most 30 days ahead, got {text!r}")
    return _dt.timedelta(seconds=seconds)


def _names(text: str) -> list[str]:
    names = [w.strip() for w in text.split(",") if w.strip()]
    if not names:
        raise argparse.ArgumentTypeError(f"expected comma-separated names, got {text!r}")
    return names


def _zone(text: str) -> str:
    try:
        return load_zone(text, "--tz").key or text
    except ValueError as e:
        raise argparse.ArgumentTypeError(str(e).removeprefix("--tz: ")) from None


def _offset(text: str) -> int:
    """A UTC offset as +05:30, -05:00 or decimal hours (5.5), in seconds east of Greenwich."""
    m = re.fullmatch(r"\s*([+-]?)(\d{1,2}):(\d{2})\s*", text)
    if m:
        sign, hours, minutes = m.group(1), int(m.group(2)), int(m.group(3))
        if minutes >= 60:
            raise argparse.ArgumentTypeError(f"minutes must be below 60, got {text!r}")
        seconds = hours * 3600 + minutes * 60
        seconds = -seconds if sign == "-" else seconds
    else:
        try:
            hours_f = float(text)
        except ValueError:
            raise argparse.ArgumentTypeError(
                f"expected an offset such as +05:30, -05:00 or 5.5, got {text!r}"
            ) from None
        if not math.isfinite(hours_f):
            raise argparse.ArgumentTypeError(f"expected a finite offset, got {text!r}")
        seconds = round(hours_f * 3600)
    if abs(seconds) > 18 * 3600:
        raise argparse.ArgumentTypeError(f"offset must be within 18 hours of UTC, got {text!r}")
    return seconds
