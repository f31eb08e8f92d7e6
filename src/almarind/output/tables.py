"""JSON (the ``to_dict()`` form) and CSV (one row per day or event, flat columns).

CSV comes in two forms: for people (``readable=True``: local clock times as HH:MM, with the date
before them where it is another day, the weekday, the name with its tradition where the two
differ) and as data (ISO 8601 instants with their UTC offsets, ids, every column).
"""

from __future__ import annotations

import csv
import datetime as _dt
import io
import json
from typing import Any, Callable, Iterable, Mapping, Sequence

from almarind._dates import almanac_weekday
from almarind.names import weekday_name
from almarind.observance.events import Event
from almarind.output.common import CONTROL, clock, event_title, joined, spans
from almarind.results import WINDOW_KINDS, Day
from almarind.results.eclipses import Eclipse
from almarind.results.extras import CALENDARS, Extras
from almarind.results.window import Window


def to_json(value: Any) -> str:
    """Strict JSON (NaN refused: the results give None for missing values)."""
    return json.dumps(value, ensure_ascii=False, indent=2, allow_nan=False) + "\n"


def _iso(moment: _dt.date | None) -> str:
    return "" if moment is None else moment.isoformat()


_When = Callable[[_dt.datetime | None], str]


def _times(readable: bool, day: _dt.date, lang: str = "en") -> _When:
    """How a row of ``day`` writes an instant: ISO 8601, or its local HH:MM (with the date
    before it where that is another day, its month in ``lang``)."""
    if not readable:
        return _iso
    return lambda moment: "" if moment is None else clock(moment, day, lang)


def day_row(
    day: Day, eclipses: Sequence[Eclipse] = (), ayanamsa: str = "lahiri", readable: bool = False, lang: str = "en"
) -> dict[str, Any]:
    """One day in flat columns; a limb's several spans are joined with ' | '. A day with its
    extras has their columns too (see ``extras_columns``), with the day's ``eclipses``;
    ``readable`` writes the instants as local clock times and the weekday in ``lang`` (the
    columns keep their English names)."""
    when = _times(readable, day.date, lang)
    weekday = weekday_name(almanac_weekday(day.date), lang) if readable else day.weekday_name
    row: dict[str, Any] = {
        "date": day.date.isoformat(),
        "weekday": weekday,
        "vara": day.vara,
        "place": day.place.name or "",
        "latitude": day.place.latitude,
        "longitude": day.place.longitude,
        "timezone": day.place.timezone,
        "sunrise": when(day.sun.sunrise),
        "sunset": when(day.sun.sunset),
    }
    for kind, limbs in spans(day).items():
        row[kind] = " | ".join(f"{limb.name} ({limb.number})" for limb in limbs)
        row[f"{kind}_end"] = " | ".join(when(limb.end) for limb in limbs)
    for kind in WINDOW_KINDS:
        w = day.window(kind)
        row[f"{kind}_start"] = when(w.start if w else None)
        row[f"{kind}_end"] = when(w.end if w else None)
    if day.extras is not None:
        row.update(extras_columns(day.extras, eclipses, ayanamsa, when))
    return row


def _periods(name: str, periods: Sequence[Window | None], when: _When) -> dict[str, str]:
    return {
        f"{name}_start": joined([when(p.start if p else None) for p in periods]),
        f"{name}_end": joined([when(p.end if p else None) for p in periods]),
    }


def extras_columns(
    e: Extras, eclipses: Sequence[Eclipse] = (), ayanamsa: str = "lahiri", when: _When = _iso
) -> dict[str, Any]:
    """A day's extras in flat columns: Moon, Sun, years, each solar calendar's date, the
    muhurtas (several spans joined with ' | '), the 24 horas' lords and starts, the eclipses."""
    moon, sun, samvat, m = e.moon, e.sun, e.samvat, e.muhurtas
    row: dict[str, Any] = {
        "ayanamsa": ayanamsa,
        "visible_sunrise": when(e.visible_sun.sunrise),
        "visible_sunset": when(e.visible_sun.sunset),
        "moonrise": when(moon.moonrise),
        "moonset": when(moon.moonset),
        "moon_rasi": moon.rasi,
        "moon_rasi_until": when(moon.rasi_until),
        "sun_rasi": sun.rasi,
        "sun_rasi_until": when(sun.rasi_until),
        "ayana": sun.ayana,
        "ritu": sun.ritu,
        "vikram_samvat": samvat.vikram,
        "shaka_samvat": samvat.shaka,
        "samvatsara": samvat.samvatsara,
    }
    for calendar in CALENDARS:
        date = getattr(e, calendar)
        row[f"{calendar}_month"] = date.month
        row[f"{calendar}_day"] = date.day
        row[f"{calendar}_year"] = "" if date.year is None else date.year
    row.update(_periods("brahma_muhurta", [m.brahma_muhurta], when))
    row.update(_periods("durmuhurtam", m.durmuhurtam, when))
    row.update(_periods("varjyam", m.varjyam, when))
    row.update(_periods("amrit_kalam", m.amrit_kalam, when))
    row.update(_periods("pradosha", [m.pradosha], when))
    row["hora_lords"] = joined([h.name for h in e.horas])
    row["hora_starts"] = joined([when(h.start) for h in e.horas])
    row["eclipse"] = joined([f"{x.type} {x.kind}" for x in eclipses])
    row["eclipse_visible"] = joined(["yes" if x.visible else "no" for x in eclipses])
    row["eclipse_start"] = joined([when(x.visible_begin) for x in eclipses])
    row["eclipse_max"] = joined([when(x.local_max or x.max.astimezone(x.place.zone)) for x in eclipses])
    row["eclipse_end"] = joined([when(x.visible_end) for x in eclipses])
    row.update(_periods("sutak", [x.sutak for x in eclipses], when))
    return row


def event_row(event: Event) -> dict[str, Any]:
    """One observance in flat columns."""
    p = event.parana
    return {
        "date": event.date.isoformat(),
        "id": event.id,
        "name": event.name,
        "devanagari": event.devanagari,
        "kind": event.kind,
        "tradition": event.tradition,
        "regions": " ".join(event.regions),
        "place": event.place.name or "",
        "timezone": event.place.timezone,
        "limb": "" if event.limb is None else event.limb.name,
        "limb_start": _iso(event.limb.start if event.limb else None),
        "limb_end": _iso(event.limb.end if event.limb else None),
        "moment": _iso(event.moment),
        "alternate_date": "" if event.alternate_date is None else event.alternate_date.isoformat(),
        "parana_start": _iso(p.start if p else None),
        "parana_end": _iso(p.end if p else None),
        "description": event.description,
        "reasoning": event.reasoning,
    }


def readable_event_row(event: Event, lang: str = "en", english: Event | None = None) -> dict[str, Any]:
    """One observance for people: the weekday, the name with its tradition where the two keep
    different days, the limb (or the ingress) that fixes the date and the parana in local
    clock times; the weekday, the tradition's label and the months of the times in ``lang``.
    ``english``, the same observance before its names were put in ``lang``, adds the column
    ``english`` with its English title beside the name (a list in two languages)."""
    p, limb = event.parana, event.limb
    when = _times(True, event.date, lang)
    fixed_by, start, end = (
        (limb.name, limb.start, limb.end)
        if limb is not None
        else ("ingress", event.moment, None)
        if event.moment is not None
        else ("", None, None)
    )
    names = {"name": event_title(event, lang)}
    if english is not None:
        names["english"] = event_title(english)
    return {
        "date": event.date.isoformat(),
        "weekday": weekday_name(almanac_weekday(event.date), lang),
        **names,
        "kind": event.kind,
        "tradition": event.tradition,
        "fixed_by": fixed_by,
        "fixed_from": when(start),
        "fixed_until": when(end),
        "parana_date": "" if p is None else p.date.isoformat(),
        "parana_from": "" if p is None else clock(p.start),
        "parana_until": "" if p is None else clock(p.end),
        "also_kept": "" if event.alternate_date is None else event.alternate_date.isoformat(),
        "regions": ", ".join(event.regions),
        "place": event.place.name or "",
        "timezone": event.place.timezone,
        "description": event.description,
    }


READABLE_EVENT_COLUMNS = (
    "date",
    "weekday",
    "name",
    "kind",
    "tradition",
    "fixed_by",
    "fixed_from",
    "fixed_until",
    "parana_date",
    "parana_from",
    "parana_until",
    "also_kept",
    "regions",
    "place",
    "timezone",
    "description",
)
# The same with the English title beside a name in another language.
BILINGUAL_EVENT_COLUMNS = (*READABLE_EVENT_COLUMNS[:3], "english", *READABLE_EVENT_COLUMNS[3:])


# A text cell starting with one of these is a formula to a spreadsheet.
_FORMULA_PREFIXES = ("=", "+", "-", "@", "\t", "\r")


def csv_cell(value: Any) -> Any:
    """A value as a CSV cell is safe to open in a spreadsheet: a text's control characters (NUL,
    tab, carriage return, line feed, escapes) each become a space, and a text that would start
    with ``=``, ``+``, ``-`` or ``@`` (which a spreadsheet runs as a formula) gets a leading
    apostrophe, the spreadsheets' own mark of a literal text. Numbers, and a lone "-", are left
    as they are."""
    if not isinstance(value, str):
        return value
    text = CONTROL.sub(" ", value)
    # One character alone ("-" for a time that does not exist) is no formula.
    return "'" + text if len(text) > 1 and text.startswith(_FORMULA_PREFIXES) else text


def to_csv(rows: Sequence[Mapping[str, Any]], columns: Iterable[str] | None = None) -> str:
    """The rows under one header line (the first row's keys unless ``columns`` is given), each
    cell made safe by ``csv_cell``; a cell holding a comma or a quote is quoted."""
    out = io.StringIO()
    names = list(columns) if columns is not None else list(rows[0]) if rows else []
    writer = csv.DictWriter(out, fieldnames=names, lineterminator="\n")
    writer.writeheader()
    writer.writerows({k: csv_cell(v) for k, v in row.items()} for row in rows)
    return out.getvalue()


EVENT_COLUMNS = (
    "date",
    "id",
    "name",
    "devanagari",
    "kind",
    "tradition",
    "regions",
    "place",
    "timezone",
    "limb",
    "limb_start",
    "limb_end",
    "moment",
    "alternate_date",
    "parana_start",
    "parana_end",
    "description",
    "reasoning",
)
