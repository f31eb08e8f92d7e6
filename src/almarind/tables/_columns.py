"""The column source of ``almarind.table``: one task's columns (one place, one year or part of one).

``day_columns(place, first_date, last_date, columns)`` is the contract between the table builder
(``almarind.table``, ``almarind.dask``) and the engine: it returns ``{column name: pyarrow.Array}``,
one entry per local civil date from ``first_date`` to ``last_date`` inclusive, for the requested
columns only, and does only the work those columns need.

The columns come from the native ``_core.day_columns`` in one call per task, run without the
interpreter lock: it fills one buffer per quantity (sunrise and sunset, the limbs at sunrise and
their ends, the lunar month), each date reckoned with the offset in force at its local midnight
(``zones.midnight_offset``: where midnight is skipped, the offset before the change), bit for bit
as ``py_compute_almarind`` at that offset; and in the same call it resolves the catalogue's
observances of the task's year (and of the year before, for a task that starts on its first
days). Python wraps each buffer with ``pa.Array.from_buffers`` (no copy, no work per row); the
names are dictionary columns (int8 codes, ``number - 1``) over the fixed tables of
``_core.name_tables()`` (``NAMES``), the same in every task. The observance list
(``list<string>``) maps the engine's events (each occurrence once, as ``observances()`` is given
them) to catalogue ids (``observances.observance_days``): a few hundred records per task, no work
per row.

Native entry point
------------------
``_core.day_columns(lat, lng, alt, first_ordinal, count, zone_table, groups, observances=None)``

- ``first_ordinal``: ``date.toordinal()`` of the first date; ``count``: 1..366 dates.
- ``zone_table``: the place's civil time over the task,
  ``almarind.place.zones.transitions_for_dates(first, last, zone)`` (``(jd, offset_seconds)`` pairs);
  with observances, over their years and margins as ``observances()`` gives it.
- ``groups``: a bit set of the work wanted: 1 sun, 2 limbs at sunrise, 4 limb end times,
  8 lunar month. Nothing else is computed.
- ``observances``: None, or ``(year, entries, festival_defs, ekadashi_defs)`` tuples
  (``observances.engine_query``); the answer's ``observances`` holds the events of each, as
  ``_core.observances`` gives them under the same table, their dates alone (no limb, moment or
  parana).
- Returns buffers in native byte order, one entry per date: ``date`` (int32 days since 1970),
  ``weekday`` (int8), and for the groups asked ``sunrise_us``, ``sunset_us``, ``day_length_us``,
  ``<limb>_end_us`` (int64 microseconds since 1970 UT, rounded as ``jd_to_datetime`` rounds)
  each with ``*_valid`` (its validity bitmap, None where all are valid) and the UT Julian Days
  ``*_jd`` (float64, NaN where missing); ``tithi`` ... ``karana`` (int8 numbers at sunrise, at
  local 06:00 where the Sun does not rise); ``lunar_month`` (int8, the amanta month holding
  that moment, 0 where no ingress names it) with ``lunar_month_valid`` and ``adhika`` (int8).
"""

from __future__ import annotations

import datetime as _dt
import functools
from typing import TYPE_CHECKING, Any, Callable, Iterable, Mapping, cast

from almarind import _core
from almarind.observance.catalogue import Catalogue, load_catalogue
from almarind.observances import FIRST_YEAR, engine_query, observance_days, year_table
from almarind.place import Place
from almarind.place.zones import skipped_dates, transitions_for_dates

if TYPE_CHECKING:
    from almarind._core import YearEvent

LIMB_KINDS = ("tithi", "nakshatra", "yoga", "karana")

# The fixed name tables: entry number - 1 of each; month number 0 (no ingress names the month) is
# "Unknown", code 12.
NAMES = cast("Mapping[str, tuple[str, ...]]", _core.name_tables())


def pa() -> Any:
    """pyarrow, imported on first use (an optional dependency: the ``table`` extra)."""
    try:
        import pyarrow
    except ModuleNotFoundError:
        raise ModuleNotFoundError("almarind.table needs pyarrow: pip install 'almarind[table]'") from None
    return pyarrow


_Query = tuple[int, Catalogue, list[dict[str, Any]], list[dict[str, Any]], list[dict[str, Any]]]


def _observance_queries(first: _dt.date) -> list[_Query]:
    """The observance years of a task that starts on ``first``, with the catalogue and engine
    definitions of each."""
    queries = [(first.year, *_catalogue_definitions(False))]
    if first.year > FIRST_YEAR and first.month == 1 and first.day <= 3:
        # A Vaishnava ekadashi of the year before may fall on the first days of this one: an
        # ekadashi of Margashirsha or Pausha (the months that hold 31 December), or of an
        # adhika month.
        queries.append((first.year - 1, *_catalogue_definitions(True)))
    return queries


@functools.lru_cache(maxsize=2)
def _catalogue_definitions(
    year_end_fasts: bool,
) -> tuple[Catalogue, list[dict[str, Any]], list[dict[str, Any]], list[dict[str, Any]]]:
    """The shipped catalogue (or its ekadashis that can fall on the first days of the next year)
    with its engine definitions."""
    catalogue = load_catalogue()
    if year_end_fasts:
        catalogue = Catalogue([e for e in catalogue if e.kind == "ekadashi" and e.lunar_month in (9, 10, None)])
    return (catalogue, *engine_query(catalogue))


def _observance_ids(
    place: Place, first: _dt.date, last: _dt.date, answers: list[list[YearEvent]], queries: list[_Query]
) -> dict[_dt.date, list[str]]:
    """The ids of each date's observances (catalogue order, each once) from the engine's answers."""
    ids: dict[_dt.date, list[str]] = {}
    for (_, catalogue, _, _, _), events in zip(reversed(queries), reversed(answers)):
        for date, id_ in observance_days(events, catalogue):
            if first <= date <= last and id_ not in ids.setdefault(date, []):
                ids[date].append(id_)
    return ids


# Each column's work: the native groups it needs (1 sun, 2 limbs, 4 limb ends, 8 lunar month),
# and the observances.
_SUN, _LIMBS, _ENDS, _MONTH = 1, 2, 4, 8
_OBS = 16

COLUMN_NEEDS: dict[str, int] = {
    "place": 0,
    "latitude": 0,
    "longitude": 0,
    "zone": 0,
    "date": 0,
    "weekday": 0,
    "sunrise": _SUN,
    "sunset": _SUN,
    "day_length": _SUN,
    **{c: need for k in LIMB_KINDS for c, need in ((k, _LIMBS), (f"{k}_name", _LIMBS), (f"{k}_end", _ENDS))},
    "paksha": _LIMBS,
    "lunar_month": _MONTH,
    "lunar_month_name": _MONTH,
    "adhika": _MONTH,
    "observances": _OBS,
}
COLUMNS = tuple(COLUMN_NEEDS)


def schema(columns: Iterable[str] = COLUMNS) -> Any:
    """The Arrow schema of those columns, in the order given."""
    p = pa()
    ts = p.timestamp("us", tz="UTC")
    names = p.dictionary(p.int8(), p.string())
    types: dict[str, Any] = {
        "place": p.dictionary(p.int32(), p.string()),
        "latitude": p.float64(),
        "longitude": p.float64(),
        "zone": p.dictionary(p.int32(), p.string()),
        "date": p.date32(),
        "weekday": p.int8(),
        "sunrise": ts,
        "sunset": ts,
        "day_length": p.duration("us"),
        **{k: p.int8() for k in LIMB_KINDS},
        **{f"{k}_name": names for k in LIMB_KINDS},
        **{f"{k}_end": ts for k in LIMB_KINDS},
        "paksha": names,
        "lunar_month": p.int8(),
        "lunar_month_name": names,
        "adhika": p.bool_(),
        "observances": p.list_(p.string()),
    }
    return p.schema([(c, types[c]) for c in columns])


def _repeated(p: Any, value: str | None, n: int) -> Any:
    """A dictionary column of one value (or null) repeated n times."""
    if value is None:
        return p.DictionaryArray.from_arrays(p.nulls(n, p.int32()), p.array([], p.string()))
    return p.DictionaryArray.from_arrays(p.repeat(p.scalar(0, p.int32()), n), p.array([value], p.string()))


def _coded(p: Any, codes: Any, table: tuple[str, ...]) -> Any:
    """A dictionary column of int8 codes over one of the fixed name tables."""
    return p.DictionaryArray.from_arrays(codes, p.array(table, p.string()))


def day_columns(place: Place, first_date: _dt.date, last_date: _dt.date, columns: Iterable[str]) -> dict[str, Any]:
    """``{name: pyarrow.Array}`` of the requested columns for the dates first..last at place."""
    p = pa()
    import pyarrow.compute as pc

    columns = tuple(columns)
    needs = 0
    for c in columns:
        needs |= COLUMN_NEEDS[c]
    types = schema(columns)
    n = (last_date - first_date).days + 1
    out: dict[str, Any] = {}
    queries: list[_Query] = []
    if needs & _OBS:
        # The observances come from the same engine call, under the table observances() gives
        # the engine for the task's year (its margin holds the December before, where the year
        # before's fasts that reach this year fall).
        queries = _observance_queries(first_date)
        table = year_table(place.zone, first_date.year)
    else:
        table = transitions_for_dates(first_date, last_date, place.zone)
    raw = _core.day_columns(
        place.latitude,
        place.longitude,
        place.altitude,
        first_date.toordinal(),
        n,
        table,
        needs & (_SUN | _LIMBS | _ENDS | _MONTH),
        [(year, entries, fdefs, edefs) for year, _, entries, fdefs, edefs in queries] if queries else None,
    )

    buffers = cast("Mapping[str, Any]", raw)

    def wrap(kind: Any, key: str, valid: str | None = None) -> Any:
        bitmap = buffers[valid] if valid is not None else None
        return p.Array.from_buffers(
            kind, n, [None if bitmap is None else p.py_buffer(bitmap), p.py_buffer(buffers[key])]
        )

    def put(name: str, values: Callable[[], Any]) -> None:
        if name in columns:
            out[name] = values()

    put("place", lambda: _repeated(p, place.name, n))
    put("latitude", lambda: p.repeat(p.scalar(place.latitude, p.float64()), n))
    put("longitude", lambda: p.repeat(p.scalar(place.longitude, p.float64()), n))
    put("zone", lambda: _repeated(p, place.timezone, n))
    put("date", lambda: wrap(p.date32(), "date"))
    put("weekday", lambda: wrap(p.int8(), "weekday"))
    for name in ("sunrise", "sunset"):
        put(name, lambda: wrap(types.field(name).type, f"{name}_us", f"{name}_valid"))
    put("day_length", lambda: wrap(p.duration("us"), "day_length_us", "day_length_valid"))
    for kind in LIMB_KINDS:
        put(kind, lambda: wrap(p.int8(), kind))
        put(f"{kind}_name", lambda: _coded(p, pc.subtract(wrap(p.int8(), kind), 1), NAMES[kind]))
        put(f"{kind}_end", lambda: wrap(types.field(f"{kind}_end").type, f"{kind}_end_us", f"{kind}_end_valid"))
    put(
        "paksha",
        lambda: _coded(
            p, pc.cast(pc.greater(wrap(p.int8(), "tithi"), p.scalar(15, p.int8())), p.int8()), NAMES["paksha"]
        ),
    )
    if needs & _MONTH:
        number = wrap(p.int8(), "lunar_month", "lunar_month_valid")
        put("lunar_month", lambda: number)
        put(
            "lunar_month_name",
            lambda: _coded(
                p,
                pc.if_else(
                    pc.equal(number, p.scalar(0, p.int8())),
                    p.scalar(12, p.int8()),
                    pc.subtract(number, p.scalar(1, p.int8())),
                ),
                NAMES["lunar_month"],
            ),
        )
        put("adhika", lambda: wrap(p.int8(), "adhika", "lunar_month_valid").cast(p.bool_()))
    if needs & _OBS:
        ids = _observance_ids(place, first_date, last_date, raw["observances"], queries)
        dates = [first_date + _dt.timedelta(days=i) for i in range(n)]
        put("observances", lambda: p.array([ids.get(d, []) for d in dates], p.list_(p.string())))
    # A date that never existed at the place (its clocks jumped over it) has no row.
    skipped = {d for d in skipped_dates(table) if first_date <= d <= last_date}
    if skipped:
        keep = p.array([first_date + _dt.timedelta(days=i) not in skipped for i in range(n)])
        return {c: out[c].filter(keep) for c in columns}
    return {c: out[c] for c in columns}
