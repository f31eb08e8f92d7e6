"""Typed almanac results: frozen dataclasses with aware datetimes in the place's zone.

Each has ``to_dict()`` (JSON-ready: ISO 8601 texts, None where a value is missing, never NaN) and a
readable ``str()``, both in the script of any of ``almarind.names.LANGS`` (``to_dict(lang="ta")``,
``format(day, "ta")``); ``from_raw`` constructors build them from the dictionaries of the native module.
"""

from __future__ import annotations

import datetime as _dt
import math
from dataclasses import dataclass
from typing import TYPE_CHECKING, Any, Callable, Literal, Mapping, Sequence

from almarind._dates import WEEKDAY_NAMES, almanac_weekday, require_date
from almarind.place import Place
from almarind.place.zones import ZoneLike, instant_of_jd, jd_to_datetime, zone_of
from almarind.results._base import _clock, _deprecated_window, _require_kind, _Result
from almarind.results.window import WINDOW_KINDS, Window

if TYPE_CHECKING:
    from almarind.results.extras import Extras

__all__ = ["Sun", "Limb", "Window", "Day", "LIMB_KINDS", "WINDOW_KINDS"]

LimbKind = Literal["tithi", "nakshatra", "yoga", "karana"]
LIMB_KINDS: tuple[LimbKind, ...] = ("tithi", "nakshatra", "yoga", "karana")

if TYPE_CHECKING:
    Choghadiya = Window  # deprecated: Window (of kind "choghadiya")


def __getattr__(name: str) -> object:
    if name == "Choghadiya":
        _deprecated_window(name, "almarind.results")
        return Window
    raise AttributeError(f"module 'almarind.results' has no attribute {name!r}")


@dataclass(frozen=True, slots=True)
class Sun(_Result):
    """Sunrise and sunset of a civil date (centre of the disc, no refraction), and the day's length.

    None where the Sun does not rise or set that date (polar day or night).
    """

    sunrise: _dt.datetime | None
    sunset: _dt.datetime | None
    day_length: _dt.timedelta | None
    sunrise_jd: float | None
    sunset_jd: float | None

    @classmethod
    def from_raw(cls, raw: Mapping[str, Any], zone: ZoneLike) -> Sun:
        """From the ``sun`` dictionary of ``py_compute_almarind`` or ``py_compute_sun_data``."""
        tz = zone_of(zone)
        rise, set_ = instant_of_jd(raw["sunrise_jd"], tz), instant_of_jd(raw["sunset_jd"], tz)
        hours = raw["day_duration_hours"]
        length = None
        if rise is not None and set_ is not None and math.isfinite(hours):
            length = set_ - rise
        return cls(
            rise, set_, length, None if rise is None else raw["sunrise_jd"], None if set_ is None else raw["sunset_jd"]
        )

    def __str__(self) -> str:
        length = "-"
        if self.day_length is not None:
            minutes = round(self.day_length.total_seconds() / 60)
            length = f"{minutes // 60} h {minutes % 60:02d} min"
        return f"sunrise {_clock(self.sunrise)}, sunset {_clock(self.sunset)}, day {length}"


@dataclass(frozen=True, slots=True)
class Limb(_Result):
    """One span of a limb of the day: a tithi, nakshatra, yoga or karana, from its start to its end.

    ``paksha`` ("Shukla" or "Krishna") for a tithi, ``lord`` for a nakshatra, ``pada`` (1..4) for
    the nakshatra at sunrise only; otherwise None.
    """

    kind: Literal["tithi", "nakshatra", "yoga", "karana"]
    number: int
    name: str
    start: _dt.datetime
    end: _dt.datetime
    start_jd: float
    end_jd: float
    paksha: str | None = None
    lord: str | None = None
    pada: int | None = None

    @classmethod
    def from_raw(cls, kind: str, raw: Mapping[str, Any], zone: ZoneLike) -> Limb:
        """From one limb dictionary of ``py_compute_almarind`` (``kind`` is its key there)."""
        _require_kind(kind, LIMB_KINDS)
        tz = zone_of(zone)
        return cls(
            kind,  # type: ignore[arg-type]
            raw["number"],
            raw["name"],
            jd_to_datetime(raw["start_jd"], tz),
            jd_to_datetime(raw["end_jd"], tz),
            raw["start_jd"],
            raw["end_jd"],
            raw.get("paksha"),
            raw.get("lord"),
            raw.get("pada"),
        )

    def same_span(self, other: Limb) -> bool:
        """Whether ``other`` is this very span (the same limb and number, overlapping in time)."""
        return (
            self.kind == other.kind
            and self.number == other.number
            and self.start_jd < other.end_jd
            and other.start_jd < self.end_jd
        )

    def __str__(self) -> str:
        extra = f", pada {self.pada}" if self.pada else ""
        return (
            f"{self.kind} {self.name} ({self.number}{extra}) "
            f"{self.start.isoformat(' ', 'minutes')} - {self.end.isoformat(' ', 'minutes')}"
        )


class Pending:
    """A field's value that a ``Day`` builds on first access (the ranges of ``almarind.days`` hand
    over their extras so: built once, when read)."""

    __slots__ = ("build",)

    def __init__(self, build: Callable[[], Any]) -> None:
        self.build = build


class _BuiltOnRead:
    """A slot whose value may be ``Pending``: built on first read and kept (equal values from any
    thread). The other slots keep Python's own attribute access."""

    __slots__ = ("slot",)

    def __init__(self, slot: Any) -> None:
        self.slot = slot

    def __get__(self, obj: Any, owner: Any = None) -> Any:
        if obj is None:
            return self
        value = self.slot.__get__(obj, owner)
        if type(value) is Pending:
            value = value.build()
            self.slot.__set__(obj, value)
        return value

    def __set__(self, obj: Any, value: Any) -> None:
        self.slot.__set__(obj, value)

    def __delete__(self, obj: Any) -> None:
        self.slot.__delete__(obj)


@dataclass(frozen=True, slots=True)
class Day(_Result):
    """The almanac of one civil date at one place.

    ``weekday`` counts from Sunday (0) to Saturday (6) as the almanac does; ``tithi`` ...
    ``karana`` are the limbs at sunrise (at 06:00 local time where the Sun does not rise);
    ``tithis`` ... ``karanas`` every span of each limb that touches the day from sunrise to the
    next sunrise, in time order (three tithis on a day with a kshaya tithi: the one at sunrise, the
    kshaya one, the one at the next sunrise); the first is the limb at sunrise, the others carry
    no pada. ``windows`` and ``choghadiya`` (the published day tables from ``almarind.day``) are
    empty where the date lacks a sunrise or a sunset. ``extras`` (an ``almarind.results.extras.Extras``:
    Moon, Sun's sign, years, solar dates, muhurtas, horas) is None unless asked for
    (``day(date, place, extras=True)``); a day of ``almarind.days`` types it when first read (see
    ``Pending``).
    """

    date: _dt.date
    place: Place
    weekday: int
    weekday_name: str
    vara: str
    sun: Sun
    tithi: Limb
    nakshatra: Limb
    yoga: Limb
    karana: Limb
    tithis: tuple[Limb, ...]
    nakshatras: tuple[Limb, ...]
    yogas: tuple[Limb, ...]
    karanas: tuple[Limb, ...]
    windows: tuple[Window, ...]
    choghadiya: tuple[Window, ...]
    extras: Extras | None = None

    @classmethod
    def from_raw(
        cls,
        date: _dt.date,
        place: Place,
        almanac: Mapping[str, Any],
        muhurat: Mapping[str, Any] | None = None,
        choghadiya: Sequence[Mapping[str, Any]] | None = None,
        spans: Mapping[str, Sequence[Limb]] | None = None,
    ) -> Day:
        """From ``py_compute_almarind``'s dictionary, with the day's ``py_compute_muhurat`` and
        ``py_compute_choghadiya`` results where it has them, and for each limb kind its spans
        (default: the limb at sunrise alone)."""
        date = require_date(date, "date")
        if not isinstance(place, Place):
            raise TypeError(f"place: expected an almarind.Place, got {type(place).__name__}")
        weekday = almanac_weekday(date)
        vara = almanac["vara"]
        if vara["number"] % 7 != weekday:
            raise ValueError(
                f"almanac: computed for weekday {vara['number']}, but "
                f"{date.isoformat()} is a {WEEKDAY_NAMES[weekday]} ({weekday})"
            )
        tz = place.zone
        limbs = {kind: Limb.from_raw(kind, almanac[kind], tz) for kind in LIMB_KINDS}
        spans = spans or {}
        lists = {kind: tuple(spans.get(kind) or (limbs[kind],)) for kind in LIMB_KINDS}
        return cls(
            date,
            place,
            weekday,
            WEEKDAY_NAMES[weekday],
            vara["name"],
            Sun.from_raw(almanac["sun"], tz),
            limbs["tithi"],
            limbs["nakshatra"],
            limbs["yoga"],
            limbs["karana"],
            lists["tithi"],
            lists["nakshatra"],
            lists["yoga"],
            lists["karana"],
            Window.all_from_raw(muhurat, tz) if muhurat else (),
            Window.all_from_raw(choghadiya, tz) if choghadiya else (),
        )

    def window(self, kind: str) -> Window | None:
        """The window of that kind ("rahu_kalam", ...), None where the day has no windows."""
        _require_kind(kind, WINDOW_KINDS)
        return next((w for w in self.windows if w.kind == kind), None)

    # Spelt out (not generated) so that type checkers see each window's type.
    @property
    def rahu_kalam(self) -> Window | None:
        """Rahu Kalam, or None without a sunrise and sunset."""
        return self.window("rahu_kalam")

    @property
    def yama_gandam(self) -> Window | None:
        """Yama Gandam, or None without a sunrise and sunset."""
        return self.window("yama_gandam")

    @property
    def gulika_kalam(self) -> Window | None:
        """Gulika Kalam, or None without a sunrise and sunset."""
        return self.window("gulika_kalam")

    @property
    def abhijit_muhurta(self) -> Window | None:
        """Abhijit Muhurta, or None without a sunrise and sunset (its kind keeps the key
        "abhijit_muhurat" of the day tables' dictionaries, JSON and CSV)."""
        return self.window("abhijit_muhurat")

    @property
    def abhijit_muhurat(self) -> Window | None:
        """Deprecated: ``abhijit_muhurta``, the package's one spelling of muhurta (as in
        ``brahma_muhurta`` and ``Extras.muhurtas``)."""
        import warnings

        warnings.warn("Day.abhijit_muhurat is deprecated: use Day.abhijit_muhurta", DeprecationWarning, stacklevel=2)
        return self.abhijit_muhurta

    def __str__(self) -> str:
        d = self.date
        name = self.place.name or str(self.place)
        lines = [
            f"{self.weekday_name} {d.day} {d:%B} {d.year}, {name} ({self.place.timezone})",
            f"  {self.sun}",
            f"  vara {self.vara}",
        ]
        for kind, spans in zip(LIMB_KINDS, (self.tithis, self.nakshatras, self.yogas, self.karanas)):
            parts = [f"{s.name} ({s.number}) until {_clock(s.end, d)}" for s in spans]
            lines.append(f"  {kind} " + ", then ".join(parts))
        for w in self.windows:
            lines.append(f"  {w}")
        if self.choghadiya:
            lines.append("  choghadiya " + ", ".join(f"{c.name} {_clock(c.start, d)}" for c in self.choghadiya))
        if self.extras is not None:
            lines.append(str(self.extras))
        return "\n".join(lines)


Day.extras = _BuiltOnRead(Day.__dict__["extras"])  # type: ignore[assignment,misc]
