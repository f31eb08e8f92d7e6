"""The almanac in a terminal: ``python -m almarind [day|month|year|festivals|ekadashis|shraddha] ...``.

Without a subcommand it prints today's almanac at New Delhi. Places are named (``--place Chennai``,
``--place "Houston, US"``) or given by ``--lat/--lng``, with ``--tz`` (an IANA zone) or with the
zone of the coordinates, looked up offline and named on stderr; never UTC by default. Errors are
one line on stderr and exit status 2.
"""

from __future__ import annotations

import argparse
import datetime as _dt
import math
import os
import re
import sys
from typing import TYPE_CHECKING, Any, Callable, Iterable, Mapping, NoReturn, Sequence

import almarind
from almarind import __version__
from almarind.names import LANGS, localise
from almarind.observance.events import EVENT_KINDS
from almarind.place import NEW_DELHI, Place, load_zone
from almarind.results import Limb
from almarind.results.almanac import require_existing_date

if TYPE_CHECKING:
    from almarind.results.extras import Eclipse

COMMANDS = ("day", "month", "year", "festivals", "ekadashis", "shraddha", "table", "catalogue")
FORMATS = ("text", "json", "csv", "ics", "html")
# The formats of each subcommand (the first is the default).
_COMMAND_FORMATS = {
    "day": ("text", "json", "csv", "ics"),
    "month": ("text", "json", "csv", "ics", "html"),
    "year": ("text", "json", "csv", "ics"),
    "festivals": ("text", "json", "csv", "ics"),
    "ekadashis": ("text", "json", "csv", "ics"),
    "shraddha": ("text", "json", "csv"),
}
# Which observance kinds each listing shows (None: all).
_KINDS = {"year": None, "festivals": ("festival", "jayanti", "new_year"), "ekadashis": ("ekadashi",)}
_TITLES = {"year": "Observances", "festivals": "Festivals", "ekadashis": "Ekadashis"}
# Options that take a value, so that the subcommand is found among the other words.
_VALUED = {"--place", "--lat", "--lng", "--alt", "--tz", "--utc-offset", "--format", "-f", "-o",
           "--output", "--year", "--tradition", "--region", "--places", "--from", "--to",
           "--threads", "--scheduler", "--columns", "--ayanamsa", "--lang", "--remind",
           "--observe-as", "--rising"}

_DESCRIPTION = (
    "The Hindu almanac (panchanga) in a terminal. Without a subcommand: today's almanac at New "
    "Delhi (28.6139 N, 77.2090 E, 216 m, Asia/Kolkata). Sunrise and sunset are those of the centre "
    "of the Sun's disc on the horizon without refraction, as the almanac reckons them: a few "
    "minutes later (earlier) than the upper-limb times of civil tables. Times are local civil "
    "times of the place's IANA zone, daylight saving included.")


class UsageError(Exception):
    """A wrong argument: one line on stderr, exit status 2."""


class _Parser(argparse.ArgumentParser):
    """argparse with its error on one line (still exit code 2)."""

    def error(self, message: str) -> NoReturn:
        from almarind.output.common import printable

        # The words it quotes are the user's: an escape sequence among them is shown, not run.
        self.exit(2, f"{self.prog}: error: {printable(message)} (see --help)\n")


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
                f"expected an offset such as +05:30, -05:00 or 5.5, got {text!r}") from None
        if not math.isfinite(hours_f):
            raise argparse.ArgumentTypeError(f"expected a finite offset, got {text!r}")
        seconds = round(hours_f * 3600)
    if abs(seconds) > 18 * 3600:
        raise argparse.ArgumentTypeError(f"offset must be within 18 hours of UTC, got {text!r}")
    return seconds


def _offset_zone(seconds: int) -> str:
    """The IANA zone of a fixed whole-hour offset (Etc/GMT-5 is UTC+05:00: POSIX signs)."""
    if seconds == 0:
        return "UTC"
    if seconds % 3600:
        raise UsageError("--utc-offset: a fixed offset off the whole hour has no IANA zone; give "
                         "the place's zone with --tz (for example --tz Asia/Kolkata)")
    hours = seconds // 3600
    if not -12 <= hours <= 14:
        raise UsageError(f"--utc-offset: no IANA zone has the fixed offset {hours:+d} h; use --tz")
    return f"Etc/GMT{-hours:+d}"


def _common(p: argparse.ArgumentParser, formats: Sequence[str], instants: bool = True) -> None:
    """The place and output options; ``instants``: the command's CSV holds instants (--machine)."""
    where = p.add_argument_group("place (default: New Delhi)")
    where.add_argument("--place", metavar="NAME",
                       help="a city of 15,000 people or more, optionally with a country or region: "
                            "'Chennai', 'Hyderabad, PK', 'Houston, US'")
    where.add_argument("--lat", type=_bounded("latitude", -90, 90),
                       help="latitude in degrees, north positive (with --lng)")
    where.add_argument("--lng", type=_bounded("longitude", -180, 180),
                       help="longitude in degrees, east positive")
    where.add_argument("--alt", type=_bounded("altitude", -500, 10000),
                       help="altitude in metres (default: 216 at New Delhi, 0 elsewhere)")
    where.add_argument("--tz", type=_zone, metavar="ZONE",
                       help="IANA time zone such as Asia/Kolkata or America/Chicago (default: the "
                            "named place's zone; with --lat/--lng alone, the zone at the "
                            "coordinates, looked up offline)")
    where.add_argument("--utc-offset", type=_offset, metavar="OFFSET", help=argparse.SUPPRESS)
    out = p.add_argument_group("output")
    out.add_argument("--format", "-f", choices=formats, default=formats[0],
                     help=f"output format (default: {formats[0]})")
    out.add_argument("-o", "--output", metavar="FILE", help="write to FILE instead of stdout")
    out.add_argument("--lang", choices=LANGS, default="en", metavar="LANG",
                     help="write the names (limbs, months, years, windows, choghadiya, "
                          "observances) in this language's script: " + ", ".join(LANGS) +
                          " (default: en, romanised)")
    if "csv" in formats and instants:
        out.add_argument("--machine", action="store_true",
                         help="csv: the form for programs (ISO 8601 instants with their UTC offsets, "
                              "every column) instead of the one for people (local HH:MM times)")
    if "ics" in formats:
        out.add_argument("--remind", type=_duration, metavar="LEAD",
                         help="ics: a reminder (VALARM) this long before each observance (an "
                              "all-day event begins at local midnight), parana and eclipse: "
                              "12h, 30m, 1d, 1d12h")


def _ayanamsa_option(p: argparse.ArgumentParser, note: str) -> None:
    from almarind.results.extras import AYANAMSAS

    p.add_argument("--ayanamsa", choices=AYANAMSAS, metavar="NAME",
                   help=f"the sidereal zero point of the nakshatra, the yoga and the extras{note}: "
                        f"{', '.join(AYANAMSAS)} (default: lahiri); tithi and karana do not depend on it")


def _observe_as_option(p: argparse.ArgumentParser) -> None:
    from almarind.observances import HOME_PLACES

    p.add_argument("--observe-as", metavar="PLACE|REGION",
                   help="keep the solar-calendar observances (sankrantis, Thai Pongal, Vishu, Onam, "
                        "...) on the dates that the almanac of this place or region gives, shown in "
                        "the local time: a region (" + ", ".join(HOME_PLACES) + ") or a city name")


def _rising_option(p: argparse.ArgumentParser, note: str) -> None:
    p.add_argument("--rising", choices=("centre", "visible"), default="centre",
                   help="the sunrise and sunset shown: the almanac's own, the centre of the disc on the "
                        "horizon without refraction (default), or the visible ones that civil tables "
                        f"print, the upper limb with refraction, about 4 minutes earlier (later) in India{note}; "
                        "the day's rules and windows keep the almanac's")


def _parser(prog: str) -> argparse.ArgumentParser:
    p = _Parser(prog=prog, description=_DESCRIPTION)
    p.add_argument("--version", action="version", version=f"almarind {__version__}")
    sub = p.add_subparsers(dest="command", metavar="COMMAND", parser_class=_Parser)

    def command(name: str, help_: str) -> argparse.ArgumentParser:
        c = sub.add_parser(name, help=help_, description=help_ + ". " + _DESCRIPTION)
        return c

    c = command("day", "the almanac of one day (the default), with its extras: Moon, Sun's sign, "
                       "years, solar dates, muhurtas, horas and eclipses")
    c.add_argument("date", nargs="?", type=_date, help="YYYY-MM-DD (default: today at the place)")
    _common(c, _COMMAND_FORMATS["day"])
    _ayanamsa_option(c, "")
    _rising_option(c, "")
    c = command("month", "every day of a month; --format html gives a printable page")
    c.add_argument("month", nargs="?", type=_month, help="YYYY-MM (default: this month)")
    _common(c, _COMMAND_FORMATS["month"])
    c.add_argument("--tithis", action="store_true", help="ics: add each tithi as a timed event")
    c.add_argument("--extras", action="store_true",
                   help="add each day's extras: moonrise, moonset, the Moon's rasi and the Tamil "
                        "date in text and html; every extra in json and csv; the month's eclipses "
                        "(in ics those seen at the place, as timed events)")
    _ayanamsa_option(c, " (implies --extras)")
    _rising_option(c, " (visible implies --extras)")
    c.add_argument("--pages", type=int, choices=(1, 2), default=1,
                   help="html: print on one A4 page (the day's tithi and nakshatra, Rahu Kalam, the "
                        "observances) or on two (every span of each limb, Yama Gandam, Gulika Kalam)")
    c.add_argument("--tamil", action="store_true",
                   help="html: a Tamil month page: the Tamil solar dates, Rahu, Yama Gandam and "
                        "Gulika (Kuligai) Kalam in each cell, the Tamil months in the title")
    _observe_as_option(c)
    for name, help_ in (("year", "the observances of a year"),
                        ("festivals", "the festivals and jayantis of a year"),
                        ("ekadashis", "the ekadashis of a year with their parana")):
        c = command(name, help_)
        c.add_argument("year", nargs="?", type=_year, help="YYYY (default: this year)")
        _common(c, _COMMAND_FORMATS[name])
        c.add_argument("--tradition", choices=("smartha", "vaishnava"),
                       help="only this tradition's dates (default: both)")
        c.add_argument("--region", action="append", metavar="REGION",
                       help="only observances kept in REGION (repeatable; default: all)")
        c.add_argument("--from", dest="first_year", type=_year, metavar="YYYY",
                       help="the first year of a range (with --to): one listing or file for all")
        c.add_argument("--to", dest="last_year", type=_year, metavar="YYYY",
                       help="the last year of the range (with --from)")
        c.add_argument("--only", type=_names, metavar="KINDS",
                       help="only these kinds, comma-separated: " + ", ".join(EVENT_KINDS))
        c.add_argument("--ids", type=_names, metavar="IDS",
                       help="only these observances, comma-separated ids, names or other names "
                            "(holi,deepavali,karva_chauth; see the catalogue command)")
        c.add_argument("--tithis", action="store_true", help="ics: add each tithi as a timed event")
        _observe_as_option(c)
        if name == "year":
            c.add_argument("--eclipses", action="store_true",
                           help="ics: add the year's eclipses seen at the place as timed events")
    c = command("shraddha", "the shraddha (death anniversary) of a death date")
    c.add_argument("death", type=_date, metavar="DEATH-DATE", help="the civil date of death, YYYY-MM-DD")
    group = c.add_mutually_exclusive_group()
    group.add_argument("--year", type=_year, help="the shraddha of that year (default: this year)")
    group.add_argument("--timeline", action="store_true",
                       help="the whole timeline: day counts, monthly, annual and pitru paksha rites")
    _common(c, _COMMAND_FORMATS["shraddha"], instants=False)
    _table_command(command("table", "a Parquet table of many places and dates, by year"))
    c = command("catalogue", "the observances almarind knows: id, name, other names, kind, "
                             "tradition and regions")
    c.add_argument("query", nargs="?", metavar="NAME",
                   help="only those whose id, name or other name contains NAME, in its common "
                        "spellings (karwa, deepavali, ekadashi)")
    c.add_argument("--format", "-f", choices=("text", "json", "csv"), default="text",
                   help="output format (default: text)")
    c.add_argument("-o", "--output", metavar="FILE", help="write to FILE instead of stdout")
    c.set_defaults(place=None, lat=None, lng=None, alt=None, tz=None, utc_offset=None)
    return p


def _with_command(argv: list[str]) -> list[str]:
    """The words with the subcommand first (``day`` where none is named); ``--utc-offset -05:00``
    joined as ``--utc-offset=-05:00``, which argparse would otherwise take for an option."""
    words: list[str] = []
    i = 0
    while i < len(argv):
        if argv[i] == "--utc-offset" and i + 1 < len(argv) and argv[i + 1].startswith("-"):
            words.append(f"--utc-offset={argv[i + 1]}")
            i += 2
        else:
            words.append(argv[i])
            i += 1
    if any(w in ("-h", "--help", "--version") for w in words[:1]):
        return words
    i = 0
    while i < len(words):
        w = words[i]
        if w == "--":
            break
        if w in _VALUED:
            i += 2
            continue
        if not w.startswith("-") or re.fullmatch(r"-\d.*", w):
            if w in COMMANDS:
                return [w] + words[:i] + words[i + 1:]
            break
        i += 1
    return ["day"] + words


def _place(args: argparse.Namespace) -> Place:
    """The place of the options: named, given, or New Delhi; the zone of coordinates without
    ``--tz`` is that of the zone boundaries there, said on stderr."""
    zone = args.tz
    if args.utc_offset is not None:
        if zone is not None:
            raise UsageError("--utc-offset: give either --tz or the deprecated --utc-offset, not both")
        zone = _offset_zone(args.utc_offset)
        sys.stderr.write(f"almarind: warning: --utc-offset is deprecated; it stands for the fixed "
                         f"zone {zone}: give the place's zone with --tz\n")
    if args.place is not None:
        try:
            base = Place.find(args.place)
        except (LookupError, ValueError) as e:
            raise UsageError(f"--place: {e.args[0] if e.args else e}") from None
        except ModuleNotFoundError as e:
            raise UsageError(f"--place: {e}") from None
    elif args.lat is None and args.lng is None:
        base = NEW_DELHI
    else:
        if args.lat is None or args.lng is None:
            raise UsageError("--lat and --lng: give both (or name the place with --place)")
        if zone is None:
            from almarind.place import zone_at

            try:
                zone = zone_at(args.lat, args.lng)
            except LookupError as e:
                raise UsageError(f"--tz: {e.args[0]} with --tz") from None
            sys.stderr.write(f"almarind: the zone {zone} from the coordinates (--tz to give another)\n")
        base = None
    moved = args.lat is not None or args.lng is not None
    lat = args.lat if args.lat is not None else base.latitude  # type: ignore[union-attr]
    lng = args.lng if args.lng is not None else base.longitude  # type: ignore[union-attr]
    if args.alt is not None:
        alt = args.alt
    else:
        alt = 0.0 if base is None or moved else base.altitude
    name = None if base is None or moved else base.name
    return Place(lat, lng, alt, zone or base.timezone, name)  # type: ignore[union-attr]


def _days(start: _dt.date, end: _dt.date, place: Place, extras: bool = False,
          ayanamsa: str = "lahiri") -> list[almarind.Day]:
    """The days from ``start`` to ``end`` inclusive, with their published day tables (and the
    day extras by ``ayanamsa`` when asked): one native call for the range."""
    if extras:
        return almarind.days(start, end, place, extras=True, ayanamsa=ayanamsa)
    return almarind.days(start, end, place)


def _eclipses(start: _dt.date, end: _dt.date, place: Place) -> list[Eclipse]:
    """The eclipses that the local dates ``start`` .. ``end`` show (see ``eclipses_on``): those
    of the UT years around them, kept where their span at the place touches one of the dates."""
    from almarind._dates import FIRST_DATE, LAST_DATE
    from almarind.output.common import eclipse_span
    from almarind.results.extras import eclipses

    first = max((start - _dt.timedelta(days=2)).year, FIRST_DATE.year + 1)
    last = min((end + _dt.timedelta(days=2)).year, LAST_DATE.year)
    found = [e for year in range(first, last + 1) for e in eclipses(year, place)]
    return [e for e in found if eclipse_span(e)[0].date() <= end and start <= eclipse_span(e)[1].date()]


def _observances(year: int, place: Place, traditions: Sequence[str] | None = None,
                 regions: Sequence[str] | None = None, kinds: Sequence[str] | None = None,
                 ids: Sequence[str] | None = None, observe_as: str | None = None) -> list[Any]:
    compute = getattr(almarind, "observances", None)
    if compute is None:
        raise UsageError("observances: this build of almarind has no observance catalogue yet")
    from almarind.output.progress import working

    try:
        with working(f"observances of {year}"):
            home = {} if observe_as is None else {"observe_as": observe_as}
            return list(compute(year, place, traditions=traditions, regions=regions, kinds=kinds, ids=ids,
                                **home))
    except (ValueError, TypeError) as e:
        text = str(e)
        raise UsageError("--observe-as:" + text.removeprefix("observe_as:")
                         if text.startswith("observe_as:") else text) from None
    except LookupError as e:
        raise UsageError(f"--ids: {e.args[0] if e.args else e}") from None


def _today(place: Place) -> _dt.date:
    return _dt.datetime.now(place.zone).date()


def _tithi_spans(days: Iterable[almarind.Day]) -> list[Limb]:
    return [t for d in days for t in d.tithis]


def _run_day(args: argparse.Namespace, place: Place) -> str | bytes:
    from almarind.output import tables, text

    date = args.date or _today(place)
    ayanamsa = args.ayanamsa or "lahiri"
    try:
        require_existing_date(date, place)
        day = localise(_days(date, date, place, extras=True, ayanamsa=ayanamsa)[0], args.lang)
        eclipses = localise(_eclipses(date, date, place), args.lang)
    except ValueError as e:
        raise UsageError(str(e)) from None
    if args.format == "json":
        return tables.to_json({**day.to_dict(), "ayanamsa": ayanamsa,
                               "eclipses": [e.to_dict() for e in eclipses]})
    if args.format == "csv":
        return tables.to_csv([tables.day_row(day, eclipses, ayanamsa, not args.machine)])
    if args.format == "ics":
        from almarind.output import ics
        return ics.calendar([], place, _tithi_spans([day]), f"almarind {date.isoformat()}",
                            eclipses, args.remind)
    return text.day_page(day, eclipses, ayanamsa, args.rising)


def _run_month(args: argparse.Namespace, place: Place) -> str | bytes:
    from almarind.output import tables, text

    if args.month is None:
        today = _today(place)
        year, month = today.year, today.month
    else:
        year, month = args.month
    if (args.pages != 1 or args.tamil) and args.format != "html":
        raise UsageError(f"--{'tamil' if args.tamil else 'pages'}: chooses what a printed page holds: "
                         "add --format html")
    extras = args.extras or args.ayanamsa is not None or args.tamil or args.rising == "visible"
    ayanamsa = args.ayanamsa or "lahiri"
    eclipses: list[Eclipse] = []
    try:
        # The month's days as almarind.month gives them (from the first date the almanac computes).
        days = localise(almarind.month(year, month, place, extras=extras, ayanamsa=ayanamsa), args.lang)
        first, last = days[0].date, days[-1].date
        if extras:
            eclipses = localise(_eclipses(first, last, place), args.lang)
    except ValueError as e:
        raise UsageError(str(e)) from None
    from almarind.observances import FIRST_YEAR, LAST_YEAR

    events = []
    if getattr(almarind, "observances", None) is not None and FIRST_YEAR <= year <= LAST_YEAR:
        events = localise([e for e in _observances(year, place, observe_as=args.observe_as)
                           if first <= e.date <= last], args.lang)
    if args.format == "json":
        result: dict[str, Any] = {"year": year, "month": month, "place": place.to_dict(),
                                  "days": [d.to_dict() for d in days],
                                  "observances": [e.to_dict() for e in events]}
        if extras:
            result |= {"ayanamsa": ayanamsa, "eclipses": [e.to_dict() for e in eclipses]}
        return tables.to_json(result)
    if args.format == "csv":
        from almarind.output.common import eclipses_on
        return tables.to_csv([tables.day_row(d, eclipses_on(eclipses, d.date), ayanamsa, not args.machine)
                              for d in days])
    if args.format == "ics":
        from almarind.output import ics
        return ics.calendar(events, place, _tithi_spans(days) if args.tithis else (),
                            f"almarind {year}-{month:02d}", eclipses, args.remind)
    if args.format == "html":
        from almarind.output import html
        return html.month_page(days, events, eclipses, args.pages, args.tamil, args.rising)
    return text.month_table(days, events, eclipses, args.rising)


def _years(args: argparse.Namespace, place: Place) -> range:
    """The years of a listing: the positional year, or --from .. --to, or this year."""
    first, last = args.first_year, args.last_year
    if first is None and last is None:
        year = _today(place).year if args.year is None else args.year
        return range(year, year + 1)
    if args.year is not None:
        raise UsageError(f"--from/--to: give either the year ({args.year}) or a range, not both")
    if first is None or last is None:
        raise UsageError("--from and --to: give both (the first and the last year of the range)")
    if last < first:
        raise UsageError(f"--to: {last} is before --from {first}")
    return range(first, last + 1)


def _run_events(args: argparse.Namespace, place: Place) -> str | bytes:
    from almarind.output import tables, text

    years = _years(args, place)
    traditions = [args.tradition] if args.tradition else None
    shown = _KINDS[args.command]
    kinds: Sequence[str] | None = shown
    if args.only is not None:
        bad = [k for k in args.only if k not in EVENT_KINDS]
        if bad:
            raise UsageError(f"--only: unknown kind {bad[0]!r}; known: {', '.join(EVENT_KINDS)}")
        kinds = [k for k in args.only if shown is None or k in shown]
        if not kinds:
            raise UsageError(f"--only: the {args.command} listing holds {', '.join(shown or ())}; "
                             f"use the year command for {', '.join(args.only)}")
    events: list[Any] = []
    seen: set[tuple[str, _dt.date, str]] = set()
    for year in years:
        for e in _observances(year, place, traditions, args.region, kinds, args.ids, args.observe_as):
            if (e.id, e.date, e.tradition) not in seen:
                seen.add((e.id, e.date, e.tradition))
                events.append(e)
    first, last = _dt.date(years[0], 1, 1), _dt.date(years[-1], 12, 31)
    span = str(years[0]) if len(years) == 1 else f"{years[0]}-{years[-1]}"
    events = localise(events, args.lang)
    if args.format == "json":
        return tables.to_json([e.to_dict() for e in events])
    if args.format == "csv":
        if args.machine:
            return tables.to_csv([tables.event_row(e) for e in events], tables.EVENT_COLUMNS)
        return tables.to_csv([tables.readable_event_row(e) for e in events], tables.READABLE_EVENT_COLUMNS)
    if args.format == "ics":
        from almarind.output import ics
        tithis: Sequence[Limb] = ()
        if args.tithis:
            tithis = localise(_tithi_spans(_days(first, last, place)), args.lang)
        eclipses: list[Eclipse] = []
        if getattr(args, "eclipses", False):
            eclipses = localise(_eclipses(first, last, place), args.lang)
        return ics.calendar(events, place, tithis, f"almarind {args.command} {span}", eclipses,
                            args.remind)
    title = f"{_TITLES[args.command]} of {span} at {place}"
    return text.event_list(events, title)


def _run_shraddha(args: argparse.Namespace, place: Place) -> str | bytes:
    from almarind.output import tables, text
    from almarind.results.almanac import shraddha_rites, yearly_shraddha

    death = args.death
    # The place's civil time over the span the rites fall in: each date read with its own offset.
    result: Mapping[str, Any]
    if args.timeline:
        result = shraddha_rites(death, place, monthly=12, annual=10, pitru=10)
        title = f"Shraddha timeline of a death on {death.isoformat()} at {place}"
    else:
        year = _today(place).year if args.year is None else args.year
        one = yearly_shraddha(death, year, place)
        if one is None:
            raise UsageError(f"shraddha: no shraddha date of a death on {death.isoformat()} "
                             f"falls in {year}")
        result = one
        title = f"Shraddha in {year} of a death on {death.isoformat()} at {place}"
    if args.lang != "en":
        from almarind.names import localise_record

        result = localise_record(result, args.lang)
    if args.format == "json":
        return tables.to_json(result)
    if args.format == "csv":
        if "reasoning" in result:
            return tables.to_csv([result])
        rows = [{"rite": rite, **r} for rite in ("monthly_shraddhas", "annual_shraddhas",
                                                 "pitru_paksha_dates") for r in result[rite]]
        days = [{"rite": rite, "date": result[rite], "tithi_name": "", "tithi_number": "",
                 "paksha": "", "nakshatra_name": "", "masa": "", "vara": ""}
                for rite in ("teesra", "dashama", "terahvin")]
        return tables.to_csv(days + rows, ["rite", "date", "tithi_name", "tithi_number", "paksha",
                                           "nakshatra_name", "masa", "vara"])
    return text.shraddha_page(result, title, args.lang)


def _run_catalogue(args: argparse.Namespace, _place: Place) -> str:
    from almarind.observance.catalogue import load_catalogue
    from almarind.output import tables, text

    catalogue = load_catalogue()
    if args.query is not None:
        found = catalogue.search(args.query)
        if not len(found):
            try:
                catalogue.find(args.query)  # no entry contains it: say which come close
            except LookupError as e:
                raise UsageError(f"catalogue: {e.args[0]}") from None
        catalogue = found
    rows = [{"id": e.id, "name": e.name, "aliases": " | ".join(e.aliases), "kind": e.event_kind,
             "tradition": e.tradition, "regions": " ".join(e.regions), "rule": e.textual_rule}
            for e in catalogue]
    if args.format == "json":
        return tables.to_json([{**r, "aliases": list(e.aliases), "regions": list(e.regions)}
                               for r, e in zip(rows, catalogue)])
    if args.format == "csv":
        return tables.to_csv(rows, ("id", "name", "aliases", "kind", "tradition", "regions", "rule"))
    return text.catalogue_list(rows)


def _table_command(c: argparse.ArgumentParser) -> None:
    c.add_argument("--places", required=True, metavar="CSV",
                   help="a CSV file with a header: name, latitude, longitude, timezone (IANA; "
                        "empty: the zone at the coordinates), "
                        "optionally altitude; a row with a name alone is looked up as --place is")
    c.add_argument("--from", dest="first", type=_date, required=True, metavar="YYYY-MM-DD")
    c.add_argument("--to", dest="last", type=_date, required=True, metavar="YYYY-MM-DD")
    c.add_argument("-o", "--output", dest="table_path", required=True, metavar="DIR",
                   help="the Parquet directory, partitioned by year (DIR/year=2000/...)")
    c.add_argument("--columns", type=lambda t: [w.strip() for w in t.split(",") if w.strip()],
                   help="a comma-separated subset of the columns (default: all)")
    how = c.add_mutually_exclusive_group()
    how.add_argument("--threads", type=int, metavar="N", help="threads (default: all cores)")
    how.add_argument("--scheduler", metavar="ADDRESS",
                     help="run on the Dask cluster of this scheduler (tcp://host:8786)")
    c.set_defaults(place=None, lat=None, lng=None, alt=None, tz=None, utc_offset=None, output=None,
                   lang="en")


def _table_places(path: str) -> list[Place]:
    import csv

    try:
        with open(path, newline="", encoding="utf-8") as f:
            rows = list(csv.DictReader(f))
    except OSError as e:
        raise UsageError(f"--places: cannot read {path!r}: {e.strerror or e}") from None
    except UnicodeDecodeError as e:
        raise UsageError(f"--places: {path} is not UTF-8 text (byte {e.start}: {e.reason})") from None
    except csv.Error as e:
        raise UsageError(f"--places: {path} is not a CSV file: {e}") from None
    places: list[Place] = []
    for n, row in enumerate(rows, start=2):
        def get(key: str, row: dict[str, str | None] = row) -> str:
            return (row.get(key) or "").strip()

        try:
            if not get("latitude") and not get("longitude"):
                places.append(Place.find(get("name")))
                continue
            zone = {"timezone": get("timezone")} if get("timezone") else {}  # else the zone there
            places.append(Place(float(get("latitude")), float(get("longitude")),
                                float(get("altitude") or 0.0), name=get("name") or None, **zone))
        except (ValueError, TypeError, LookupError) as e:
            raise UsageError(f"--places: {path} line {n}: {e.args[0] if e.args else e}") from None
    if not places:
        raise UsageError(f"--places: {path} holds no places")
    return places


# Seconds to wait for a Dask scheduler before giving up on it.
_SCHEDULER_TIMEOUT = 5


def _run_table(args: argparse.Namespace, _place: Place) -> str:
    from almarind.output.progress import progress
    from almarind.tables._columns import schema
    from almarind.tables.table import batches, by_year, check_columns, tasks, write_batches

    places = _table_places(args.places)
    try:
        work, columns = tasks(places, args.first, args.last, args.columns)
        if args.threads is not None and args.threads < 1:
            raise ValueError(f"--threads: expected a whole number >= 1, got {args.threads}")
    except (ValueError, TypeError) as e:
        raise UsageError(str(e)) from None
    columns = check_columns(columns + ("date",))  # the partitions' year comes from the date
    if args.scheduler is None:
        write_batches(progress(batches(by_year(work), columns, args.threads), len(work), "place-years"),
                      schema(columns), args.table_path)
    else:
        import pyarrow as pa
        from distributed import Client, progress as bar

        import almarind.dask

        try:
            client = Client(args.scheduler, timeout=_SCHEDULER_TIMEOUT)
        except (OSError, ValueError, TypeError) as e:  # unreachable, or not an address
            raise UsageError(f"--scheduler: cannot reach {args.scheduler!r}: {e}") from None
        with client:
            df = almarind.dask.table(places, args.first, args.last, columns)
            df = df.assign(year=df["date"].dt.year.astype("int16[pyarrow]"))
            types = almarind.dask.frame_schema(columns).append(pa.field("year", pa.int16()))
            job = client.compute(df.to_parquet(args.table_path, partition_on=["year"],
                                               write_index=False, schema=types, compute=False))
            if sys.stderr.isatty():
                bar(job)
            job.result()
    return f"{len(work)} place-years written to {args.table_path}\n"


_RUNNERS: dict[str, Callable[[argparse.Namespace, Place], "str | bytes"]] = {
    "day": _run_day, "month": _run_month, "year": _run_events, "festivals": _run_events,
    "ekadashis": _run_events, "shraddha": _run_shraddha, "table": _run_table,
    "catalogue": _run_catalogue,
}


def _write(result: str | bytes, path: str | None) -> None:
    data = result.encode("utf-8") if isinstance(result, str) else result
    if path is None or path == "-":
        if sys.stdout is None:
            raise UsageError("cannot write the result: standard output is closed (use -o FILE)")
        sys.stdout.flush()
        sys.stdout.buffer.write(data)
        sys.stdout.flush()
        return
    from almarind.output.files import replace_file

    try:
        replace_file(path, data)
    except OSError as e:
        raise UsageError(f"-o: cannot write {path!r}: {e.strerror or e}") from None


def _mute_stdout() -> None:
    """Point standard output at /dev/null, so that the interpreter's flush at exit finds nothing
    to fail on (after a closed pipe or a full device)."""
    if sys.stdout is None:
        return
    try:
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
    except (OSError, ValueError):
        pass


def _message(e: BaseException) -> str:
    """One line of an exception's message (control characters shown as escapes)."""
    from almarind.output.common import printable

    text = str(e.args[0]) if isinstance(e, KeyError) and e.args else str(e)
    return printable(" ".join(text.split()) or type(e).__name__)


def main(argv: list[str] | None = None) -> int:
    """The terminal: exit status 0, 2 for every failure (one line on stderr), 130 on Ctrl-C and
    141 (as a process killed by SIGPIPE) when the reader of its output goes away."""
    name = os.path.basename(sys.argv[0]) if sys.argv and sys.argv[0] else "almarind"
    prog = "python -m almarind" if name == "__main__.py" else name

    def fail(message: str) -> int:
        if sys.stderr is not None:
            try:
                sys.stderr.write(f"{prog}: error: {message}\n")
                sys.stderr.flush()
            except (OSError, ValueError):
                pass
        return 2

    try:
        argv = sys.argv[1:] if argv is None else list(argv)
        args = _parser(prog).parse_args(_with_command(argv))
        if getattr(args, "remind", None) is not None and args.format != "ics":
            raise UsageError("--remind: reminders go in calendar files: add --format ics")
        if getattr(args, "machine", False) and args.format != "csv":
            raise UsageError("--machine: chooses the form of a CSV file: add --format csv")
        place = _place(args)
        result = _RUNNERS[args.command](args, place)
        _write(result, args.output)
    except UsageError as e:
        return fail(_message(e))
    except BrokenPipeError:  # the reader stopped early (| head): nothing more to say
        _mute_stdout()
        return 141
    except KeyboardInterrupt:
        if sys.stderr is not None:
            sys.stderr.write(f"\n{prog}: interrupted\n")
        return 130
    except MemoryError:
        return fail("out of memory: ask for a shorter span")
    except OSError as e:
        if e.filename is None:  # writing the standard output (a full device, say)
            _mute_stdout()
            return fail(f"cannot write the output: {e.strerror or _message(e)}")
        return fail(f"cannot use {e.filename!r}: {e.strerror or _message(e)}")
    except (ValueError, TypeError, LookupError, ModuleNotFoundError) as e:
        return fail(_message(e))
    except (SystemExit, GeneratorExit):
        raise
    except BaseException as e:  # a bug: the engine's PanicException (a BaseException) among them
        return fail(f"internal error (please report it): {type(e).__name__}: {_message(e)}")
    return 0

