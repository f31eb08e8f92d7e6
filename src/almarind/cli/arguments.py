"""The terminal's arguments: the parser of every subcommand and its options, and the words put in
order (the subcommand first). The options' values are read in ``cli/values.py``, the place they
name in ``cli/place.py``."""

from __future__ import annotations

import argparse
import re
from typing import Any, NoReturn, Sequence

from almarind import __version__
from almarind.cli.values import _bounded, _date, _duration, _month, _names, _offset, _year, _zone
from almarind.names import LANGS
from almarind.observance.events import EVENT_KINDS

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
_VALUED = {
    "--place",
    "--lat",
    "--lng",
    "--alt",
    "--tz",
    "--utc-offset",
    "--format",
    "-f",
    "-o",
    "--output",
    "--year",
    "--tradition",
    "--region",
    "--places",
    "--from",
    "--to",
    "--threads",
    "--scheduler",
    "--columns",
    "--ayanamsa",
    "--lang",
    "--remind",
    "--observe-as",
    "--rising",
}

_DESCRIPTION = (
    "The Hindu almanac (panchanga) in a terminal. Without a subcommand: today's almanac at New "
    "Delhi (28.6139 N, 77.2090 E, 216 m, Asia/Kolkata). Sunrise and sunset are those of the centre "
    "of the Sun's disc on the horizon without refraction, as the almanac reckons them: a few "
    "minutes later (earlier) than the upper-limb times of civil tables. Times are local civil "
    "times of the place's IANA zone, daylight saving included."
)


class _Parser(argparse.ArgumentParser):
    """argparse with its error on one line (still exit code 2)."""

    def error(self, message: str) -> NoReturn:
        from almarind.output.common import printable

        # The words it quotes are the user's: an escape sequence among them is shown, not run.
        self.exit(2, f"{self.prog}: error: {printable(message)} (see --help)\n")


def _common(p: argparse.ArgumentParser, formats: Sequence[str], instants: bool = True) -> None:
    """The place and output options; ``instants``: the command's CSV holds instants (--machine)."""
    where = p.add_argument_group("place (default: New Delhi)")
    where.add_argument(
        "--place",
        metavar="NAME",
        help="a city of 15,000 people or more, optionally with a country or region: "
        "'Chennai', 'Hyderabad, PK', 'Houston, US'",
    )
    where.add_argument(
        "--lat", type=_bounded("latitude", -90, 90), help="latitude in degrees, north positive (with --lng)"
    )
    where.add_argument("--lng", type=_bounded("longitude", -180, 180), help="longitude in degrees, east positive")
    where.add_argument(
        "--alt",
        type=_bounded("altitude", -500, 10000),
        help="altitude in metres (default: 216 at New Delhi, 0 elsewhere)",
    )
    where.add_argument(
        "--tz",
        type=_zone,
        metavar="ZONE",
        help="IANA time zone such as Asia/Kolkata or America/Chicago (default: the "
        "named place's zone; with --lat/--lng alone, the zone at the "
        "coordinates, looked up offline)",
    )
    where.add_argument("--utc-offset", type=_offset, metavar="OFFSET", help=argparse.SUPPRESS)
    out = p.add_argument_group("output")
    out.add_argument(
        "--format", "-f", choices=formats, default=formats[0], help=f"output format (default: {formats[0]})"
    )
    out.add_argument("-o", "--output", metavar="FILE", help="write to FILE instead of stdout")
    _lang_option(
        out,
        "the names (limbs, months, years, windows, choghadiya, observances) and, in "
        "text and html, the labels, weekdays and months",
    )
    if "csv" in formats and instants:
        out.add_argument(
            "--machine",
            action="store_true",
            help="csv: the form for programs (ISO 8601 instants with their UTC offsets, "
            "every column) instead of the one for people (local HH:MM times)",
        )
    if "ics" in formats:
        out.add_argument(
            "--remind",
            type=_duration,
            metavar="LEAD",
            help="ics: a reminder (VALARM) this long before each observance (an "
            "all-day event begins at local midnight), parana and eclipse: "
            "12h, 30m, 1d, 1d12h",
        )


def _lang_option(p: Any, what: str) -> None:
    p.add_argument(
        "--lang",
        choices=LANGS,
        default="en",
        metavar="LANG",
        help=f"write {what} in this language's script: "
        + ", ".join(LANGS)
        + " (default: en, romanised); JSON keys and CSV columns stay English",
    )


def _ayanamsa_option(p: argparse.ArgumentParser, note: str) -> None:
    from almarind.results.extras import AYANAMSAS

    p.add_argument(
        "--ayanamsa",
        choices=AYANAMSAS,
        metavar="NAME",
        help=f"the sidereal zero point of the nakshatra, the yoga and the extras{note}: "
        f"{', '.join(AYANAMSAS)} (default: lahiri); tithi and karana do not depend on it",
    )


def _observe_as_option(p: argparse.ArgumentParser) -> None:
    from almarind.observances import HOME_PLACES

    p.add_argument(
        "--observe-as",
        metavar="PLACE|REGION",
        help="keep the solar-calendar observances (sankrantis, Thai Pongal, Vishu, Onam, "
        "...) on the dates that the almanac of this place or region gives, shown in "
        "the local time: a region (" + ", ".join(HOME_PLACES) + ") or a city name",
    )


def _rising_option(p: argparse.ArgumentParser, note: str) -> None:
    p.add_argument(
        "--rising",
        choices=("centre", "visible"),
        default="centre",
        help="the sunrise and sunset shown: the almanac's own, the centre of the disc on the "
        "horizon without refraction (default), or the visible ones that civil tables "
        f"print, the upper limb with refraction, about 4 minutes earlier (later) in India{note}; "
        "the day's rules and windows keep the almanac's",
    )


def _parser(prog: str) -> argparse.ArgumentParser:
    p = _Parser(prog=prog, description=_DESCRIPTION)
    p.add_argument("--version", action="version", version=f"almarind {__version__}")
    sub = p.add_subparsers(dest="command", metavar="COMMAND", parser_class=_Parser)

    def command(name: str, help_: str) -> argparse.ArgumentParser:
        c = sub.add_parser(name, help=help_, description=help_ + ". " + _DESCRIPTION)
        return c

    c = command(
        "day",
        "the almanac of one day (the default), with its extras: Moon, Sun's sign, "
        "years, solar dates, muhurtas, horas and eclipses",
    )
    c.add_argument("date", nargs="?", type=_date, help="YYYY-MM-DD (default: today at the place)")
    _common(c, _COMMAND_FORMATS["day"])
    _ayanamsa_option(c, "")
    _rising_option(c, "")
    c = command("month", "every day of a month; --format html gives a printable page")
    c.add_argument("month", nargs="?", type=_month, help="YYYY-MM (default: this month)")
    _common(c, _COMMAND_FORMATS["month"])
    c.add_argument("--tithis", action="store_true", help="ics: add each tithi as a timed event")
    c.add_argument(
        "--extras",
        action="store_true",
        help="add each day's extras: moonrise, moonset, the Moon's rasi and the Tamil "
        "date in text and html; every extra in json and csv; the month's eclipses "
        "(in ics those seen at the place, as timed events)",
    )
    _ayanamsa_option(c, " (implies --extras)")
    _rising_option(c, " (visible implies --extras)")
    c.add_argument(
        "--pages",
        type=int,
        choices=(1, 2),
        default=1,
        help="html: print on one A4 page (the day's tithi and nakshatra, Rahu Kalam, the "
        "observances) or on two (every span of each limb, Yama Gandam, Gulika Kalam)",
    )
    c.add_argument(
        "--tamil",
        action="store_true",
        help="html: a Tamil month page: the Tamil solar dates, Rahu, Yama Gandam and "
        "Gulika (Kuligai) Kalam in each cell, the Tamil months in the title",
    )
    _observe_as_option(c)
    for name, help_ in (
        ("year", "the observances of a year"),
        ("festivals", "the festivals and jayantis of a year"),
        ("ekadashis", "the ekadashis of a year with their parana"),
    ):
        c = command(name, help_)
        c.add_argument("year", nargs="?", type=_year, help="YYYY (default: this year)")
        _common(c, _COMMAND_FORMATS[name])
        c.add_argument(
            "--tradition", choices=("smartha", "vaishnava"), help="only this tradition's dates (default: both)"
        )
        c.add_argument(
            "--region",
            action="append",
            metavar="REGION",
            help="only observances kept in REGION (repeatable; default: all)",
        )
        c.add_argument(
            "--from",
            dest="first_year",
            type=_year,
            metavar="YYYY",
            help="the first year of a range (with --to): one listing or file for all",
        )
        c.add_argument(
            "--to", dest="last_year", type=_year, metavar="YYYY", help="the last year of the range (with --from)"
        )
        c.add_argument(
            "--only", type=_names, metavar="KINDS", help="only these kinds, comma-separated: " + ", ".join(EVENT_KINDS)
        )
        c.add_argument(
            "--ids",
            type=_names,
            metavar="IDS",
            help="only these observances, comma-separated ids, names or other names "
            "(holi,deepavali,karva_chauth; see the catalogue command)",
        )
        c.add_argument("--tithis", action="store_true", help="ics: add each tithi as a timed event")
        c.add_argument(
            "--english",
            action="store_true",
            help="csv with --lang: each observance's English title in a column beside its "
            "name (english), for a list in two languages",
        )
        _observe_as_option(c)
        if name == "year":
            c.add_argument(
                "--eclipses", action="store_true", help="ics: add the year's eclipses seen at the place as timed events"
            )
    c = command("shraddha", "the shraddha (death anniversary) of a death date")
    c.add_argument("death", type=_date, metavar="DEATH-DATE", help="the civil date of death, YYYY-MM-DD")
    group = c.add_mutually_exclusive_group()
    group.add_argument("--year", type=_year, help="the shraddha of that year (default: this year)")
    group.add_argument(
        "--timeline", action="store_true", help="the whole timeline: day counts, monthly, annual and pitru paksha rites"
    )
    _common(c, _COMMAND_FORMATS["shraddha"], instants=False)
    _table_command(command("table", "a Parquet table of many places and dates, by year"))
    c = command("catalogue", "the observances almarind knows: id, name, other names, kind, tradition and regions")
    c.add_argument(
        "query",
        nargs="?",
        metavar="NAME",
        help="only those whose id, name or other name contains NAME, in its common "
        "spellings (karwa, deepavali, ekadashi)",
    )
    c.add_argument(
        "--format", "-f", choices=("text", "json", "csv"), default="text", help="output format (default: text)"
    )
    c.add_argument("-o", "--output", metavar="FILE", help="write to FILE instead of stdout")
    _lang_option(c, "the observances' names (their English name becomes the first other name)")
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
                return [w] + words[:i] + words[i + 1 :]
            break
        i += 1
    return ["day"] + words


def _table_command(c: argparse.ArgumentParser) -> None:
    c.add_argument(
        "--places",
        required=True,
        metavar="CSV",
        help="a CSV file with a header: name, latitude, longitude, timezone (IANA; "
        "empty: the zone at the coordinates), "
        "optionally altitude; a row with a name alone is looked up as --place is",
    )
    c.add_argument("--from", dest="first", type=_date, required=True, metavar="YYYY-MM-DD")
    c.add_argument("--to", dest="last", type=_date, required=True, metavar="YYYY-MM-DD")
    c.add_argument(
        "-o",
        "--output",
        dest="table_path",
        required=True,
        metavar="DIR",
        help="the Parquet directory, partitioned by year (DIR/year=2000/...)",
    )
    c.add_argument(
        "--columns",
        type=lambda t: [w.strip() for w in t.split(",") if w.strip()],
        help="a comma-separated subset of the columns (default: all)",
    )
    how = c.add_mutually_exclusive_group()
    how.add_argument("--threads", type=int, metavar="N", help="threads (default: all cores)")
    how.add_argument(
        "--scheduler", metavar="ADDRESS", help="run on the Dask cluster of this scheduler (tcp://host:8786)"
    )
    _lang_option(c, "the name columns (tithi_name, nakshatra_name, ..., lunar_month_name)")
    c.set_defaults(place=None, lat=None, lng=None, alt=None, tz=None, utc_offset=None, output=None)
