"""The day's almanac in a terminal: ``python -m almarind [YYYY-MM-DD] [--lat ... --utc-offset ...]``."""

from __future__ import annotations

import argparse
import datetime as _dt
import math
import os
import re
import sys
from typing import Callable, NoReturn

from almarind import __version__, _core

# The built-in place: New Delhi.
DEFAULT_PLACE = "New Delhi"
DEFAULT_LAT = 28.6139
DEFAULT_LNG = 77.2090
DEFAULT_ALT = 216.0
DEFAULT_OFFSET = 19800  # UTC+05:30

_MONTHS = ("January", "February", "March", "April", "May", "June", "July", "August",
           "September", "October", "November", "December")


class _Parser(argparse.ArgumentParser):
    """argparse with its error on one line (still exit code 2)."""

    def error(self, message: str) -> NoReturn:
        self.exit(2, f"{self.prog}: error: {message} (see --help)\n")


def _date(text: str) -> _dt.date:
    if not re.fullmatch(r"\d{4}-\d{2}-\d{2}", text):
        raise argparse.ArgumentTypeError(f"expected a date as YYYY-MM-DD, got {text!r}")
    try:
        return _dt.date(int(text[:4]), int(text[5:7]), int(text[8:]))
    except ValueError as e:
        raise argparse.ArgumentTypeError(f"{text!r} is not a date: {e}") from None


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
                f"expected an offset such as +05:30, -05:00 or 5.5, got {text!r}") from None
        if not math.isfinite(hours_f):
            raise argparse.ArgumentTypeError(f"expected a finite offset, got {text!r}")
        seconds = round(hours_f * 3600)
    if abs(seconds) > 18 * 3600:
        raise argparse.ArgumentTypeError(f"offset must be within 18 hours of UTC, got {text!r}")
    return seconds


def _parser(prog: str) -> argparse.ArgumentParser:
    p = _Parser(
        prog=prog,
        description="The Hindu almanac (panchanga) of one day at one place: sunrise and sunset, the "
                    "five limbs with their local start and end, the day windows and the choghadiya. "
                    f"Without options the place is {DEFAULT_PLACE} "
                    f"({DEFAULT_LAT:.4f} N, {DEFAULT_LNG:.4f} E, {DEFAULT_ALT:g} m, UTC+05:30). "
                    "Sunrise and sunset are those of the centre of the Sun's disc on the horizon "
                    "without refraction, as the almanac reckons them: a few minutes later (earlier) "
                    "than the upper-limb times of civil tables. Times are local civil times.",
    )
    p.add_argument("--version", action="version", version=f"almarind {__version__}")
    p.add_argument("date", nargs="?", type=_date,
                   help="the civil date, YYYY-MM-DD (default: today at the place)")
    p.add_argument("--lat", type=_bounded("latitude", -90, 90), default=None,
                   help="latitude in degrees, north positive")
    p.add_argument("--lng", type=_bounded("longitude", -180, 180), default=None,
                   help="longitude in degrees, east positive")
    p.add_argument("--alt", type=_bounded("altitude", -500, 10000), default=None,
                   help="altitude in metres (default: 216 at New Delhi, else 0)")
    p.add_argument("--utc-offset", type=_offset, default=None, metavar="OFFSET",
                   help="civil time zone: +05:30, -05:00 or decimal hours such as 5.5 "
                        "(default: +05:30 without --lng, else the longitude's hour zone)")
    return p


def _zone(seconds: int) -> str:
    sign = "-" if seconds < 0 else "+"
    minutes = abs(seconds) // 60
    return f"UTC{sign}{minutes // 60:02d}:{minutes % 60:02d}"


def _coordinates(lat: float, lng: float, alt: float) -> str:
    ns = "N" if lat >= 0 else "S"
    ew = "E" if lng >= 0 else "W"
    return f"{abs(lat):.4f} {ns}, {abs(lng):.4f} {ew}, {alt:g} m"


class _Clock:
    """Local civil times of UT Julian Days, with the date shown where it is not the day's own."""

    def __init__(self, day: _dt.date, offset: int):
        self.day = day
        self.offset = offset

    def __call__(self, jd: float) -> str:
        y, m, d, hh, mm = _core.py_jd_to_datetime(jd + self.offset / 86400.0)[:5]
        if (y, m, d) == (self.day.year, self.day.month, self.day.day):
            return f"{hh:02d}:{mm:02d}"
        return f"{d:02d} {_MONTHS[m - 1][:3]} {hh:02d}:{mm:02d}"

    def span(self, start: float, end: float) -> str:
        first, last = self(start), self(end)
        if len(first) > 5 and first[:6] == last[:6]:
            last = last[7:]  # both on the same other date: name it once
        return f"{first} - {last}"


def _table(rows: list[tuple[str, ...]], indent: str = "  ") -> list[str]:
    """Rows of cells, each column padded to its widest cell."""
    widths = [max(len(r[i]) for r in rows if i < len(r)) for i in range(max(map(len, rows)))]
    return [(indent + "   ".join(c.ljust(w) for c, w in zip(r, widths))).rstrip() for r in rows]


def _length(hours: float) -> str:
    minutes = int(round(hours * 60))
    return f"{minutes // 60} h {minutes % 60:02d} min"


def render(day: _dt.date, lat: float, lng: float, alt: float, offset: int, place: str) -> str:
    weekday = (day.weekday() + 1) % 7  # 0 = Sunday
    a = _core.py_compute_almarind(day.year, day.month, day.day, lat, lng, alt, offset, weekday)
    sun, vara = a["sun"], a["vara"]
    clock = _Clock(day, offset)
    rises = sun["sunrise_jd"] != 0.0
    sets = sun["sunset_jd"] != 0.0
    daylight = rises and sets and not math.isnan(sun["day_duration_hours"])

    out = [f"Almanac for {vara['english']}, {day.day} {_MONTHS[day.month - 1]} {day.year}",
           f"{place}{_coordinates(lat, lng, alt)}, {_zone(offset)}", ""]

    out.append(f"  {'Sunrise':<12} {clock(sun['sunrise_jd']) if rises else 'none on this date'}")
    out.append(f"  {'Sunset':<12} {clock(sun['sunset_jd']) if sets else 'none on this date'}")
    if daylight:
        out.append(f"  {'Day length':<12} {_length(sun['day_duration_hours'])}")
    else:
        out.append(f"  {'Day length':<12} -  (polar day or night: the Sun does not both rise and set)")
    out.append("")

    moment = "at sunrise" if rises else "at 06:00 local time (no sunrise)"
    t, n, y, k = a["tithi"], a["nakshatra"], a["yoga"], a["karana"]
    limbs = [("", "", "from", "until"), ("Vara", f"{vara['name']} ({vara['english']})")]
    for label, value, limb in [
        ("Tithi", f"{t['name']} ({t['number']})", t),
        ("Nakshatra", f"{n['name']} ({n['number']}), pada {n['pada']}, lord {n['lord']}", n),
        ("Yoga", f"{y['name']} ({y['number']})", y),
        ("Karana", f"{k['name']} ({k['number']})", k),
    ]:
        limbs.append((label, value, clock(limb["start_jd"]), clock(limb["end_jd"])))
    body = _table(limbs)
    # The title goes into the empty corner of the heading row when it fits there.
    title = f"  Limbs {moment}"
    if len(title) + 3 <= body[0].index("from"):
        body[0] = title + body[0][len(title):]
    else:
        body.insert(0, title)
    out.extend(body)
    out.append("")

    if not daylight:
        out.append("  Day windows and choghadiya need a sunrise and a sunset; this date has none.")
        return "\n".join(out) + "\n"

    hours = sun["day_duration_hours"]
    windows = _core.day_windows(weekday, sun["sunrise_jd"], hours)
    out.append("  Day windows")
    out.extend(_table([(w["name"], clock.span(w["start_jd"], w["end_jd"]),
                        "auspicious" if w["is_auspicious"] else "avoid")
                       for w in (windows["rahu_kalam"], windows["yama_gandam"], windows["gulika_kalam"],
                                 windows["abhijit_muhurat"])]))
    out.append("")

    periods = _core.choghadiya(weekday, sun["sunrise_jd"], sun["sunset_jd"], hours)
    rows: list[tuple[str, ...]] = [("Choghadiya", "day, from sunrise", "", "night, from sunset", "")]

    def cells(p: _core.TimeWindow) -> tuple[str, str]:
        return clock.span(p["start_jd"], p["end_jd"]), p["name"] + (" *" if p["is_auspicious"] else "")

    for i in range(8):
        rows.append((str(i + 1), *cells(periods[i]), *cells(periods[8 + i])))
    out.extend(_table(rows))
    out.append("  * auspicious (Amrit, Shubh, Labh, Char)")
    return "\n".join(out) + "\n"


def _join_negative_offsets(argv: list[str]) -> list[str]:
    """``--utc-offset -05:00`` as ``--utc-offset=-05:00``: argparse would take -05:00 for an option."""
    out: list[str] = []
    i = 0
    while i < len(argv):
        if argv[i] == "--utc-offset" and i + 1 < len(argv) and argv[i + 1].startswith("-"):
            out.append(f"--utc-offset={argv[i + 1]}")
            i += 2
        else:
            out.append(argv[i])
            i += 1
    return out


def main(argv: list[str] | None = None) -> int:
    name = os.path.basename(sys.argv[0]) if sys.argv and sys.argv[0] else "almarind"
    prog = "python -m almarind" if name == "__main__.py" else name
    argv = sys.argv[1:] if argv is None else list(argv)
    args = _parser(prog).parse_args(_join_negative_offsets(argv))

    at_default = args.lat is None and args.lng is None
    lat = DEFAULT_LAT if args.lat is None else args.lat
    lng = DEFAULT_LNG if args.lng is None else args.lng
    alt = args.alt if args.alt is not None else (DEFAULT_ALT if at_default else 0.0)
    if args.utc_offset is not None:
        offset = args.utc_offset
    elif args.lng is None:
        offset = DEFAULT_OFFSET
    else:
        offset = round(lng / 15.0) * 3600  # the longitude's hour zone
    place = f"{DEFAULT_PLACE}: " if at_default else ""

    day = args.date
    if day is None:
        day = _dt.datetime.now(_dt.timezone(_dt.timedelta(seconds=offset))).date()
    sys.stdout.write(render(day, lat, lng, alt, offset, place))
    return 0


if __name__ == "__main__":
    sys.exit(main())
