"""Civil time of a place: zone transition tables, local midnights, Julian Days and aware datetimes.

Every instant of the engine is a UT Julian Day (JD). A zone's civil time over a span is given to
the engine as a table of ``(jd, offset_seconds)`` pairs: the first pair holds the span's start and
the offset in force then, each later pair a UT instant from which a new offset (seconds east of
Greenwich) applies. The tables come from ``zoneinfo``, whose transitions fall on whole seconds.

A zone argument may be a ``Place``, an IANA zone name or a ``tzinfo`` (a ``ZoneInfo`` for instance).
"""

from __future__ import annotations

import datetime as _dt
import math
from collections.abc import Callable, Sequence
from datetime import timedelta, timezone, tzinfo
from fractions import Fraction
from functools import lru_cache
from typing import Union
from zoneinfo import ZoneInfo

from almarind import _core
from almarind._dates import require_date, require_real
from almarind.place import Place, load_zone

__all__ = [
    "ZoneLike",
    "zone_of",
    "transitions",
    "transitions_for_dates",
    "offset_at",
    "midnight_offset",
    "local_midnight_jd",
    "jd_to_datetime",
    "datetime_to_jd",
    "skipped_dates",
]

ZoneLike = Union[Place, str, tzinfo]

_UTC = timezone.utc
_EPOCH = _dt.datetime(1970, 1, 1, tzinfo=_UTC)
_EPOCH_JD_SECONDS = 2_440_587 * 86_400 + 43_200  # JD 2440587.5 (1970-01-01 00:00 UT) in seconds
_ORDINAL_JD = 1_721_424.5  # JD of 00:00 UT of proleptic Gregorian ordinal 0
_US_PER_DAY = 86_400_000_000
# The sampling step of the transition search: no zone changes its offset and back within it.
_STEP_SECONDS = 6 * 3600
_EPOCH_DAY = 2_440_588  # the JD day number (noon to noon) holding the epoch
_MIN_JD = 1_721_425.5  # 0001-01-01 00:00 UT
_MAX_JD = 5_373_484.499  # 9999-12-31 23:58 UT


def zone_of(zone: ZoneLike) -> tzinfo:
    """The tzinfo of a Place, of an IANA zone name, or the tzinfo itself."""
    if isinstance(zone, tzinfo):
        return zone
    if isinstance(zone, Place):
        return zone.zone
    if isinstance(zone, str):
        return load_zone(zone, "zone")
    raise TypeError(f"zone: expected a Place, an IANA zone name or a tzinfo, got {type(zone).__name__}")


def _whole_seconds(jd: float, up: bool = False) -> int:
    """The seconds since the epoch of a JD, exactly, rounded down (or up)."""
    n, d = jd.as_integer_ratio()
    n *= 86_400
    return (-(-n // d) if up else n // d) - _EPOCH_JD_SECONDS


def _utc_of_jd(jd: float) -> _dt.datetime:
    """The UT datetime of a JD, rounded to the microsecond as py_jd_to_datetime rounds: once, on
    the time of day (jd - floor(jd + 0.5) + 0.5) x 24 h, halves away from zero."""
    day = math.floor(jd + 0.5)
    micros = (jd - day + 0.5) * 24.0 * 3_600_000_000.0
    whole = math.floor(micros)
    if micros - whole >= 0.5:
        whole += 1
    return _EPOCH + timedelta(0, 0, (day - _EPOCH_DAY) * _US_PER_DAY + whole)


def _jd_of_change(seconds: int) -> float:
    """The first JD that converts to the change's instant or later (a JD holds ~40 us near today).

    So the table and ``jd_to_datetime`` agree on the offset of every JD around a change.
    """
    moment = _EPOCH + timedelta(seconds=seconds)
    jd = (seconds + _EPOCH_JD_SECONDS) / 86_400.0  # the nearest double
    while _utc_of_jd(jd) < moment:
        jd = math.nextafter(jd, math.inf)
    while _utc_of_jd(math.nextafter(jd, -math.inf)) >= moment:
        jd = math.nextafter(jd, -math.inf)
    return jd


def _offset_at_second(zone: tzinfo, seconds: int) -> int:
    local = (_EPOCH + timedelta(seconds=seconds)).astimezone(zone)
    offset = local.utcoffset()
    assert offset is not None
    return offset // timedelta(seconds=1)


def _checked_jd(jd: object, field: str) -> float:
    value = require_real(jd, field)
    if not _MIN_JD <= value <= _MAX_JD:
        raise ValueError(f"{field}: {value!r} lies outside the years 1..9999 that datetime represents")
    return value


def offset_at(jd: float, zone: ZoneLike) -> int:
    """The UTC offset in seconds (east positive) in force in ``zone`` at the UT instant ``jd``."""
    offset = jd_to_datetime(jd, zone).utcoffset()
    assert offset is not None
    return offset // timedelta(seconds=1)


def transitions(start_jd: float, end_jd: float, zone: ZoneLike) -> list[tuple[float, int]]:
    """The civil-time table of ``zone`` from ``start_jd`` to ``end_jd`` (UT Julian Days).

    ``[(start_jd, offset at start), (jd of a change, new offset), ...]``, in time order. A change's
    JD is the first whose datetime (``jd_to_datetime``) is at or after the second at which
    ``zoneinfo`` makes the change. An instant's offset is that of the last pair at or before it.
    """
    start = _checked_jd(start_jd, "start_jd")
    end = _checked_jd(end_jd, "end_jd")
    if end < start:
        raise ValueError(f"end_jd: {end!r} lies before start_jd {start!r}")
    tz = zone_of(zone)
    lo, last = _whole_seconds(start), _whole_seconds(end, up=True)
    table = [(start, _offset_at_second(tz, lo))]
    for second, jd, offset in _changes(tz, lo, last):
        if jd > start:
            table.append((jd, offset))
        else:  # the change lies within a JD's resolution of the start
            table[0] = (start, offset)
    return table


# A zone's changes are found once per block of this many seconds (a little over a year) and kept
# for the zones of zoneinfo and fixed offsets (whose rules do not change while the process runs),
# the most recently used blocks first: a day's table is then a lookup rather than a search.
_BLOCK_SECONDS = 366 * 86_400
_CACHED_ZONES = (ZoneInfo, timezone)
# The blocks kept lie two days inside the years 1..9999 (every reading of their search is a
# datetime); a range that reaches beyond them is searched as asked.
_FIRST_BLOCK = -(-_whole_seconds(_MIN_JD + 2.0) // _BLOCK_SECONDS)
_LAST_BLOCK = _whole_seconds(_MAX_JD - 2.0) // _BLOCK_SECONDS - 1


def _changes(tz: tzinfo, lo: int, last: int) -> list[tuple[int, float, int]]:
    """The zone's changes at a second in (lo, last]: (second, its JD as ``transitions`` gives it,
    the offset from then on), in time order."""
    first, final = lo // _BLOCK_SECONDS, (last - 1) // _BLOCK_SECONDS
    if type(tz) not in _CACHED_ZONES or first < _FIRST_BLOCK or final > _LAST_BLOCK:
        return _scan(tz, lo, last)
    out: list[tuple[int, float, int]] = []
    for block in range(first, final + 1):
        out += [c for c in _block_changes(tz, block) if lo < c[0] <= last]
    return out


@lru_cache(maxsize=4096)
def _block_changes(tz: tzinfo, block: int) -> tuple[tuple[int, float, int], ...]:
    return tuple(_scan(tz, block * _BLOCK_SECONDS, (block + 1) * _BLOCK_SECONDS))


def _scan(tz: tzinfo, lo: int, last: int) -> list[tuple[int, float, int]]:
    """The changes in (lo, last], searched: the offset sampled every ``_STEP_SECONDS``, then
    bisected to the first second of each change."""
    current = _offset_at_second(tz, lo)
    out = []
    while lo < last:
        hi = min(lo + _STEP_SECONDS, last)
        if _offset_at_second(tz, hi) == current:
            lo = hi
            continue
        # The offset at lo is current, at hi it is not: bisect to the first second of the change.
        a, b = lo, hi
        while b - a > 1:
            mid = (a + b) // 2
            if _offset_at_second(tz, mid) == current:
                a = mid
            else:
                b = mid
        current = _offset_at_second(tz, b)
        out.append((b, _jd_of_change(b), current))
        lo = b
    return out


def transitions_for_dates(
    first: _dt.date, last: _dt.date, zone: ZoneLike, margin_days: int = 3
) -> list[tuple[float, int]]:
    """The civil-time table covering the civil dates ``first`` to ``last`` and ``margin_days`` around.

    The margin holds the limbs that began before the first sunrise or end after the last one;
    it stops a day inside the years 1..9999.
    """
    first = require_date(first, "first")
    last = require_date(last, "last")
    if last < first:
        raise ValueError(f"last: {last.isoformat()} lies before first {first.isoformat()}")
    if isinstance(margin_days, bool) or not isinstance(margin_days, int) or margin_days < 0:
        raise ValueError(f"margin_days: expected a whole number of days >= 0, got {margin_days!r}")
    # The margin stops a day inside the years datetime represents (so that every local clock
    # reading of the table, in any offset, is a datetime): the first pair's offset holds before
    # it, as before any table.
    start = max((first.toordinal() - margin_days) + _ORDINAL_JD, _MIN_JD + 1.0)
    end = min((last.toordinal() + 1 + margin_days) + _ORDINAL_JD, _MAX_JD - 1.0)
    return transitions(start, end, zone)


def skipped_dates(table: Sequence[tuple[float, int]]) -> list[_dt.date]:
    """The civil dates that never existed under a zone's table (``transitions``): those a change of
    a day or more forward jumped over whole, such as 2011-12-30 at Apia (Samoa moved to the other
    side of the date line: 29 December 23:59:59 was followed by 31 December 00:00) or 1993-08-21 at
    Kwajalein. Clocks show none of their instants."""
    out: list[_dt.date] = []
    for (_, before), (jd, after) in zip(table, table[1:]):
        if after - before < 86_400:
            continue
        # The change's instant, on its whole second (the table's JD is the first one at or after it).
        change = (_utc_of_jd(jd) + timedelta(microseconds=500_000)).replace(tzinfo=None, microsecond=0)
        shown_before = change + timedelta(seconds=before)  # the reading the change replaces
        shown_after = change + timedelta(seconds=after)
        day = shown_before.date() if shown_before.time() == _dt.time() else shown_before.date() + timedelta(days=1)
        while _dt.datetime.combine(day + timedelta(days=1), _dt.time()) <= shown_after:
            out.append(day)
            day += timedelta(days=1)
    return out


def midnight_offset(day: _dt.date, zone: ZoneLike) -> int:
    """The offset in seconds that puts the local midnight of ``day`` at the date's first instant.

    That is the offset of 00:00 local time; where the clocks skip midnight it is the offset before
    the change, so that 00:00 at that offset is the instant of the change.
    """
    day = require_date(day, "date")
    local = _dt.datetime(day.year, day.month, day.day, tzinfo=zone_of(zone))
    offset = local.utcoffset()
    assert offset is not None
    return offset // timedelta(seconds=1)


def local_midnight_jd(day: _dt.date, zone: ZoneLike) -> float:
    """The UT Julian Day of the first instant of the civil date ``day`` in ``zone``.

    Computed as the engine computes a fixed offset's local midnight, bit for bit.
    """
    day = require_date(day, "date")
    offset = midnight_offset(day, zone)
    jd0 = day.toordinal() + _ORDINAL_JD
    return (offset / -3600.0) / 24.0 + jd0


def jd_to_datetime(jd: float, zone: ZoneLike = _UTC) -> _dt.datetime:
    """The aware datetime in ``zone`` of a UT Julian Day.

    Rounded to the microsecond as ``py_jd_to_datetime`` rounds (once, on the UT time of day);
    a time that rounds up to 24:00 is the next date's midnight.
    """
    return datetime_of_jd(_checked_jd(jd, "jd"), zone_of(zone))


# _utc_of_jd(jd).astimezone(tz) in one native call.
_datetime_of_jd: Callable[[float, tzinfo], _dt.datetime] = _core._datetime_of_jd  # type: ignore[attr-defined]


def datetime_of_jd(jd: float, tz: tzinfo) -> _dt.datetime:
    """``jd_to_datetime`` of a JD already known to be finite and within the years 1..9999 (UT),
    in a tzinfo: the conversion alone, for the engine's instants."""
    try:
        return _datetime_of_jd(jd, tz)
    except OverflowError:
        raise ValueError(f"jd: {jd!r} lies outside the years 1..9999 in that zone") from None


def instant_of_jd(jd: float | None, tz: tzinfo) -> _dt.datetime | None:
    """``datetime_of_jd`` of an engine instant that may be missing: None where the engine gives
    none (None, or the 0.0 or NaN with which the 25 functions mark a missing event)."""
    if jd is None or jd == 0.0 or not math.isfinite(jd):
        return None
    return datetime_of_jd(jd, tz)


def datetime_to_jd(moment: _dt.datetime) -> float:
    """The UT Julian Day of an aware datetime, the nearest double to the exact instant."""
    if not isinstance(moment, _dt.datetime):
        raise TypeError(f"moment: expected an aware datetime, got {type(moment).__name__}")
    if moment.utcoffset() is None:
        raise ValueError("moment: expected an aware datetime (with tzinfo), got a naive one")
    micros = (moment - _EPOCH) // timedelta(microseconds=1)
    return float(Fraction(micros + _EPOCH_JD_SECONDS * 1_000_000, _US_PER_DAY))
