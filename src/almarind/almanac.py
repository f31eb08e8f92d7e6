"""The almanac in Python's terms: a date (or a range of dates) and a ``Place`` in, typed days out.

Each civil date is reckoned in the place's own civil time: the native ``days`` entry point takes
the zone's table of UTC offsets (from ``zoneinfo``) for the range, so a date's local midnight, and
every time shown, follow daylight saving; dates never shift. Every instant is an aware datetime in
the place's zone, the true local clock reading of that instant.

A range is one native call: neighbouring days share their sunrises and crossings (the span of a
limb in progress at the next sunrise is the next date's limb at sunrise). The Python layer keeps
its share small: a ``Day`` is built with its Sun and limbs at sunrise, and builds its spans
(``tithis`` ... ``karanas``), ``windows`` and ``choghadiya`` on first access, each once; every
instant becomes a datetime once per call (a span's end and the next one's start share theirs), the
zone looked up once per distinct offset (see ``_clock_of``).
"""

from __future__ import annotations

import bisect
import datetime as _dt
import math
from collections.abc import Mapping, Sequence
from functools import partial
from typing import TYPE_CHECKING, Any, Callable, Literal

from almarind import _core
from almarind._dates import WEEKDAY_NAMES, require_almanac_date
from almarind.extras import _require_ayanamsa, extras_from_raw
from almarind.place import Place
from almarind.results import (
    _CHOGHADIYA_QUALITY,
    LIMB_KINDS,
    WINDOW_KINDS,
    Choghadiya,
    Day,
    Limb,
    LunarMonth,
    Pending,
    Sankranti,
    Sun,
    Window,
)
from almarind.zones import _EPOCH, _EPOCH_DAY, _ORDINAL_JD, _US_PER_DAY, transitions_for_dates

if TYPE_CHECKING:
    from almarind._core import DaySpans, LimbSpan, SunData

__all__ = ["day", "days", "month", "sankrantis", "lunar_months"]

_LORDS = ("Ketu", "Venus", "Sun", "Moon", "Mars", "Rahu", "Jupiter", "Saturn", "Mercury")
_MARGIN_DAYS = 3  # the zone table reaches this far around the dates: spans end within two days
_RECKONINGS = {"amanta": "amant", "purnimanta": "purnimant"}


def _require_place(place: object) -> Place:
    if not isinstance(place, Place):
        raise TypeError(f"place: expected an almarind.Place, got {type(place).__name__}")
    return place


def _require_flag(value: object, field: str) -> bool:
    if not isinstance(value, bool):
        raise TypeError(f"{field}: expected True or False, got {type(value).__name__}")
    return value


def _clock_of(place: Place, table: Sequence[tuple[float, int]] = (),
              until_jd: float = -math.inf) -> Callable[[float], _dt.datetime]:
    """JD -> aware datetime in the place's zone, exactly as ``jd_to_datetime`` gives it, once per
    distinct JD.

    With the zone's table of the call (which holds up to ``until_jd``), the zone is looked up once per distinct offset: an instant's
    local clock reading is a datetime of that offset's epoch plus the instant's microseconds, and
    only instants within the repeated hour after the clocks go back (where the reading needs its
    ``fold``) or outside the table go through ``astimezone``.
    """
    tz = place.zone
    seen: dict[float, _dt.datetime] = {}
    starts = [jd for jd, _ in table]
    bases = [_dt.datetime(1970, 1, 1, tzinfo=tz) + _dt.timedelta(seconds=off) for _, off in table]
    repeated = [(jd, jd + (table[i - 1][1] - off) / 86_400.0)
                for i, (jd, off) in enumerate(table) if i > 0 and off < table[i - 1][1]]
    first, last = (starts[0], until_jd) if starts else (math.inf, -math.inf)

    def at(jd: float) -> _dt.datetime:
        moment = seen.get(jd)
        if moment is not None:
            return moment
        # The rounding of jd_to_datetime: once, on the UT time of day.
        day = math.floor(jd + 0.5)
        micros = (jd - day + 0.5) * 24.0 * 3_600_000_000.0
        whole = math.floor(micros)
        if micros - whole >= 0.5:
            whole += 1
        whole += (day - _EPOCH_DAY) * _US_PER_DAY
        if first <= jd <= last and not any(a <= jd <= b for a, b in repeated):
            moment = bases[bisect.bisect_right(starts, jd) - 1] + _dt.timedelta(microseconds=whole)
        else:
            moment = (_EPOCH + _dt.timedelta(microseconds=whole)).astimezone(tz)
        seen[jd] = moment
        return moment

    return at


class _Builder:
    """Typed days from the native records of one call, sharing the datetimes of equal instants."""

    def __init__(self, place: Place, table: Sequence[tuple[float, int]], until_jd: float) -> None:
        self.place = place
        self.at = _clock_of(place, table, until_jd)

    def sun(self, raw: SunData) -> Sun:
        rise_jd, set_jd, hours = raw["sunrise_jd"], raw["sunset_jd"], raw["day_duration_hours"]
        rise = self.at(rise_jd) if rise_jd != 0.0 and math.isfinite(rise_jd) else None
        set_ = self.at(set_jd) if set_jd != 0.0 and math.isfinite(set_jd) else None
        length = set_ - rise if rise is not None and set_ is not None and math.isfinite(hours) else None
        return Sun(rise, set_, length, None if rise is None else rise_jd, None if set_ is None else set_jd)

    def limb(self, kind: Literal["tithi", "nakshatra", "yoga", "karana"], raw: Mapping[str, Any]) -> Limb:
        return Limb(kind, raw["number"], raw["name"], self.at(raw["start_jd"]), self.at(raw["end_jd"]),
                    raw["start_jd"], raw["end_jd"], raw.get("paksha"), raw.get("lord"), raw.get("pada"))

    def span(self, kind: Literal["tithi", "nakshatra", "yoga", "karana"], raw: LimbSpan) -> Limb:
        n = raw["number"]
        paksha = ("Shukla" if n <= 15 else "Krishna") if kind == "tithi" else None
        lord = _LORDS[(n - 1) % 9] if kind == "nakshatra" else None
        return Limb(kind, n, raw["name"], self.at(raw["start_jd"]), self.at(raw["end_jd"]),
                    raw["start_jd"], raw["end_jd"], paksha, lord)

    def windows(self, raw: Mapping[str, Any] | None) -> tuple[Window, ...]:
        if raw is None:
            return ()
        return tuple(Window(kind, raw[kind]["name"], self.at(raw[kind]["start_jd"]),  # type: ignore[arg-type]
                            self.at(raw[kind]["end_jd"]), raw[kind]["is_auspicious"],
                            raw[kind]["start_jd"], raw[kind]["end_jd"])
                     for kind in WINDOW_KINDS)

    def choghadiya(self, raw: Sequence[Mapping[str, Any]]) -> tuple[Choghadiya, ...]:
        return tuple(Choghadiya(p["name"], _CHOGHADIYA_QUALITY[p["name"]],  # type: ignore[arg-type]
                                "day" if i < 8 else "night", i % 8 + 1, self.at(p["start_jd"]),
                                self.at(p["end_jd"]), p["is_auspicious"], p["start_jd"], p["end_jd"])
                     for i, p in enumerate(raw))

    def spans(self, kind: Literal["tithi", "nakshatra", "yoga", "karana"], first: Limb,
              raw: Sequence[LimbSpan]) -> tuple[Limb, ...]:
        # The first span is the limb at sunrise itself (with its pada); the others follow it.
        return (first, *(self.span(kind, s) for s in raw[1:]))

    def day(self, date: _dt.date, raw: DaySpans, extras: Mapping[str, Any] | None = None) -> Day:
        at_sunrise = {kind: self.limb(kind, raw[kind]) for kind in LIMB_KINDS}
        spans = {kind: Pending(partial(self.spans, kind, at_sunrise[kind], raw["spans"][kind]))
                 for kind in LIMB_KINDS}
        weekday = raw["weekday"]
        return Day(date, self.place, weekday, WEEKDAY_NAMES[weekday], raw["vara"]["name"],
                   self.sun(raw["sun"]), at_sunrise["tithi"], at_sunrise["nakshatra"],
                   at_sunrise["yoga"], at_sunrise["karana"],
                   spans["tithi"], spans["nakshatra"], spans["yoga"], spans["karana"],  # type: ignore[arg-type]
                   Pending(partial(self.windows, raw["windows"])),  # type: ignore[arg-type]
                   Pending(partial(self.choghadiya, raw["choghadiya"])),  # type: ignore[arg-type]
                   None if extras is None else Pending(partial(extras_from_raw, date, self.place, extras)))  # type: ignore[arg-type]


def days(start: _dt.date, end: _dt.date, place: Place, *, extras: bool = False,
         ayanamsa: str = "lahiri") -> list[Day]:
    """The almanac of every civil date from ``start`` to ``end`` (both included) at ``place``.

    Each ``Day`` holds the sunrise and sunset, the limbs at sunrise, every span of each limb from
    sunrise to the next sunrise (``Day.tithis`` lists two tithis on a day with a kshaya tithi,
    ``Day.karanas`` three karanas where a whole one falls between the sunrises), the day windows and
    the choghadiya as printed almanacs give them, all as aware datetimes in the place's zone. The
    weekday comes from the date. One native call computes the whole range.

    ``extras=True`` adds ``Day.extras`` (see ``almarind.extras``) to every day, computed in the
    same native call as the days (sharing their sunrises, positions and crossings), each date's
    with the offset of its own local midnight as ``day_extras`` takes it, and typed when first
    read; ``extras=False`` costs nothing. ``ayanamsa`` (one of ``almarind.extras.AYANAMSAS``,
    Lahiri by default) is the sidereal zero point of everything the call computes: the nakshatra
    and the yoga (their spans too), and in the extras the rasis, the solar months and the lunar
    months behind the years; tithi and karana do not depend on it. It holds for this call on the
    calling thread alone (the 25 functions of ``almarind._core`` stay Lahiri). ``start`` and
    ``end`` are ``datetime.date`` (a ``datetime`` is refused); an ``end`` before ``start`` is a
    ValueError.
    """
    start = require_almanac_date(start, "start")
    end = require_almanac_date(end, "end")
    if end < start:
        raise ValueError(f"end: {end.isoformat()} lies before start {start.isoformat()}")
    place = _require_place(place)
    _require_flag(extras, "extras")
    ayanamsa = _require_ayanamsa(ayanamsa)
    table = transitions_for_dates(start, end, place.zone, _MARGIN_DAYS)
    until = end.toordinal() + 1 + _MARGIN_DAYS + _ORDINAL_JD  # the table's end
    raws = _core.days(start.year, start.month, start.day, end.year, end.month, end.day,
                      place.latitude, place.longitude, place.altitude, table, extras, ayanamsa)
    build = _Builder(place, table, until)
    one = _dt.timedelta(days=1)
    if not extras:
        return [build.day(start + i * one, raw) for i, raw in enumerate(raws)]
    return [build.day(start + i * one, raw, raw["extras"]) for i, raw in enumerate(raws)]


def day(date: _dt.date, place: Place, *, extras: bool = False, ayanamsa: str = "lahiri") -> Day:
    """The almanac of the civil ``date`` at ``place``: ``days(date, date, place)[0]``."""
    date = require_almanac_date(date, "date")
    return days(date, date, place, extras=extras, ayanamsa=ayanamsa)[0]


def month(year: int, month: int, place: Place, *, extras: bool = False, ayanamsa: str = "lahiri") -> list[Day]:
    """The almanac of every civil date of a Gregorian month at ``place`` (one native call; see
    ``days`` for ``extras`` and ``ayanamsa``)."""
    if isinstance(year, bool) or not isinstance(year, int):
        raise TypeError(f"year: expected an int, got {type(year).__name__}")
    if isinstance(month, bool) or not isinstance(month, int):
        raise TypeError(f"month: expected an int, got {type(month).__name__}")
    if not 1 <= month <= 12:
        raise ValueError(f"month: expected 1..12, got {month}")
    if not 1 <= year <= 3000:
        raise ValueError(f"year: expected 1..3000, got {year}")
    first = _dt.date(year, month, 1)
    last = _dt.date(year + month // 12, month % 12 + 1, 1) - _dt.timedelta(days=1)
    return days(max(first, _dt.date(1, 1, 3)), last, place, extras=extras, ayanamsa=ayanamsa)


def _require_year(year: object) -> int:
    if isinstance(year, bool) or not isinstance(year, int):
        raise TypeError(f"year: expected an int, got {type(year).__name__}")
    if not 1 <= year <= 3000:
        raise ValueError(f"year: expected 1..3000, got {year}")
    return year


def sankrantis(year: int, place: Place) -> list[Sankranti]:
    """The twelve sankrantis of ``year``, in time order, each with its local moment and local date
    at ``place`` (the date on which the place's clock shows it)."""
    year = _require_year(year)
    at = _clock_of(_require_place(place))
    out = []
    for s in _core.py_compute_sankrantis(year):
        moment = at(s["jd"])
        out.append(Sankranti(s["index"], s["name"], s["rashi"], s["target_longitude"], moment,
                             moment.date(), s["jd"]))
    return out


def lunar_months(year: int, place: Place, reckoning: str = "amanta") -> list[LunarMonth]:
    """The lunar months of ``year`` as the engine reckons them (``"amanta"``: new moon to new moon,
    or ``"purnimanta"``: full moon to full moon), with their opening and closing moments in the
    place's zone."""
    year = _require_year(year)
    at = _clock_of(_require_place(place))
    if reckoning not in _RECKONINGS:
        raise ValueError(f"reckoning: expected 'amanta' or 'purnimanta', got {reckoning!r}")
    return [LunarMonth(m["number"], m["name"], m["is_adhik"], m["is_kshaya"], at(m["start_jd"]),
                       at(m["end_jd"]), m["start_jd"], m["end_jd"])
            for m in _core.py_compute_lunar_months(year, _RECKONINGS[reckoning])]
