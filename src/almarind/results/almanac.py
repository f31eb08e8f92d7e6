"""The almanac in Python's terms: a date (or a range of dates) and a ``Place`` in, typed days out.

Each civil date is reckoned in the place's own civil time: the native ``days`` entry point takes
the zone's table of UTC offsets (from ``zoneinfo``) for the range, so a date's local midnight, and
every time shown, follow daylight saving; dates never shift. Every instant is an aware datetime in
the place's zone, the true local clock reading of that instant.

A range is one native call: neighbouring days share their sunrises and crossings (the span of a
limb in progress at the next sunrise is the next date's limb at sunrise). That call also builds
the typed days themselves (the records of ``almarind.results``, filled natively): every instant
becomes an aware datetime once per call (a span's end and the next one's start share theirs),
its clock reading taken from the call's zone table, and only instants in the repeated hour after
the clocks go back go through ``astimezone`` (``_fallback``). The extras are typed when first read.
"""

from __future__ import annotations

import datetime as _dt
from functools import partial
from typing import TYPE_CHECKING, Any, Callable

from almarind import _core
from almarind._dates import WEEKDAY_NAMES, require_almanac_date, require_date, require_range
from almarind.place import Place
from almarind.place.zones import _EPOCH, _ORDINAL_JD, datetime_of_jd, skipped_dates, transitions_for_dates
from almarind.results import Day, Limb, Pending, Sun, Window, _base
from almarind.results.extras import _require_ayanamsa, extras_from_raw
from almarind.results.window import _FIELDS as _WINDOW_FIELDS
from almarind.results.year import Anniversary, LunarMonth, RiteDay, Sankranti, ShraddhaRites

if TYPE_CHECKING:
    from almarind._core import Shraddha, TithiOccurrence

__all__ = ["day", "days", "month", "sankrantis", "lunar_months", "anniversaries", "yearly_shraddha", "shraddha_rites"]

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


def _fallback(micros: int, tz: _dt.tzinfo) -> _dt.datetime:
    """The clock reading of an instant (microseconds since the epoch, UT) that the zone table of a
    call does not settle: the repeated hour after the clocks go back, or beyond the table."""
    return (_EPOCH + _dt.timedelta(microseconds=micros)).astimezone(tz)


# The native builder fills these records' slots directly (it checks their fields once, here) and
# writes their to_dict(), other values' JSON form taken from results._jsonable.
_RECORDS = (Sun, Limb, Window, Day)
_core._result_types(_RECORDS, WEEKDAY_NAMES, _WINDOW_FIELDS, _fallback, _base._jsonable)  # type: ignore[attr-defined]
_typed_days: Callable[..., Any] = _core._typed_days  # type: ignore[attr-defined]
_shraddha_anniversaries: Callable[..., Any] = _core._shraddha_anniversaries  # type: ignore[attr-defined]
_base._record_dict = _core._record_dict  # type: ignore[attr-defined]
_base._NATIVE_RECORDS = frozenset(_RECORDS)


def days(start: _dt.date, end: _dt.date, place: Place, *, extras: bool = False, ayanamsa: str = "lahiri") -> list[Day]:
    """The almanac of every civil date from ``start`` to ``end`` (both included) at ``place``.

    Each ``Day`` holds the sunrise and sunset, the limbs at sunrise, every span of each limb from
    sunrise to the next sunrise (``Day.tithis`` lists two tithis on a day with a kshaya tithi,
    ``Day.karanas`` three karanas where a whole one falls between the sunrises), the day windows and
    the choghadiya as printed almanacs give them, all as aware datetimes in the place's zone. The
    weekday comes from the date. One native call computes the whole range.

    ``extras=True`` adds ``Day.extras`` (see ``almarind.results.extras``) to every day, computed in the
    same native call as the days (sharing their sunrises, positions and crossings), each date's
    with the offset of its own local midnight as ``day_extras`` takes it, and typed when first
    read; ``extras=False`` costs nothing. ``ayanamsa`` (one of ``almarind.results.extras.AYANAMSAS``,
    Lahiri by default) is the sidereal zero point of everything the call computes: the nakshatra
    and the yoga (their spans too), and in the extras the rasis, the solar months and the lunar
    months behind the years; tithi and karana do not depend on it. It holds for this call on the
    calling thread alone (the 25 functions of ``almarind._core`` stay Lahiri). ``start`` and
    ``end`` are ``datetime.date`` (a ``datetime`` is refused); an ``end`` before ``start`` is a
    ValueError, and so is a range of more than ``MAX_RANGE_DAYS`` (36,600) dates, a century:
    ``almarind.table`` streams longer spans. A date that never existed at the place, one its
    clocks jumped over whole (Apia 2011-12-30, as Samoa moved across the date line; Kwajalein
    1993-08-21), has no ``Day``: the list leaves it out rather than give it the next date's
    sunrise and limbs.
    """
    start, end = require_range(start, end)
    place = _require_place(place)
    _require_flag(extras, "extras")
    ayanamsa = _require_ayanamsa(ayanamsa)
    table = transitions_for_dates(start, end, place.zone, _MARGIN_DAYS)
    until = end.toordinal() + 1 + _MARGIN_DAYS + _ORDINAL_JD  # the table's end
    out = _typed_days(
        start.year,
        start.month,
        start.day,
        end.year,
        end.month,
        end.day,
        place.latitude,
        place.longitude,
        place.altitude,
        table,
        extras,
        ayanamsa,
        place.zone,
        place,
        until,
    )
    skipped = skipped_dates(table)
    if not extras:
        if skipped:
            return [d for d in out if d.date not in skipped]
        return out  # type: ignore[no-any-return]
    typed: list[Day] = out[0]
    for d, raw, records in zip(typed, out[1], out[2]):
        object.__setattr__(d, "extras", Pending(partial(extras_from_raw, d.date, place, raw, records)))
    return [d for d in typed if d.date not in skipped] if skipped else typed


def require_existing_date(date: _dt.date, place: Place, field: str = "date") -> None:
    """ValueError naming ``field`` where the civil ``date`` never existed at ``place``: its clocks
    jumped over the whole day (Apia 2011-12-30, Kwajalein 1993-08-21)."""
    if date in skipped_dates(transitions_for_dates(date, date, place.zone, 1)):
        raise ValueError(
            f"{field}: {date.isoformat()} never existed in {place.timezone}: its clocks went from "
            f"{date - _dt.timedelta(days=1)} to {date + _dt.timedelta(days=1)}, skipping the day"
        )


def day(date: _dt.date, place: Place, *, extras: bool = False, ayanamsa: str = "lahiri") -> Day:
    """The almanac of the civil ``date`` at ``place``: ``days(date, date, place)[0]``; a ValueError
    for a date that never existed there (see ``days``)."""
    date = require_almanac_date(date, "date")
    got = days(date, date, place, extras=extras, ayanamsa=ayanamsa)
    if not got:
        require_existing_date(date, place)
    return got[0]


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
    tz = _require_place(place).zone
    out = []
    for s in _core.py_compute_sankrantis(year):
        moment = datetime_of_jd(s["jd"], tz)
        out.append(Sankranti(s["index"], s["name"], s["rashi"], s["target_longitude"], moment, moment.date(), s["jd"]))
    return out


def lunar_months(year: int, place: Place, reckoning: str = "amanta") -> list[LunarMonth]:
    """The lunar months of ``year`` as the engine reckons them (``"amanta"``: new moon to new moon,
    or ``"purnimanta"``: full moon to full moon), with their opening and closing moments in the
    place's zone."""
    year = _require_year(year)
    tz = _require_place(place).zone
    if reckoning not in _RECKONINGS:
        raise ValueError(f"reckoning: expected 'amanta' or 'purnimanta', got {reckoning!r}")
    return [
        LunarMonth(
            m["number"],
            m["name"],
            m["is_adhik"],
            m["is_kshaya"],
            datetime_of_jd(m["start_jd"], tz),
            datetime_of_jd(m["end_jd"], tz),
            m["start_jd"],
            m["end_jd"],
        )
        for m in _core.py_compute_lunar_months(year, _RECKONINGS[reckoning])
    ]


# The zone table of an anniversary reaches this far around the year: the lunar months the resolver
# reads run into the years either side.
_ANNIVERSARY_MARGIN_DAYS = 40


def anniversaries(death: _dt.date, year: int, place: Place) -> list[Anniversary]:
    """Every shraddha (death anniversary) of a death on the civil date ``death`` at ``place`` that
    falls in ``year``, in date order: the days at whose sunrise the death's tithi prevails in the
    nija lunar month of the death. A year holds one, or after an adhika year none or two (the month
    begins in January and again in December); ``py_compute_shraddha`` keeps one date a year,
    ``py_compute_shraddha_timeline`` one a lunar year. Each local date, midnight and sunrise are
    read in the place's zone, from the death to the end of the year. ``year`` before the death's is
    a ValueError; in the death's own year only a date after the death counts."""
    death = require_almanac_date(death, "death")
    year = _require_year(year)
    place = _require_place(place)
    if year < death.year:
        raise ValueError(f"year: {year} lies before the death on {death.isoformat()}")
    first = min(death, _dt.date(year, 1, 1))
    table = transitions_for_dates(first, _dt.date(year, 12, 31), place.zone, _ANNIVERSARY_MARGIN_DAYS)
    return [
        a
        for a in (
            _anniversary(r, death, place)
            for r in _shraddha_anniversaries(
                death.year, death.month, death.day, year, place.latitude, place.longitude, place.altitude, table
            )
        )
        if a.date > death
    ]


def _anniversary(raw: Shraddha, death: _dt.date, place: Place) -> Anniversary:
    """The typed form of a native shraddha record of a death on ``death`` at ``place``."""
    return Anniversary(
        _dt.date(raw["year"], raw["month"], raw["day"]),
        death,
        raw["tithi"],
        raw["lunar_month"],
        raw["lunar_month_name"],
        datetime_of_jd(raw["sunrise_jd"], place.zone),
        raw["reasoning"],
        place,
        raw["sunrise_jd"],
    )


def _require_count(value: object, field: str) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{field}: expected an int, got {type(value).__name__}")
    return value


def yearly_shraddha(death: _dt.date, year: int, place: Place) -> Anniversary | None:
    """The one shraddha of ``year`` that ``py_compute_shraddha`` keeps for a death on the civil
    date ``death`` (the one of the year's own ingress), as an ``Anniversary`` with its date and its
    sunrise in the place's zone; None when none falls in the year. ``anniversaries`` gives every
    one of a year."""
    death = require_date(death, "death")
    year = _require_count(year, "year")
    place = _require_place(place)
    table = transitions_for_dates(
        _dt.date(year, 1, 1), _dt.date(year, 12, 31), place.zone, margin_days=_ANNIVERSARY_MARGIN_DAYS
    )
    raw = _core.shraddha(
        death.year, death.month, death.day, year, place.latitude, place.longitude, place.altitude, table
    )
    return None if raw is None else _anniversary(raw, death, place)


def _rite_day(raw: TithiOccurrence) -> RiteDay:
    return RiteDay(
        _dt.date.fromisoformat(raw["date"]),
        raw["tithi_name"],
        raw["tithi_number"],
        raw["paksha"],
        raw["nakshatra_name"],
        raw["masa"],
        raw["vara"],
    )


def shraddha_rites(
    death: _dt.date, place: Place, monthly: int = 12, annual: int = 10, pitru: int = 10
) -> ShraddhaRites:
    """The rites of a death on the civil date ``death`` at ``place``, as
    ``py_compute_shraddha_timeline`` reckons them but in the place's zone, every one a date: the
    third, tenth and thirteenth days, ``monthly`` monthly shraddhas, ``annual`` annual ones (one a
    lunar year) and ``pitru`` years of the Pitru Paksha dates."""
    death = require_date(death, "death")
    counts = [_require_count(n, f) for n, f in ((monthly, "monthly"), (annual, "annual"), (pitru, "pitru"))]
    place = _require_place(place)
    last = _dt.date(min(death.year + max(counts[1], counts[2]) + 1, 9998), 12, 31)
    table = transitions_for_dates(death, last, place.zone, margin_days=_ANNIVERSARY_MARGIN_DAYS)
    raw = _core.shraddha_timeline(
        death.year, death.month, death.day, place.latitude, place.longitude, place.altitude, table, *counts
    )
    day = _dt.date.fromisoformat
    return ShraddhaRites(
        death,
        place,
        raw["death_tithi"],
        raw["death_tithi_number"],
        raw["death_paksha"],
        raw["death_nakshatra"],
        raw["death_masa"],
        day(raw["teesra"]),
        day(raw["dashama"]),
        day(raw["terahvin"]),
        tuple(map(_rite_day, raw["monthly_shraddhas"])),
        tuple(map(_rite_day, raw["annual_shraddhas"])),
        tuple(map(_rite_day, raw["pitru_paksha_dates"])),
    )
