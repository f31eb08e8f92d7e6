"""JSON (the ``to_dict()`` form) and CSV (one row per day or event, flat columns)."""

from __future__ import annotations

import csv
import io
import datetime as _dt
import json
from typing import Any, Iterable, Mapping, Sequence

from almarind.events import Event
from almarind.output.common import spans
from almarind.results import WINDOW_KINDS, Day


def to_json(value: Any) -> str:
    """Strict JSON (NaN refused: the results give None for missing values)."""
    return json.dumps(value, ensure_ascii=False, indent=2, allow_nan=False) + "\n"


def _iso(moment: _dt.date | None) -> str:
    return "" if moment is None else moment.isoformat()


def day_row(day: Day) -> dict[str, Any]:
    """One day in flat columns; a limb's several spans are joined with ' | '."""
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
