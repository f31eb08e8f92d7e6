"""The solar and lunar eclipses of a year, with how a place sees them: the global phases in UTC,
the local contacts, the part above the horizon and the sutak in the place's zone."""

from __future__ import annotations

import datetime as _dt
import numbers
from dataclasses import dataclass
from typing import Any, Literal, Mapping

from almarind import _core
from almarind._dates import FIRST_DATE, LAST_DATE
from almarind.place import Place
from almarind.place.zones import instant_of_jd
from almarind.results._base import _Result
from almarind.results.extras import _place_args, _require_place, _when
from almarind.results.window import Window, _certain

__all__ = ["Eclipse", "eclipses"]

_UTC = _dt.timezone.utc


@dataclass(frozen=True, slots=True)
class Eclipse(_Result):
    """A solar or lunar eclipse: ``type`` total, annular, hybrid or partial (solar); total, partial
    or penumbral (lunar). ``max``, ``begin`` and ``end`` are global (UTC; the partial phase, or the
    penumbral one for a penumbral eclipse). At the place (local time; None where it is not
    visible): the contacts ``local_begin`` .. ``local_end`` (umbral for a lunar eclipse; None for
    a contact while the body is below the horizon), the part above the horizon ``visible_begin``
    .. ``visible_end``, whether the maximum is seen, and the
    ``sutak``: from 12 hours (solar) or 9 hours (lunar) before the visible begin to the visible
    end, none for a penumbral eclipse."""

    kind: Literal["solar", "lunar"]
    type: str
    max: _dt.datetime
    begin: _dt.datetime
    end: _dt.datetime
    visible: bool
    local_begin: _dt.datetime | None
    local_max: _dt.datetime | None
    local_end: _dt.datetime | None
    visible_begin: _dt.datetime | None
    visible_end: _dt.datetime | None
    max_visible: bool
    sutak: Window | None
    place: Place
    max_jd: float

    @classmethod
    def from_raw(cls, raw: Mapping[str, Any], place: Place) -> Eclipse:
        tz = place.zone
        at = raw["at_place"] or {}

        def local(key: str) -> _dt.datetime | None:
            return instant_of_jd(at[key], tz) if key in at else None

        sutak = raw["sutak"]
        return cls(
            raw["kind"],
            raw["type"],
            _certain(raw["max_jd"], _UTC, "max_jd"),
            _certain(raw["begin_jd"], _UTC, "begin_jd"),
            _certain(raw["end_jd"], _UTC, "end_jd"),
            raw["visible"],
            local("begin_jd"),
            local("max_jd"),
            local("end_jd"),
            local("visible_begin_jd"),
            local("visible_end_jd"),
            bool(at.get("max_visible", False)),
            None if sutak is None else Window.from_raw("sutak", sutak, tz),
            place,
            raw["max_jd"],
        )

    def __str__(self) -> str:
        head = f"{self.type} {self.kind} eclipse, greatest {self.max:%Y-%m-%d %H:%M} UTC"
        if not self.visible:
            return f"{head}; not visible at {self.place.name or self.place}"
        seen = f"; visible {_when(self.visible_begin)} - {_when(self.visible_end)}"
        return head + seen + (f"; sutak from {_when(self.sutak.start)}" if self.sutak else "")


def eclipses(year: int, place: Place) -> list[Eclipse]:
    """The solar and lunar eclipses whose greatest phase falls in ``year`` (UT), in time order,
    with how ``place`` sees them (Swiss Ephemeris, Moshier ephemeris)."""
    if isinstance(year, bool) or not isinstance(year, numbers.Integral):
        raise TypeError(f"year: expected an int, got {type(year).__name__}")
    first, last = FIRST_DATE.year + 1, LAST_DATE.year
    if not first <= year <= last:
        raise ValueError(f"year: must lie within {first}..{last}, got {year}")
    _require_place(place)
    return [Eclipse.from_raw(e, place) for e in _core.eclipses(int(year), *_place_args(place))]
