"""Column tables of many places and dates: ``table()`` (a ``pyarrow.Table``) and ``write_parquet()``.

One row per place and local civil date, places in the order given, dates ascending (a date that
never existed at a place, one its clocks jumped over such as Apia 2011-12-30, has none). The work is
split in tasks of one place and one calendar year (or the part of it in the range), run on a
thread pool; tasks are submitted a few ahead of the one being collected, so results arrive in
order and memory holds only the tasks in flight (and, for ``table()``, the table itself).

Columns (``COLUMNS``, in this order):

==================  ===============================  ============================================
column              Arrow type                       content
==================  ===============================  ============================================
place               dictionary<int32, string>        the place's name (null without one)
latitude            float64                          degrees, north positive
longitude           float64                          degrees, east positive
zone                dictionary<int32, string>        the place's IANA zone
date                date32                           the local civil date
weekday             int8                             0 = Sunday .. 6 = Saturday
sunrise, sunset     timestamp[us, tz=UTC]            null where the Sun does not rise / set
day_length          duration[us]                     sunset - sunrise; null where either is null
tithi, nakshatra,   int8                             the limb's number at sunrise (at local
yoga, karana                                         06:00 where the Sun does not rise)
<limb>_name         dictionary<int8, string>         its name (a fixed dictionary per limb)
<limb>_end          timestamp[us, tz=UTC]            the UT instant that limb ends
paksha              dictionary<int8, string>         "Shukla" or "Krishna"
lunar_month         int8                             amanta month at sunrise, 1 = Chaitra .. 12
lunar_month_name    dictionary<int8, string>         its name ("Unknown" for month number 0)
adhika              bool                             whether that month is adhika
observances         list<string>                     ids of the day's observances (catalogue)
==================  ===============================  ============================================

Instants are UTC timestamps, and the ``zone`` column says which zone each row's place keeps: a
table of places in different zones has one type per column (an Arrow timestamp carries a single
zone), and each row's local clock time is one conversion away, for instance in pandas
``df.groupby("zone")`` then ``.dt.tz_convert(zone)``, or ``Day``'s datetimes for one place.
A value that does not exist is null (never NaN).
"""

from __future__ import annotations

import collections
import datetime as _dt
import os
import uuid
from concurrent.futures import Future, ThreadPoolExecutor
from typing import Any, Callable, Iterable, Iterator, Sequence

from almarind._dates import require_almanac_date
from almarind.names import name as written_name, require_lang
from almarind.place import Place
from almarind.tables import _columns
from almarind.tables._columns import COLUMNS, pa

__all__ = [
    "table",
    "write_parquet",
    "COLUMNS",
    "tasks",
    "task_batch",
    "batches",
    "check_columns",
    "by_year",
    "write_batches",
    "localised_batch",
]

Progress = Callable[[int, int], Any]


def check_columns(columns: Iterable[str] | None) -> tuple[str, ...]:
    """The requested columns in table order; ValueError naming unknown ones and the valid ones."""
    if columns is None:
        return COLUMNS
    if isinstance(columns, str):
        columns = (columns,)
    try:
        wanted = list(columns)
    except TypeError:
        raise TypeError(f"columns: expected column names or None, got {type(columns).__name__}") from None
    for c in wanted:
        if not isinstance(c, str):
            raise TypeError(f"columns: expected column names (texts), got {type(c).__name__}")
    unknown = [c for c in wanted if c not in _columns.COLUMN_NEEDS]
    if unknown:
        raise ValueError(f"columns: unknown column(s) {', '.join(map(repr, unknown))}; valid: {', '.join(COLUMNS)}")
    if not wanted:
        raise ValueError(f"columns: empty; give None for all, or some of: {', '.join(COLUMNS)}")
    chosen = set(wanted)
    return tuple(c for c in COLUMNS if c in chosen)


def _check_places(places: object) -> list[Place]:
    if isinstance(places, Place):
        return [places]
    if isinstance(places, (str, bytes)) or not isinstance(places, Iterable):
        raise TypeError(f"places: expected almarind.Place objects, got {type(places).__name__}")
    out = list(places)
    for i, p in enumerate(out):
        if not isinstance(p, Place):
            raise TypeError(f"places[{i}]: expected an almarind.Place, got {type(p).__name__}")
    if not out:
        raise ValueError("places: empty; give at least one almarind.Place")
    return out


def tasks(
    places: object, start: _dt.date, end: _dt.date, columns: Iterable[str] | None = None
) -> tuple[list[tuple[Place, _dt.date, _dt.date]], tuple[str, ...]]:
    """The checked tasks (place, first date, last date), one per place and year, in table order,
    and the checked columns."""
    chosen = check_columns(columns)
    where = _check_places(places)
    start = require_almanac_date(start, "start")
    end = require_almanac_date(end, "end")
    if end < start:
        raise ValueError(f"end: {end.isoformat()} lies before start {start.isoformat()}")
    if "observances" in chosen:
        from almarind.observances import FIRST_YEAR, LAST_YEAR

        for field, d in (("start", start), ("end", end)):
            if not FIRST_YEAR <= d.year <= LAST_YEAR:
                raise ValueError(
                    f"{field}: the observances column covers the years {FIRST_YEAR}..{LAST_YEAR}, got {d.isoformat()}"
                )
    work = [
        (p, max(start, _dt.date(y, 1, 1)), min(end, _dt.date(y, 12, 31)))
        for p in where
        for y in range(start.year, end.year + 1)
    ]
    return work, chosen


def _check_threads(threads: object) -> int:
    if threads is None:
        return os.cpu_count() or 1
    if isinstance(threads, bool) or not isinstance(threads, int) or threads < 1:
        raise ValueError(f"threads: expected a whole number >= 1 or None, got {threads!r}")
    return threads


def task_batch(task: tuple[Place, _dt.date, _dt.date], columns: tuple[str, ...]) -> Any:
    """The record batch of one task (a place and its dates)."""
    place, first, last = task
    arrays = _columns.day_columns(place, first, last, columns)
    return pa().RecordBatch.from_arrays(list(arrays.values()), schema=_columns.schema(columns))


def batches(
    work: Sequence[tuple[Place, _dt.date, _dt.date]],
    columns: tuple[str, ...],
    threads: int | None = None,
    progress: Progress | None = None,
) -> Iterator[Any]:
    """The record batch of each task, in order, computed on ``threads`` threads with at most
    twice that many tasks in flight; ``progress(done, total)`` after each task."""
    threads = _check_threads(threads)
    if progress is not None and not callable(progress):
        raise TypeError(f"progress: expected a callable (done, total) or None, got {type(progress).__name__}")
    total = len(work)
    pool = ThreadPoolExecutor(threads, thread_name_prefix="almarind-table")
    pending: collections.deque[Future[Any]] = collections.deque()
    todo = iter(work)
    try:
        for task in todo:
            pending.append(pool.submit(task_batch, task, columns))
            if len(pending) >= 2 * threads:
                break
        done = 0
        while pending:
            batch = pending.popleft().result()
            for task in todo:
                pending.append(pool.submit(task_batch, task, columns))
                break
            done += 1
            if progress is not None:
                progress(done, total)
            yield batch
    finally:
        for f in pending:
            f.cancel()
        pool.shutdown(wait=True, cancel_futures=True)


# The name columns, each with its vocabulary (almarind.names).
_NAME_COLUMNS = {
    "tithi_name": "tithi",
    "nakshatra_name": "nakshatra",
    "yoga_name": "yoga",
    "karana_name": "karana",
    "paksha": "paksha",
    "lunar_month_name": "lunar_month",
}


def localised_batch(batch: Any, lang: str) -> Any:
    """A record batch with the names of its name columns (``<limb>_name``, ``paksha``,
    ``lunar_month_name``) in ``lang``'s script: each column's dictionary written in the script,
    its codes and the schema as they are (the observances' ids stay ids)."""
    lang = require_lang(lang)
    if lang == "en":
        return batch
    p = pa()
    arrays = []
    for field, column in zip(batch.schema, batch.columns):
        vocabulary = _NAME_COLUMNS.get(field.name)
        if vocabulary is not None:
            words = [written_name(vocabulary, w, lang) for w in column.dictionary.to_pylist()]
            column = p.DictionaryArray.from_arrays(column.indices, p.array(words, p.string()))
        arrays.append(column)
    return p.RecordBatch.from_arrays(arrays, schema=batch.schema)


def table(
    places: object,
    start: _dt.date,
    end: _dt.date,
    columns: Iterable[str] | None = None,
    threads: int | None = None,
    progress: Progress | None = None,
    lang: str = "en",
) -> Any:
    """The almanac of every place from ``start`` to ``end`` (local dates, inclusive) as a
    ``pyarrow.Table``, one row per place and date; see this module's documentation for the columns.

    ``places``: ``almarind.Place`` objects (or one); ``columns``: a subset of ``COLUMNS`` (None:
    all), only their work is done; ``threads``: the pool's size (None: the machine's cores);
    ``progress``: called as ``progress(done, total)`` after each task (one place-year);
    ``lang``: the name columns in that language's script (``almarind.LANGS``; "en", romanised,
    by default; see ``localised_batch``). ``to_pandas()`` gives a DataFrame (pandas needed then only).

    Raises TypeError or ValueError naming the argument; nothing partial is returned.
    """
    lang = require_lang(lang)
    work, chosen = tasks(places, start, end, columns)
    p = pa()
    return p.Table.from_batches(
        [localised_batch(b, lang) for b in batches(work, chosen, threads, progress)], _columns.schema(chosen)
    )


def write_parquet(
    *args: Any,
    columns: Iterable[str] | None = None,
    threads: int | None = None,
    progress: Progress | None = None,
    lang: str = "en",
    **kwargs: Any,
) -> None:
    """Write a table as Parquet files under a directory, partitioned by year (Hive style:
    ``path/year=2024/...parquet``; reading the directory back gives a ``year`` column).

    ``write_parquet(table, path)`` writes a table of ``table()`` (it needs its ``date`` column);
    ``write_parquet(places, start, end, path, columns=None, threads=None, progress=None,
    lang="en")`` computes and writes task by task (the name columns in ``lang``'s script), year
    by year, memory bounded by the tasks in flight and one row group. Within a year the rows are
    the table's: places in order, dates ascending. Partitions already in ``path`` for the years
    written are replaced; other files are left alone.
    """
    p = pa()
    if kwargs:
        raise TypeError(f"write_parquet: unexpected argument(s) {', '.join(kwargs)}")
    if len(args) == 2:
        data, path = args
        if not isinstance(data, p.Table):
            raise TypeError(f"table: expected a pyarrow.Table, got {type(data).__name__}")
        if "date" not in data.column_names:
            raise ValueError("table: needs its 'date' column to be partitioned by year")
        if columns is not None or threads is not None or progress is not None or lang != "en":
            raise TypeError(
                "write_parquet(table, path): columns, threads, progress and lang apply "
                "only when computing (places, start, end, path)"
            )
        schema = data.schema
        # Year by year, each year's rows in the table's order.
        import pyarrow.compute as pc

        order = pc.sort_indices(pc.year(data.column("date")))
        source: Iterable[Any] = data.take(order).to_batches(max_chunksize=_ROW_GROUP)
    elif len(args) == 4:
        places, start, end, path = args
        work, chosen = tasks(places, start, end, columns)
        if "date" not in chosen:
            chosen = check_columns(chosen + ("date",))
        schema = _columns.schema(chosen)
        lang = require_lang(lang)
        source = (localised_batch(b, lang) for b in batches(by_year(work), chosen, threads, progress))
    else:
        raise TypeError("write_parquet: give (table, path) or (places, start, end, path)")
    if not isinstance(path, (str, os.PathLike)):
        raise TypeError(f"path: expected a directory path, got {type(path).__name__}")
    write_batches(source, schema, os.fspath(path))


# Rows gathered into one Parquet row group (about 8 MB of the widest table).
_ROW_GROUP = 1 << 16


def by_year(work: Sequence[tuple[Place, _dt.date, _dt.date]]) -> list[tuple[Place, _dt.date, _dt.date]]:
    """The tasks year by year (places in their order within a year), so that a writer by year
    finishes one year's partition before it starts the next."""
    return sorted(work, key=lambda task: task[1].year)


def write_batches(source: Iterable[Any], schema: Any, path: str) -> None:
    """Write record batches of ``schema`` (with a ``date`` column) under ``path`` by year: each
    year a Hive partition ``year=YYYY`` (its files replaced where it exists), the rows of a batch
    that hold one year in row groups of up to ``_ROW_GROUP`` rows. Memory holds one row group being
    gathered: give the batches year by year (``by_year``); a year that comes back after another
    gets a further file in its partition.

    Nothing is lost when the run fails (a full disk, Ctrl-C, an error in the progress callback or
    in the source): every file is written under a hidden temporary name in its partition (which
    Parquet readers skip) and renamed into place only once the whole source is written; the old
    files of a partition are removed only after its new ones stand in their place. On failure the
    temporary files are removed and every partition is as it was."""
    import pyarrow.compute as pc
    import pyarrow.parquet as pq

    p = pa()
    root = os.fspath(path)
    os.makedirs(root, exist_ok=True)
    token = f"{os.getpid()}-{uuid.uuid4().hex[:12]}"
    written: dict[int, list[str]] = {}  # year -> its new files' temporary paths, in order
    writer: Any = None
    year: int | None = None
    gathered: list[Any] = []
    rows = 0

    def flush() -> None:
        nonlocal rows
        if gathered:
            writer.write_table(p.Table.from_batches(gathered, schema), row_group_size=rows)
            gathered.clear()
            rows = 0

    def start(y: int) -> Any:
        folder = os.path.join(root, f"year={y}")
        os.makedirs(folder, exist_ok=True)
        parts = written.setdefault(y, [])
        temporary = os.path.join(folder, f".part-{len(parts)}.parquet.{token}.tmp")
        parts.append(temporary)
        return pq.ParquetWriter(temporary, schema)

    try:
        try:
            for batch in source:
                years = pc.year(batch.column("date"))
                for y in sorted(set(years.to_pylist())):
                    part = batch if pc.all(pc.equal(years, y)).as_py() else batch.filter(pc.equal(years, y))
                    if y != year:
                        flush()
                        if writer is not None:
                            writer.close()
                            writer = None
                        writer, year = start(y), y
                    gathered.append(part)
                    rows += part.num_rows
                    if rows >= _ROW_GROUP:
                        flush()
            flush()
        finally:
            if writer is not None:
                writer.close()
        for y, parts in written.items():
            _commit_partition(os.path.join(root, f"year={y}"), parts)
    except BaseException:
        for parts in written.values():
            for temporary in parts:
                try:
                    os.remove(temporary)
                except FileNotFoundError:
                    pass
        raise


def _commit_partition(folder: str, temporaries: list[str]) -> None:
    """The new files of a partition renamed into place (part-0.parquet, ...), then the files of
    the partition's earlier contents that they do not replace removed."""
    kept = set()
    for n, temporary in enumerate(temporaries):
        final = os.path.join(folder, f"part-{n}.parquet")
        os.replace(temporary, final)
        kept.add(final)
    for name in os.listdir(folder):
        entry = os.path.join(folder, name)
        if entry not in kept and not name.startswith(".") and os.path.isfile(entry):
            os.remove(entry)
