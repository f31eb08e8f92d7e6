"""The almanac against what almanacs, holiday lists and agencies publish: the rows of
tests/data/published-wide.csv, each mapped to the typed API and judged agree, disagree or
cannot-check.

Each row keeps its source's columns (kind .. source) and adds two:

- ``check``: what the row asserts, in the API's terms:
    ``date ID[|ID2] [smartha|vaishnava]``  the observance ID of the catalogue (or ID2: a list
                                      that names no tradition) falls on the row's date (for
                                      that tradition: an event of it or of "both");
    ``nishita ID``                    the row prints the nishita window of the night after ID's
                                      day, dated by the night's morning side ("night of Aug
                                      15/16" on the 16th): ID falls on the day before the row's
                                      date and that night's nishita kaala, as the engine measures
                                      it (the middle of the night, sunset to the next sunrise,
                                      one ghatika either side: observance/kaala.cpp), has the
                                      printed ends (3 minutes);
    ``ekadashi smartha|vaishnava``    an ekadashi fast of that tradition falls on the row's date;
    ``parana smartha|vaishnava``      that fast's parana window is the printed one (5 minutes);
    ``tithi start|end NAME``          a tithi NAME (either paksha) starts or ends on the row's date
                                      at the printed time; ``nakshatra start|end N`` likewise;
    ``moonrise``, ``sunrise``         of the row's date at the place;
    ``sankranti RASI``                the Sun's ingress into RASI at the printed time;
    ``solar_month CALENDAR MONTH``    the row's date is day 1 of MONTH of that solar calendar;
    ``eclipse FIELD [#K]``            a field of ``almarind.eclipses`` (``local_begin``, ``max``,
                                      ``sutak_start``, ...) against the K-th time printed;
    ``none REASON``                   nothing the almanac computes says this (cannot-check);
    ``skip doubtful``                 a row its table marks doubtful.
  Times agree within 3 minutes, parana windows within 5.
- ``known_miss``: empty where the almanac agrees; else ``engine <what it computes>; <cause>``.
  The test asserts both ways: a row without a reason agrees, a row with one still disagrees and
  the engine still computes what the reason says.

Places: the row's coordinates (a state row carries its capital's); an Indian page that names no
place is New Delhi; an unstated city abroad is the main city of its country or zone. Rows marked
``{DISPUTED}`` that share a check, a place and a year (a day, for times) form a group: each of
them agrees with any of the group's answers.

``python tests/python/published_wide.py`` prints the agreement by kind and by region;
``--rewrite`` rewrites the known_miss column from this run (clears the rows that agree, states
the engine's value for the others, keeps a stated cause while the value it explains stays) and
the README's table; ``--readme`` rewrites the README's
table; ``--misses FILE`` writes the misses grouped by kind, region and cause (the known misses
and the reports: published_report.py).
"""

from __future__ import annotations

import collections
import csv
import datetime as dt
import functools
import pathlib
import re
import sys
from dataclasses import dataclass
from zoneinfo import ZoneInfo

import almarind as a
from almarind import _core
from almarind.observance.catalogue import Catalogue, load_catalogue

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
TABLE = ROOT / "tests" / "data" / "published-wide.csv"
README = ROOT / "README.md"
MINUTES = 3  # limb times, moonrise, sunrise, ingresses, eclipse contacts
PARANA_MINUTES = 5  # the parana window's two ends

# An unstated place: New Delhi for an Indian page, else its country's or zone's main city.
DEFAULT_PLACES = {
    "USA (unstated city)": (40.7128, -74.0060, "America/New_York", "New York"),
    "USA (Eastern)": (40.7128, -74.0060, "America/New_York", "New York"),
    "Canada (unstated city)": (43.6532, -79.3832, "America/Toronto", "Toronto"),
    "California (unstated city)": (34.0522, -118.2437, "America/Los_Angeles", "Los Angeles"),
    "Texas (unstated city)": (29.7604, -95.3698, "America/Chicago", "Houston"),
    "Australia (unstated city)": (-33.8688, 151.2093, "Australia/Sydney", "Sydney"),
    "unstated (Gujarati community org)": (23.2156, 72.6369, "Asia/Kolkata", "Gandhinagar"),
    "UTC": (51.4779, 0.0, "UTC", "Greenwich"),
}
NEW_DELHI = (28.6139, 77.2090, "Asia/Kolkata", "New Delhi")

# Region groups of the report: a state row, or an Indian city, by its state; abroad by continent.
STATE_OF_CITY = {
    "Chennai": "Tamil Nadu",
    "Bengaluru": "Karnataka",
    "Hyderabad": "Telangana",
    "Andhra Pradesh/Telangana": "Andhra Pradesh",
    "Kolkata": "West Bengal",
    "Mumbai": "Maharashtra",
    "Pune": "Maharashtra",
    "Pandharpur": "Maharashtra",
    "Ahmedabad": "Gujarat",
    "Gandhinagar": "Gujarat",
    "Bhubaneswar": "Odisha",
    "unstated (Gujarati community org)": "Gujarat",
}
STATES = (
    "Tamil Nadu",
    "Kerala",
    "Karnataka",
    "Andhra Pradesh",
    "Telangana",
    "Maharashtra",
    "Gujarat",
    "West Bengal",
    "Odisha",
)


def tithi_numbers(name: str) -> set[int]:
    """The tithi numbers (1..30) of a tithi named without its paksha, from the engine's names."""
    return {i for i, full in enumerate(_core.name_tables()["tithi"], 1) if full.split()[-1] == name}


# ---- the table ------------------------------------------------------------------------------


def read(path: pathlib.Path = TABLE) -> tuple[list[str], list[dict[str, str]]]:
    """The table's notes (its leading # lines) and its rows."""
    lines = path.read_text(encoding="utf-8").splitlines()
    notes = [line for line in lines if line.startswith("#")]
    body = [line for line in lines if line and not line.startswith("#")]
    return notes, list(csv.DictReader(body))


def write(notes: list[str], rows: list[dict[str, str]], path: pathlib.Path = TABLE) -> None:
    with path.open("w", encoding="utf-8", newline="") as out:
        for line in notes:
            out.write(line + "\n")
        w = csv.DictWriter(out, list(rows[0]), lineterminator="\n")
        w.writeheader()
        w.writerows(rows)


def place_of(row: dict[str, str]) -> a.Place:
    if row["lat"]:
        name = re.sub(r" \(.*\)$", "", row["city"])
        return _place(float(row["lat"]), float(row["lng"]), row["tz"], name)
    if row["city"] in DEFAULT_PLACES:
        return _place(*DEFAULT_PLACES[row["city"]])
    return _place(*NEW_DELHI)  # an Indian page that names no place


@functools.lru_cache(maxsize=None)
def _place(lat: float, lng: float, tz: str, name: str) -> a.Place:
    return a.Place(lat, lng, 0.0, tz, name)


def region_of(row: dict[str, str]) -> str:
    city, tz = row["city"], place_of(row).timezone
    if city in STATES:
        return city
    if city in STATE_OF_CITY:
        return STATE_OF_CITY[city]
    if tz == "Asia/Kolkata":
        return "New Delhi and other Indian places"
    if tz == "Asia/Kathmandu":
        return "Nepal"
    if tz.startswith("America/"):
        return "North America"
    if tz.startswith("Europe/") or tz == "UTC":
        return "Europe"
    if tz.startswith(("Australia/", "Pacific/")):
        return "Oceania"
    return "Asia and the Middle East"


def kind_of(row: dict[str, str]) -> str:
    """The kind of check, as the report groups them."""
    word, *rest = row["check"].split()
    if word == "date":
        return {"sankranti": "sankranti date", "solar_new_year": "regional new year"}.get(row["kind"], "festival date")
    if word in ("ekadashi", "parana"):
        return f"{word} ({rest[0]})"
    if word == "nishita":
        return "kaala window"
    if word in ("tithi", "nakshatra"):
        return "tithi and nakshatra times"
    if word == "solar_month":
        return "sankranti date"
    if word == "sankranti":
        return "sankranti moment"
    return word


# ---- times ----------------------------------------------------------------------------------


def _times(value: str) -> list[int]:
    """The clock times of a value, in seconds of the day."""
    return [int(h) * 3600 + int(m) * 60 + int(s or 0) for h, m, s in re.findall(r"(\d\d):(\d\d)(?::(\d\d))?", value)]


def _clock(moment: dt.datetime) -> int:
    return moment.hour * 3600 + moment.minute * 60 + moment.second


def _near(seconds: int, published: int, minutes: float) -> bool:
    gap = abs(seconds - published) % 86400
    return min(gap, 86400 - gap) <= minutes * 60


def _hm(moment: dt.datetime | None) -> str:
    return "none" if moment is None else moment.strftime("%Y-%m-%d %H:%M")


# ---- the engine, asked once per year and place ------------------------------------------------


class Engine:
    """The almanac's answers for the table's rows, each computed once."""

    def __init__(self, rows: list[dict[str, str]]) -> None:
        self.catalogue = load_catalogue()
        # The observances each (year, place) needs: one observances() call apiece.
        self.wanted: dict[tuple[int, a.Place], set[str]] = collections.defaultdict(set)
        for row in rows:
            word, *rest = row["check"].split()
            year, place = int(row["date"][:4]), place_of(row)
            ids = [i for i in rest[0].split("|") if i in self.catalogue] if word in ("date", "nishita") else []
            self.wanted[year, place].update(ids)
            if word in ("ekadashi", "parana") or any(self.catalogue[i].kind == "ekadashi" for i in ids):
                ekadashis = {e.id for e in self.catalogue if e.kind == "ekadashi"}
                for y in (year - 1, year):
                    self.wanted[y, place] |= ekadashis

    @functools.lru_cache(maxsize=None)
    def events(self, year: int, place: a.Place) -> tuple[a.Event, ...]:
        ids = self.wanted[year, place]
        chosen = Catalogue([e for e in self.catalogue if e.id in ids])
        return tuple(a.observances(year, place, catalogue=chosen)) if ids else ()

    @functools.lru_cache(maxsize=None)
    def day(self, date: dt.date, place: a.Place, extras: bool = False) -> a.Day:
        return a.day(date, place, extras=extras)

    def nishita(self, date: dt.date, place: a.Place) -> tuple[dt.datetime, dt.datetime]:
        """The nishita kaala of the night after ``date``: the middle of the night from that day's
        sunset to the next sunrise, one ghatika (24 minutes) either side, as the engine's kaala
        vyapti measures it."""
        sunset = self.day(date, place).sun.sunset
        sunrise = self.day(date + dt.timedelta(days=1), place).sun.sunrise
        assert sunset is not None and sunrise is not None
        middle = sunset + (sunrise - sunset) / 2
        return middle - dt.timedelta(minutes=24), middle + dt.timedelta(minutes=24)

    @functools.lru_cache(maxsize=None)
    def eclipses(self, year: int, place: a.Place) -> tuple[a.Eclipse, ...]:
        return tuple(a.eclipses(year, place))

    @functools.lru_cache(maxsize=None)
    def sankrantis(self, year: int, place: a.Place) -> tuple[a.Sankranti, ...]:
        return tuple(a.sankrantis(year, place))

    def fasts(self, date: dt.date, place: a.Place, tradition: str) -> list[tuple[dt.date, a.Event]]:
        """The ekadashi fasts of a tradition in the years around ``date``, with their events."""
        out = []
        for year in (date.year - 1, date.year):
            for e in self.events(year, place):
                if e.kind != "ekadashi" or e.tradition not in (tradition, "both"):
                    continue
                when = e.smartha_date if tradition == "smartha" else e.vaishnava_date
                out.append((when or e.date, e))
        return out


@dataclass(frozen=True)
class Result:
    row: dict[str, str]
    status: str  # agree, disagree, cannot
    computed: str  # what the engine gives, in the row's terms
    cause: str = ""  # the engine's own words, where it says why


def judge(row: dict[str, str], engine: Engine, accepted: list[dict[str, str]]) -> Result:
    """One row's verdict; ``accepted`` is its group of acceptable answers (itself included)."""
    word, *rest = row["check"].split()
    if word in ("none", "skip"):
        return Result(row, "cannot", "", " ".join(rest))
    place, date = place_of(row), dt.date.fromisoformat(row["date"])
    dates = {dt.date.fromisoformat(r["date"]) for r in accepted}
    index = int(rest.pop()[1:]) - 1 if rest and rest[-1].startswith("#") else 0
    published = [_times(r["value"])[index] for r in accepted if len(_times(r["value"])) > index]

    def timed(moment: dt.datetime | None, minutes: float = MINUTES) -> Result:
        if moment is None:
            return Result(row, "disagree", "none")
        ok = any(_near(_clock(moment), p, minutes) for p in published)
        return Result(row, "agree" if ok else "disagree", moment.strftime("%H:%M"))

    if word == "date":
        ids, tradition = rest[0].split("|"), (rest[1] if len(rest) > 1 else None)
        if not any(i in engine.catalogue for i in ids):
            return Result(row, "disagree", f"no catalogue entry {rest[0]}")
        found = [
            e
            for e in engine.events(date.year, place)
            if e.id in ids and (tradition is None or e.tradition in (tradition, "both"))
        ]
        if not found:
            return Result(row, "disagree", f"none in {date.year}")
        if any(e.date in dates for e in found):
            return Result(row, "agree", date.isoformat())
        nearest = min(found, key=lambda e: abs((e.date - date).days))
        return Result(row, "disagree", nearest.date.isoformat(), nearest.reasoning)
    if word == "nishita":
        if rest[0] not in engine.catalogue:
            return Result(row, "disagree", f"no catalogue entry {rest[0]}")
        found = [e for e in engine.events(date.year, place) if e.id == rest[0]]
        eve = date - dt.timedelta(days=1)
        if not any(e.date == eve for e in found):
            nearest = min(found, key=lambda e: abs((e.date - eve).days), default=None)
            return Result(
                row,
                "disagree",
                f"night after {nearest.date}" if nearest else f"none in {date.year}",
                nearest.reasoning if nearest else "",
            )
        start, end = engine.nishita(eve, place)
        text = f"{start:%H:%M}-{end:%H:%M}"
        ok = any(
            len(t) >= 2 and _near(_clock(start), t[0], MINUTES) and _near(_clock(end), t[1], MINUTES)
            for t in (_times(r["value"]) for r in accepted)
        )
        return Result(row, "agree" if ok else "disagree", text)
    if word in ("ekadashi", "parana"):
        fasts = engine.fasts(date, place, rest[0])
        near = [(d, e) for d, e in fasts if abs((d - date).days) <= 3]
        if word == "ekadashi":
            if any(d in dates for d, _ in near):
                return Result(row, "agree", date.isoformat())
            if not near:
                return Result(row, "disagree", "none within 3 days")
            d, e = min(near, key=lambda de: abs((de[0] - date).days))
            return Result(row, "disagree", d.isoformat(), e.reasoning)
        on_day = [e for d, e in near if d == date]
        if not on_day or on_day[0].parana is None:
            return Result(row, "disagree", "no fast that day" if not on_day else "no parana")
        p = on_day[0].parana
        if rest[0] == "vaishnava" and on_day[0].vaishnava_parana is not None:
            p = on_day[0].vaishnava_parana  # a fast of both traditions: its Vaishnava window
        text = f"parana {p.date.isoformat()} {p.start:%H:%M}-{p.end:%H:%M}"
        for r in accepted:
            m = re.match(r"parana (\S+) (\d\d:\d\d)-(\d\d:\d\d)", r["value"])
            if (
                m
                and m.group(1) == p.date.isoformat()
                and _near(_clock(p.start), _times(m.group(2))[0], PARANA_MINUTES)
                and _near(_clock(p.end), _times(m.group(3))[0], PARANA_MINUTES)
            ):
                return Result(row, "agree", text)
        return Result(row, "disagree", text, p.rule)
    if word in ("tithi", "nakshatra"):
        which, name = rest[0], rest[1]
        numbers = tithi_numbers(name) if word == "tithi" else {int(name)}
        spans = []
        for d in (date - dt.timedelta(days=1), date, date + dt.timedelta(days=1)):
            day = engine.day(d, place)
            spans += [s for s in (day.tithis if word == "tithi" else day.nakshatras) if s.number in numbers]
        moments = sorted({getattr(s, which) for s in spans}, key=lambda m: abs((m.date() - date).days))
        same_day = [m for m in moments if m.date() == date]
        if not same_day:
            return Result(row, "disagree", _hm(moments[0] if moments else None))
        result = timed(same_day[0])
        return result if result.status == "agree" else Result(row, "disagree", _hm(same_day[0]))
    if word == "moonrise":
        extras = engine.day(date, place, extras=True).extras
        assert extras is not None
        return timed(extras.moon.moonrise)
    if word == "sunrise":
        return timed(engine.day(date, place).sun.sunrise)
    if word == "sankranti":
        found = [s for s in engine.sankrantis(date.year, place) if s.rasi == rest[0]]
        return (
            timed(found[0].moment if found else None)
            if found and found[0].date == date
            else Result(row, "disagree", _hm(found[0].moment) if found else "none")
        )
    if word == "solar_month":
        solar = a.solar_date(date, place, rest[0])
        ok = solar.day == 1 and solar.month == rest[1]
        return Result(row, "agree" if ok else "disagree", f"{solar.month} {solar.day}")
    if word == "eclipse":
        near = [e for e in engine.eclipses(date.year, place) if abs((e.max.date() - date).days) <= 1]
        if not near:
            return Result(row, "disagree", "no eclipse")
        e, field = near[0], rest[0]
        if field.startswith("sutak"):
            moment = None if e.sutak is None else (e.sutak.start if field == "sutak_start" else e.sutak.end)
        else:
            moment = getattr(e, field)
        return timed(None if moment is None else moment.astimezone(_zone(place.timezone)))
    raise ValueError(f"check: unknown {row['check']!r}")


@functools.lru_cache(maxsize=None)
def _zone(name: str) -> ZoneInfo:
    return ZoneInfo(name)


def groups(rows: list[dict[str, str]]) -> dict[int, list[dict[str, str]]]:
    """Each row's acceptable answers: itself, or its {DISPUTED} group."""
    key = {}
    for i, r in enumerate(rows):
        span = r["date"][:4] if r["check"].split()[0] in ("date", "ekadashi") else r["date"]
        key[i] = (r["check"], place_of(r), span)
    members = collections.defaultdict(list)
    for i, k in key.items():
        members[k].append(i)
    out = {}
    for i, k in key.items():
        group = [rows[j] for j in members[k]]
        disputed = any("{DISPUTED}" in r["value"] for r in group)
        out[i] = group if disputed else [rows[i]]
    return out


def run(rows: list[dict[str, str]] | None = None) -> list[Result]:
    if rows is None:
        rows = read()[1]
    engine = Engine(rows)
    accepted = groups(rows)
    return [judge(r, engine, accepted[i]) for i, r in enumerate(rows)]


def main(argv: list[str]) -> int:
    from published_report import misses, readme, rewrite, table

    notes, rows = read()
    results = run(rows)
    if "--rewrite" in argv:
        write(notes, rewrite(results))
    if "--rewrite" in argv or "--readme" in argv:
        readme(results)
    if "--misses" in argv:
        pathlib.Path(argv[argv.index("--misses") + 1]).write_text(misses(results), encoding="utf-8")
    print(table(results))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
