"""The almanac table on a Dask cluster: ``almarind.dask.table(places, start, end, columns=None)``.

A lazy ``dask.dataframe.DataFrame`` of the rows of ``almarind.table`` in the same order, with a
declared schema (``frame_schema``): every column Arrow-backed (``pd.ArrowDtype``), dates as dates,
instants as UTC timestamps, durations, the observances as lists of ids, and the name columns as
plain strings (Arrow's dictionaries would differ from partition to partition). Partitions hold
``place_years`` consecutive place-years: by default as many as make 64 partitions, at most
100 (about 36,500 rows, a few MB), so a table of 200 places x 50 years is 100 tasks, not
10,000, and a small one still keeps a cluster's workers busy. Any Dask scheduler runs it: the
threads of this process by default, or a cluster once a ``distributed.Client`` is made::

    from distributed import Client
    import almarind, almarind.dask

    client = Client("tcp://scheduler-host:8786")   # an existing cluster (dask scheduler/workers)
    df = almarind.dask.table(places, date(2000, 1, 1), date(2049, 12, 31))
    df.to_parquet("out/")                          # or df.compute(), df.groupby(...) ...

Every worker needs almarind installed (with the ``dask`` extra); a partition is computed where
it runs, from its places and dates alone (a few hundred bytes sent per partition), on one of the
worker's threads. A partition lost with its worker is computed again elsewhere, the same rows.
"""

from __future__ import annotations

import datetime as _dt
from typing import Any, Iterable, Sequence

from almarind.place import Place
from almarind.tables import _columns
from almarind.tables.table import batches, check_columns, tasks

__all__ = ["table", "frame_schema", "PLACE_YEARS", "PARTITIONS"]

PLACE_YEARS = 100  # place-years per partition at most, by default
PARTITIONS = 64  # partitions aimed at, by default, where the table has that many place-years

Task = tuple[Place, _dt.date, _dt.date]


def _dd() -> Any:
    try:
        import dask.dataframe as dd
    except ModuleNotFoundError:
        raise ModuleNotFoundError("almarind.dask needs dask: pip install 'almarind[dask]'") from None
    return dd


def frame_schema(columns: Iterable[str] | None = None) -> Any:
    """The ``pyarrow.Schema`` of the frame's partitions for these columns (None: all): the
    table's, the dictionary columns as strings."""
    p = _columns.pa()
    return p.schema(
        [
            p.field(f.name, p.string() if p.types.is_dictionary(f.type) else f.type)
            for f in _columns.schema(check_columns(columns))
        ]
    )


def _pandas(table: Any, schema: Any) -> Any:
    import pandas as pd

    return table.cast(schema).to_pandas(types_mapper=pd.ArrowDtype)


def _partition(work: Sequence[Task], columns: Iterable[str]) -> Any:
    # ``columns``: the frame's, or the ones a projection keeps (Dask passes them by this name).
    chosen = check_columns(columns)
    rows = _columns.pa().Table.from_batches(list(batches(work, chosen, threads=1)), _columns.schema(chosen))
    return _pandas(rows, frame_schema(chosen))


def table(
    places: object,
    start: _dt.date,
    end: _dt.date,
    columns: Iterable[str] | None = None,
    *,
    place_years: int | None = None,
) -> Any:
    """A ``dask.dataframe.DataFrame`` of the almanac: the rows of ``almarind.table`` in its
    order, partitions of ``place_years`` consecutive place-years each (None: enough for
    ``PARTITIONS`` partitions, at most ``PLACE_YEARS`` in one).

    Arguments and columns as ``almarind.table`` (checked here, before anything runs); the
    partitions' types are ``frame_schema(columns)`` as ``pd.ArrowDtype`` columns, each partition
    with a fresh index (0.. in it).
    """
    if place_years is not None and (
        isinstance(place_years, bool) or not isinstance(place_years, int) or place_years < 1
    ):
        raise ValueError(f"place_years: expected a whole number >= 1 or None, got {place_years!r}")
    dd = _dd()
    work, chosen = tasks(places, start, end, columns)
    if place_years is None:
        place_years = min(PLACE_YEARS, -(-len(work) // PARTITIONS))
    parts = [work[i : i + place_years] for i in range(0, len(work), place_years)]
    meta = _pandas(_columns.schema(chosen).empty_table(), frame_schema(chosen))
    return dd.from_map(_partition, parts, meta=meta, enforce_metadata=False, label="almarind-table")
