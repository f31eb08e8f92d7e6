"""JSON (the ``to_dict()`` form) and CSV (one row per day or event, flat columns)."""

from __future__ import annotations

import csv
import io
import datetime as _dt
import json
from typing import Any, Iterable, Mapping, Sequence

from almarind.events import Event
from almarind.extras import CALENDARS, Eclipse, Extras, Period
from almarind.output.common import joined, spans
from almarind.results import WINDOW_KINDS, Day


def to_json(value: Any) -> str:
    """Strict JSON (NaN refused: the results give None for missing values)."""
    return json.dumps(value, ensure_ascii=False, indent=2, allow_nan=False) + "\n"


def _iso(moment: _dt.date | None) -> str:
    return "" if moment is None else moment.isoformat()


def day_row(day: Day, eclipses: Sequence[Eclipse] = (), ayanamsa: str = "lahiri") -> dict[str, Any]:
    """One day in flat columns; a limb's several spans are joined with ' | '. A day with its
    extras has their columns too (see ``extras_columns``), with the day's ``eclipses``."""
    row: dict[str, Any] = {
        "date": day.date.isoformat(), "weekday": day.weekday_name, "vara": day.vara,
        "place": day.place.name or "", "latitude": day.place.latitude,
        "longitude": day.place.longitude, "timezone": day.place.timezone,
        "sunrise": _iso(day.sun.sunrise), "sunset": _iso(day.sun.sunset),
    }
    for kind, limbs in spans(day).items():
        row[kind] = " | ".join(f"{limb.name} ({limb.number})" for limb in limbs)
        row[f"{kind}_end"] = " | ".join(limb.end.isoformat() for limb in limbs)
    for kind in WINDOW_KINDS:
        w = day.window(kind)
        row[f"{kind}_start"] = _iso(w.start if w else None)
        row[f"{kind}_end"] = _iso(w.end if w else None)
    if day.extras is not None:
        row.update(extras_columns(day.extras, eclipses, ayanamsa))
    return row


def _periods(name: str, periods: Sequence[Period | None]) -> dict[str, str]:
    return {f"{name}_start": joined([_iso(p.start if p else None) for p in periods]),
            f"{name}_end": joined([_iso(p.end if p else None) for p in periods])}


def extras_columns(e: Extras, eclipses: Sequence[Eclipse] = (), ayanamsa: str = "lahiri") -> dict[str, Any]:
    """A day's extras in flat columns: Moon, Sun, years, each solar calendar's date, the
    muhurtas (several spans joined with ' | '), the 24 horas' lords and starts, the eclipses."""
    moon, sun, samvat, m = e.moon, e.sun, e.samvat, e.muhurtas
    row: dict[str, Any] = {
        "ayanamsa": ayanamsa, "moonrise": _iso(moon.moonrise), "moonset": _iso(moon.moonset),
        "moon_rasi": moon.rasi, "moon_rasi_until": _iso(moon.rasi_until),
        "sun_rasi": sun.rasi, "sun_rasi_until": _iso(sun.rasi_until), "ayana": sun.ayana,
        "ritu": sun.ritu, "vikram_samvat": samvat.vikram, "shaka_samvat": samvat.shaka,
        "samvatsara": samvat.samvatsara,
    }
    for calendar in CALENDARS:
        date = getattr(e, calendar)
        row[f"{calendar}_month"] = date.month
        row[f"{calendar}_day"] = date.day
        row[f"{calendar}_year"] = "" if date.year is None else date.year
    row.update(_periods("brahma_muhurta", [m.brahma_muhurta]))
    row.update(_periods("durmuhurtam", m.durmuhurtam))
    row.update(_periods("varjyam", m.varjyam))
    row.update(_periods("amrit_kalam", m.amrit_kalam))
    row.update(_periods("pradosha", [m.pradosha]))
    row["hora_lords"] = joined([h.lord for h in e.horas])
    row["hora_starts"] = joined([h.start.isoformat() for h in e.horas])
    row["eclipse"] = joined([f"{x.type} {x.kind}" for x in eclipses])
    row["eclipse_visible"] = joined(["yes" if x.visible else "no" for x in eclipses])
    row["eclipse_start"] = joined([_iso(x.visible_begin) for x in eclipses])
    row["eclipse_max"] = joined([(x.local_max or x.max.astimezone(x.place.zone)).isoformat() for x in eclipses])
    row["eclipse_end"] = joined([_iso(x.visible_end) for x in eclipses])
    row.update(_periods("sutak", [x.sutak for x in eclipses]))
    return row


def event_row(event: Event) -> dict[str, Any]:
    """One observance in flat columns."""
    p = event.parana
    return {
        "date": event.date.isoformat(), "id": event.id, "name": event.name,
        "devanagari": event.devanagari, "kind": event.kind, "tradition": event.tradition,
        "regions": " ".join(event.regions), "place": event.place.name or "",
        "timezone": event.place.timezone,
        "limb": "" if event.limb is None else event.limb.name,
        "limb_start": _iso(event.limb.start if event.limb else None),
        "limb_end": _iso(event.limb.end if event.limb else None),
        "moment": _iso(event.moment),
        "alternate_date": "" if event.alternate_date is None else event.alternate_date.isoformat(),
        "parana_start": _iso(p.start if p else None), "parana_end": _iso(p.end if p else None),
        "description": event.description, "reasoning": event.reasoning,
    }


def to_csv(rows: Sequence[Mapping[str, Any]], columns: Iterable[str] | None = None) -> str:
    """The rows under one header line (the first row's keys unless ``columns`` is given)."""
    out = io.StringIO()
    names = list(columns) if columns is not None else list(rows[0]) if rows else []
    writer = csv.DictWriter(out, fieldnames=names, lineterminator="\n")
    writer.writeheader()
    writer.writerows(rows)
    return out.getvalue()


EVENT_COLUMNS = ("date", "id", "name", "devanagari", "kind", "tradition", "regions", "place",
                 "timezone", "limb", "limb_start", "limb_end", "moment", "alternate_date",
                 "parana_start", "parana_end", "description", "reasoning")
