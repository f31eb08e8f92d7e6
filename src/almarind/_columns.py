"""The column source of ``almarind.table``: one task's columns (one place, one year or part of one).

``day_columns(place, first_date, last_date, columns)`` is the contract between the table builder
(``almarind.table``, ``almarind.dask``) and the engine: it returns ``{column name: pyarrow.Array}``,
one entry per local civil date from ``first_date`` to ``last_date`` inclusive, for the requested
columns only, and does only the work those columns need.

PROVISIONAL COLUMN SOURCE. Today the columns are assembled in Python from the module's existing
functions: ``py_compute_batch_range`` once per span of constant UTC offset (the offset in force at
each date's local midnight, from ``almarind.zones``, as ``day()`` reckons a date), or
``py_compute_almarind`` per date where limb end times are asked for (the batch gives no end
times); ``py_compute_lunar_months`` for the lunar month; ``observances()`` for the observance
list. Each column is built as one Python list, then handed to ``pa.array`` once. The per-date
Python work holds the interpreter lock, which caps the speed-up on threads. It is to be replaced
by a native entry point that fills the column buffers without the lock, with this contract:

Native contract (wanted)
------------------------
``_core.day_columns(lat, lng, alt, first_ordinal, count, zone_table, groups) -> dict[str, buffer]``

- ``lat``, ``lng``, ``alt``: float degrees and metres, as the other functions take them.
- ``first_ordinal``: the proleptic Gregorian ordinal (``date.toordinal()``) of the first date;
  ``count``: the number of consecutive dates (1..366 for one task).
- ``zone_table``: the place's civil time over the task, the list of ``(jd, offset_seconds)``
  pairs of ``almarind.zones.transitions_for_dates(first, last, zone)`` (first pair: the span's
  start and the offset then; each later pair: the UT instant of a change and the new offset).
  A date is reckoned with the offset in force at its local midnight (``zones.midnight_offset``:
  where midnight is skipped, the offset before the change), bit for bit as
  ``py_compute_almarind`` with that offset.
- ``groups``: a bit set of the work wanted: 1 sun (sunrise, sunset), 2 limbs at sunrise
  (numbers), 4 limb end times, 8 lunar month (number, adhika flag). Nothing else is computed.
- Runs without the interpreter lock, on the calling thread's ephemeris session; raises
  ValueError naming the argument for bad input, KeyboardInterrupt on Ctrl-C, nothing partial.
- Returns ``count``-long buffers (objects with the buffer protocol: ``bytes`` or a
  ``memoryview`` over memory the object owns), native byte order, for the groups asked:

  ============================  ========  =====================================================
  key                           type      content
  ============================  ========  =====================================================
  ``sunrise_jd``, ``sunset_jd`` float64   UT Julian Day; NaN where the Sun does not rise / set
  ``tithi`` ... ``karana``      int8      the limb's number at sunrise (at local 06:00 where the
                                          Sun does not rise): 1..30, 1..27, 1..27, 1..11
  ``tithi_end_jd`` ...          float64   the end of that limb, UT Julian Day
  ``lunar_month``               int8      amanta month at sunrise, 1 = Chaitra .. 12; 0 unknown
  ``adhika``                    int8      1 where that month is adhika, else 0
  ============================  ========  =====================================================

  Names are not returned: a limb's name is the entry ``number - 1`` of the fixed tables of
  this module (``NAMES``, which the native module would export as ``_core.NAME_TABLES``), so
  each name column is a dictionary array (int8 codes, ``number - 1``) over a fixed dictionary,
  the same in every task. Python then wraps every buffer with ``pa.Array.from_buffers`` (no
  copy); only the conversion of Julian Days to timestamps (microseconds, rounded as
  ``jd_to_datetime`` rounds) remains, itself a candidate for the native side (int64 buffers).
- The observance list stays with the catalogue in Python until a native column exists
  (``list<string>``: int32 offsets and the ids).
"""

from __future__ import annotations

import datetime as _dt
import math
from typing import Any, Callable, Iterable

from almarind import _core
from almarind._dates import almanac_weekday
from almarind.place import Place
from almarind.zones import midnight_offset

LIMB_KINDS = ("tithi", "nakshatra", "yoga", "karana")

_TITHI = ("Pratipada", "Dvitiya", "Tritiya", "Chaturthi", "Panchami", "Shashthi", "Saptami",
          "Ashtami", "Navami", "Dashami", "Ekadashi", "Dvadashi", "Trayodashi", "Chaturdashi")
# The fixed name tables: entry number - 1 of each.
NAMES: dict[str, tuple[str, ...]] = {
    "tithi": tuple(f"Shukla {n}" for n in _TITHI + ("Purnima",))
    + tuple(f"Krishna {n}" for n in _TITHI + ("Amavasya",)),
    "nakshatra": ("Ashwini", "Bharani", "Krittika", "Rohini", "Mrigashira", "Ardra", "Punarvasu",
                  "Pushya", "Ashlesha", "Magha", "Purva Phalguni", "Uttara Phalguni", "Hasta",
                  "Chitra", "Swati", "Vishakha", "Anuradha", "Jyeshtha", "Mula", "Purva Ashadha",
                  "Uttara Ashadha", "Shravana", "Dhanishta", "Shatabhisha", "Purva Bhadrapada",
                  "Uttara Bhadrapada", "Revati"),
    "yoga": ("Vishkambha", "Priti", "Ayushman", "Saubhagya", "Shobhana", "Atiganda", "Sukarma",
             "Dhriti", "Shula", "Ganda", "Vriddhi", "Dhruva", "Vyaghata", "Harshana", "Vajra",
             "Siddhi", "Vyatipata", "Variyan", "Parigha", "Shiva", "Siddha", "Sadhya", "Shubha",
             "Shukla", "Brahma", "Indra", "Vaidhriti"),
    "karana": ("Bava", "Balava", "Kaulava", "Taitila", "Garaja", "Vanija", "Vishti", "Shakuni",
               "Chatushpada", "Nagava", "Kimstughna"),
    # Month number 0 (no ingress names the month) is "Unknown", code 12.
    "lunar_month": ("Chaitra", "Vaishakha", "Jyeshtha", "Ashadha", "Shravana", "Bhadrapada",
                    "Ashwin", "Kartik", "Margashirsha", "Pausha", "Magha", "Phalguna", "Unknown"),
    "paksha": ("Shukla", "Krishna"),
}

_EPOCH_DAY = 2_440_588          # the JD day number (noon to noon) holding 1970-01-01
_US_PER_DAY = 86_400_000_000
_ORDINAL_JD = 1_721_424.5       # JD of 00:00 UT of proleptic Gregorian ordinal 0


def pa():
    """pyarrow, imported on first use (an optional dependency: the ``table`` extra)."""
    try:
        import pyarrow
    except ModuleNotFoundError:
        raise ModuleNotFoundError("almarind.table needs pyarrow: pip install 'almarind[table]'") from None
    return pyarrow


def micros(jd: float) -> int | None:
    """Microseconds since 1970-01-01 UT of an engine JD, rounded as ``jd_to_datetime`` rounds;
    None for the engine's missing event (0.0 or NaN)."""
    if jd == 0.0 or not math.isfinite(jd):
        return None
    day = math.floor(jd + 0.5)
    frac = (jd - day + 0.5) * 24.0 * 3_600_000_000.0
    whole = math.floor(frac)
    if frac - whole >= 0.5:
        whole += 1
    return (day - _EPOCH_DAY) * _US_PER_DAY + whole


def _dates(first: _dt.date, last: _dt.date) -> list[_dt.date]:
    return [first + _dt.timedelta(days=i) for i in range((last - first).days + 1)]


def _runs(dates: list[_dt.date], offsets: list[int]) -> Iterable[tuple[int, int, int]]:
    """(first index, last index, offset) of each run of dates with the same midnight offset."""
    i = 0
    while i < len(dates):
        j = i
        while j + 1 < len(dates) and offsets[j + 1] == offsets[i]:
            j += 1
        yield i, j, offsets[i]
        i = j + 1


def _sky(place: Place, dates: list[_dt.date], offsets: list[int], ends: bool) -> list[dict]:
    """The engine's almanac of each date at its midnight offset: one batch per run of one offset,
    or (for the limbs' end times, which the batch lacks) one ``py_compute_almarind`` per date."""
    where = (place.latitude, place.longitude, place.altitude)
    if ends:
        return [_core.py_compute_almarind(d.year, d.month, d.day, *where, o, almanac_weekday(d))
                for d, o in zip(dates, offsets)]
    out: list[dict] = []
    for i, j, offset in _runs(dates, offsets):
        a, b = dates[i], dates[j]
        out.extend(_core.py_compute_batch_range(a.year, a.month, a.day, b.year, b.month, b.day,
                                                *where, offset))
    return out


def _months(first_jd: float, last_jd: float) -> list[dict]:
    """The amanta lunar months covering the UT instants first_jd..last_jd, in time order."""
    year = _dt.date.fromordinal(int(first_jd - _ORDINAL_JD)).year
    months: dict[float, dict] = {}
    for y in range(year - 1, year + 2):
        for m in _core.py_compute_lunar_months(y):
            months.setdefault(m["start_jd"], m)
        ordered = sorted(months.values(), key=lambda m: m["start_jd"])
        if ordered and ordered[0]["start_jd"] <= first_jd and ordered[-1]["end_jd"] > last_jd:
            return ordered
    return sorted(months.values(), key=lambda m: m["start_jd"])


def _observance_ids(place: Place, first: _dt.date, last: _dt.date) -> dict[_dt.date, list[str]]:
    from almarind.catalogue import Catalogue, load_catalogue
    from almarind.observances import FIRST_YEAR, observances

    events = list(observances(first.year, place))
    if first.year > FIRST_YEAR and first.month == 1 and first.day <= 3:
        # A Vaishnava ekadashi of the year before may fall on the first days of this one: an
        # ekadashi of Margashirsha or Pausha (the months that hold 31 December), or of an
        # adhika month.
        fasts = Catalogue([e for e in load_catalogue()
                           if e.kind == "ekadashi" and e.lunar_month in (9, 10, None)])
        events = [e for e in observances(first.year - 1, place, catalogue=fasts)
                  if e.date.year == first.year] + events
    ids: dict[_dt.date, list[str]] = {}
    for e in events:
        if first <= e.date <= last and e.id not in ids.setdefault(e.date, []):
            ids[e.date].append(e.id)
    return ids


# Each column's work: which engine results it needs.
_SKY = "sky"          # sunrise, sunset and the limbs at sunrise
_ENDS = "ends"        # the limbs' end times
_MONTH = "month"      # the lunar month (needs the sunrise too)
_OBS = "observances"

COLUMN_NEEDS: dict[str, frozenset[str]] = {
    "place": frozenset(), "latitude": frozenset(), "longitude": frozenset(), "zone": frozenset(),
    "date": frozenset(), "weekday": frozenset(),
    "sunrise": frozenset({_SKY}), "sunset": frozenset({_SKY}), "day_length": frozenset({_SKY}),
    **{c: need for k in LIMB_KINDS
       for c, need in ((k, frozenset({_SKY})), (f"{k}_name", frozenset({_SKY})),
                       (f"{k}_end", frozenset({_SKY, _ENDS})))},
    "paksha": frozenset({_SKY}),
    "lunar_month": frozenset({_SKY, _MONTH}), "lunar_month_name": frozenset({_SKY, _MONTH}),
    "adhika": frozenset({_SKY, _MONTH}),
    "observances": frozenset({_OBS}),
}
COLUMNS = tuple(COLUMN_NEEDS)


def schema(columns: Iterable[str] = COLUMNS):
    """The Arrow schema of those columns, in the order given."""
    p = pa()
    ts = p.timestamp("us", tz="UTC")
    names = p.dictionary(p.int8(), p.string())
    types: dict[str, Any] = {
        "place": p.dictionary(p.int32(), p.string()), "latitude": p.float64(),
        "longitude": p.float64(), "zone": p.dictionary(p.int32(), p.string()), "date": p.date32(), "weekday": p.int8(),
        "sunrise": ts, "sunset": ts, "day_length": p.duration("us"),
        **{k: p.int8() for k in LIMB_KINDS}, **{f"{k}_name": names for k in LIMB_KINDS},
        **{f"{k}_end": ts for k in LIMB_KINDS},
        "paksha": names, "lunar_month": p.int8(), "lunar_month_name": names, "adhika": p.bool_(),
        "observances": p.list_(p.string()),
    }
    return p.schema([(c, types[c]) for c in columns])


def _repeated(p, value: str | None, n: int):
    """A dictionary column of one value (or null) repeated n times."""
    return p.DictionaryArray.from_arrays(p.array([None if value is None else 0] * n, p.int32()),
                                         p.array([] if value is None else [value], p.string()))


def _coded(p, codes: list[int | None], table: tuple[str, ...]):
    return p.DictionaryArray.from_arrays(p.array(codes, p.int8()), p.array(table, p.string()))


def day_columns(place: Place, first_date: _dt.date, last_date: _dt.date,
                columns: Iterable[str]) -> dict[str, Any]:
    """``{name: pyarrow.Array}`` of the requested columns for the dates first..last at place."""
    p = pa()
    columns = tuple(columns)
    needs = frozenset().union(*(COLUMN_NEEDS[c] for c in columns))
    types = schema(columns)
    dates = _dates(first_date, last_date)
    n = len(dates)
    out: dict[str, Any] = {}

    def put(name: str, values: Callable[[], Any]) -> None:
        if name in columns:
            out[name] = values()

    put("place", lambda: _repeated(p, place.name, n))
    put("latitude", lambda: p.array([place.latitude] * n, p.float64()))
    put("longitude", lambda: p.array([place.longitude] * n, p.float64()))
    put("zone", lambda: _repeated(p, place.timezone, n))
    put("date", lambda: p.array(dates, p.date32()))
    put("weekday", lambda: p.array([almanac_weekday(d) for d in dates], p.int8()))
    if _SKY in needs:
        offsets = [midnight_offset(d, place.zone) for d in dates]
        sky = _sky(place, dates, offsets, _ENDS in needs)
        ts = types.field("sunrise").type if "sunrise" in columns else p.timestamp("us", tz="UTC")
        rise = [micros(r["sun"]["sunrise_jd"]) for r in sky]
        set_ = [micros(r["sun"]["sunset_jd"]) for r in sky]
        put("sunrise", lambda: p.array(rise, ts))
        put("sunset", lambda: p.array(set_, ts))
        put("day_length", lambda: p.array(
            [None if a is None or b is None else b - a for a, b in zip(rise, set_)], p.duration("us")))
        for kind in LIMB_KINDS:
            numbers = [r[kind]["number"] for r in sky]
            put(kind, lambda: p.array(numbers, p.int8()))
            put(f"{kind}_name", lambda: _coded(p, [x - 1 for x in numbers], NAMES[kind]))
            put(f"{kind}_end", lambda: p.array([micros(r[kind]["end_jd"]) for r in sky], ts))
        put("paksha", lambda: _coded(p, [0 if r["tithi"]["number"] < 16 else 1 for r in sky],
                                     NAMES["paksha"]))
        if _MONTH in needs:
            # The month of a date is the one holding its sunrise (local 06:00 without a sunrise).
            at = [r["sun"]["sunrise_jd"] if r["sun"]["sunrise_jd"] != 0.0
                  else (o / -3600.0) / 24.0 + (d.toordinal() + _ORDINAL_JD) + 0.25
                  for r, d, o in zip(sky, dates, offsets)]
            months = _months(min(at), max(at))
            number: list[int | None] = []
            adhika: list[bool | None] = []
            k = 0
            for jd in at:
                while k < len(months) and months[k]["end_jd"] <= jd:
                    k += 1
                m = months[k] if k < len(months) and months[k]["start_jd"] <= jd else None
                number.append(None if m is None else m["number"])
                adhika.append(None if m is None else m["is_adhik"])
            put("lunar_month", lambda: p.array(number, p.int8()))
            put("lunar_month_name", lambda: _coded(
                p, [None if x is None else (x - 1 if 1 <= x <= 12 else 12) for x in number],
                NAMES["lunar_month"]))
            put("adhika", lambda: p.array(adhika, p.bool_()))
    if _OBS in needs:
        ids = _observance_ids(place, first_date, last_date)
        put("observances", lambda: p.array([ids.get(d, []) for d in dates], p.list_(p.string())))
    return {c: out[c] for c in columns}
