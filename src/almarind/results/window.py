"""The one record of a named span of time: a window of the day tables (Rahu Kalam, Yama Gandam,
Gulika Kalam, Abhijit Muhurat), a choghadiya, a further period of the day page (Brahma Muhurta,
Durmuhurtam, Varjyam, Amrita Kalam, Pradosha), an eclipse's Sutak, or a hora. Its ``kind`` says
which; the names, keys and qualities are the engine's (``_core.name_tables()``)."""

from __future__ import annotations

import datetime as _dt
from dataclasses import dataclass
from typing import Any, Literal, Mapping, Sequence

from almarind import _core
from almarind.place.zones import ZoneLike, instant_of_jd, jd_to_datetime, zone_of
from almarind.results._base import _clock, _require_kind, _Result

__all__ = ["Window", "WindowKind", "WINDOW_KINDS", "PERIOD_KINDS"]

WindowKind = Literal[
    "rahu_kalam",
    "yama_gandam",
    "gulika_kalam",
    "abhijit_muhurat",
    "choghadiya",
    "brahma_muhurta",
    "durmuhurtam",
    "varjyam",
    "amrit_kalam",
    "pradosha",
    "sutak",
    "hora",
]

_NAMES = _core.name_tables()
# The four windows of the day tables and the further periods of a day page (with an eclipse's
# sutak), by the keys the engine lists them under.
WINDOW_KINDS: tuple[str, ...] = _NAMES["day_window"]
PERIOD_KINDS: tuple[str, ...] = _NAMES["day_period"]
# The quality almanacs print of each choghadiya: "good", "neutral" (Char) or "bad".
_CHOGHADIYA_QUALITY = dict(zip(_NAMES["choghadiya"], _NAMES["choghadiya_quality"]))

# The fields each kind of window writes in to_dict() (and so in JSON, CSV and ICS), in order.
_DAY_WINDOW_FIELDS = ("kind", "name", "start", "end", "auspicious", "start_jd", "end_jd")
_FIELDS: dict[str, tuple[str, ...]] = {
    **dict.fromkeys(WINDOW_KINDS, _DAY_WINDOW_FIELDS),
    "choghadiya": ("name", "quality", "period", "number", "start", "end", "auspicious", "start_jd", "end_jd"),
    **dict.fromkeys(PERIOD_KINDS, (*_DAY_WINDOW_FIELDS, "nakshatra")),
    "hora": ("number", "lord", "period", "start", "end", "start_jd", "end_jd"),
}


def _certain(jd: float, tz: Any, field: str) -> _dt.datetime:
    """An instant the engine always gives (never the 0.0 or NaN of a missing event)."""
    moment = instant_of_jd(jd, zone_of(tz))
    if moment is None:
        raise ValueError(f"{field}: the engine gave no instant ({jd!r})")
    return moment


@dataclass(frozen=True, slots=True)
class Window(_Result):
    """A named span of time, from ``start`` to ``end`` (aware datetimes in the place's zone).

    ``kind`` is one of ``WINDOW_KINDS`` (the day windows), ``"choghadiya"``, one of
    ``PERIOD_KINDS`` (Brahma Muhurta, Durmuhurtam, Varjyam, Amrit Kalam, Pradosha, Sutak) or
    ``"hora"``. ``auspicious`` is the engine's flag (true for Char too; None for a hora).
    A choghadiya has its ``quality`` ("good": Amrit, Shubh, Labh; "neutral": Char; "bad": Udveg,
    Kaal, Rog), its ``period`` ("day" from sunrise, "night" from sunset) and its ``number`` 1..8 in
    that half; a hora its ``number`` (1..12 from sunrise, 13..24 from sunset), its ``period`` and
    its ``lord`` (also its ``name``; the first hora is the weekday's lord's); a Varjyam or an Amrit
    Kalam the ``nakshatra`` whose span it is counted in. Fields that do not apply are None, and
    ``to_dict()`` writes each kind's own fields.
    """

    kind: WindowKind
    name: str
    start: _dt.datetime
    end: _dt.datetime
    auspicious: bool | None
    start_jd: float
    end_jd: float
    quality: Literal["good", "neutral", "bad"] | None = None
    period: Literal["day", "night"] | None = None
    number: int | None = None
    nakshatra: str | None = None
    lord: str | None = None

    @classmethod
    def from_raw(cls, kind: str, raw: Mapping[str, Any], zone: ZoneLike) -> Window:
        """From one window dictionary of ``py_compute_muhurat`` (``kind`` its key there), or of
        the day periods of ``day_extras`` (``kind`` one of ``PERIOD_KINDS``; an eclipse's sutak)."""
        if kind in PERIOD_KINDS:
            return cls(
                kind,  # type: ignore[arg-type]
                raw["name"],
                _certain(raw["start_jd"], zone, "start_jd"),
                _certain(raw["end_jd"], zone, "end_jd"),
                raw["is_auspicious"],
                raw["start_jd"],
                raw["end_jd"],
                nakshatra=raw.get("nakshatra_name"),
            )
        _require_kind(kind, WINDOW_KINDS + PERIOD_KINDS)
        tz = zone_of(zone)
        return cls(
            kind,  # type: ignore[arg-type]
            raw["name"],
            jd_to_datetime(raw["start_jd"], tz),
            jd_to_datetime(raw["end_jd"], tz),
            raw["is_auspicious"],
            raw["start_jd"],
            raw["end_jd"],
        )

    @classmethod
    def all_from_raw(cls, raw: Mapping[str, Any] | Sequence[Mapping[str, Any]], zone: ZoneLike) -> tuple[Window, ...]:
        """The four windows of a ``py_compute_muhurat`` result, in its order; or the 16 choghadiya
        of a ``py_compute_choghadiya`` result (a list: day first, then night)."""
        if isinstance(raw, Mapping):
            return tuple(cls.from_raw(kind, raw[kind], zone) for kind in WINDOW_KINDS)
        if len(raw) != 16:
            raise ValueError(f"raw: expected the 16 periods of a day and night, got {len(raw)}")
        tz = zone_of(zone)
        at = _Instants(lambda jd: jd_to_datetime(jd, tz))
        return tuple(
            cls(
                "choghadiya",
                p["name"],
                at(p["start_jd"]),
                at(p["end_jd"]),
                p["is_auspicious"],
                p["start_jd"],
                p["end_jd"],
                _CHOGHADIYA_QUALITY[p["name"]],  # type: ignore[arg-type]
                "day" if i < 8 else "night",
                i % 8 + 1,
            )
            for i, p in enumerate(raw)
        )

    @classmethod
    def horas_from_raw(cls, raw: Sequence[Mapping[str, Any]], zone: ZoneLike) -> tuple[Window, ...]:
        """The horas of the day periods of ``day_extras`` (``periods["hora"]``), in order."""
        tz = zone_of(zone)
        at = _Instants(lambda jd: _certain(jd, tz, "hora"))
        return tuple(
            cls(
                "hora",
                h["lord"],
                at(h["start_jd"]),
                at(h["end_jd"]),
                None,
                h["start_jd"],
                h["end_jd"],
                period="day" if h["is_day"] else "night",
                number=h["number"],
                lord=h["lord"],
            )
            for h in raw
        )

    def _json_fields(self) -> tuple[str, ...]:
        return _FIELDS.get(self.kind) or _Result._json_fields(self)

    def __str__(self) -> str:
        span = f"{_clock(self.start)} - {_clock(self.end)}"
        if self.kind == "choghadiya":
            return f"{self.period} {self.number} {self.name} ({self.quality}) {span}"
        if self.kind == "hora":
            return f"hora {self.number} {self.lord} {span}"
        star = f" ({self.nakshatra})" if self.nakshatra else ""
        return f"{self.name} {span}{star}"


class _Instants:
    """One datetime per distinct JD (one span's end is the next one's start)."""

    __slots__ = ("convert", "seen")

    def __init__(self, convert: Any) -> None:
        self.convert = convert
        self.seen: dict[float, _dt.datetime] = {}

    def __call__(self, jd: float) -> _dt.datetime:
        moment = self.seen.get(jd)
        if moment is None:
            moment = self.seen[jd] = self.convert(jd)
        return moment
