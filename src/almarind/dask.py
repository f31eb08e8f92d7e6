"""The almanac table on a Dask cluster: ``almarind.dask.table(places, start, end, columns=None)``.

A lazy ``dask.dataframe.DataFrame`` with one partition per place and year (the tasks of
``almarind.table``), the same columns and values as ``almarind.table(...).to_pandas()`` (the
observance lists Arrow-backed). Any Dask
scheduler runs it: the threads of this process by default, or a cluster once a
``distributed.Client`` is made::

    from distributed import Client
    import almarind, almarind.dask

    client = Client("tcp://scheduler-host:8786")   # an existing cluster (dask scheduler/workers)
    df = almarind.dask.table(places, date(2000, 1, 1), date(2049, 12, 31))
    df.to_parquet("out/", partition_on=["year"]) # or df.compute(), df.groupby(...) ...

Every worker needs almarind installed (with the ``dask`` extra); a partition is computed where
it runs, from its place and dates alone (a few hundred bytes sent per partition).
"""

from __future__ import annotations

import datetime as _dt
from typing import Any, Iterable

from almarind import _columns
from almarind.place import Place
from almarind.table import task_batch, tasks

__all__ = ["table"]


def _dd() -> Any:
    try:
        import dask.dataframe as dd
    except ModuleNotFoundError:
        raise ModuleNotFoundError("almarind.dask needs dask: pip install 'almarind[dask]'") from None
    return dd


def _pandas(table: Any) -> Any:
    """The pandas frame of an Arrow table, as ``to_pandas()`` gives it, but for the observance
    lists: an Arrow-backed column (``pd.ArrowDtype(pa.list_(pa.string()))``, each value a list of
    ids), which crosses between processes as Arrow buffers instead of one pickled array per row."""
    import pandas as pd

    p = _columns.pa()
    return table.to_pandas(types_mapper=lambda t: pd.ArrowDtype(t) if p.types.is_list(t) else None)


def _partition(task: tuple[Place, _dt.date, _dt.date], columns: tuple[str, ...]) -> Any:
    return _pandas(_columns.pa().Table.from_batches([task_batch(task, columns)]))


def table(places: object, start: _dt.date, end: _dt.date, columns: Iterable[str] | None = None) -> Any:
    """A ``dask.dataframe.DataFrame`` of the almanac, one partition per place and year.

    Arguments and columns as ``almarind.table`` (checked here, before anything runs); the
    partitions hold what ``almarind.table(...).to_pandas()`` holds for the same rows, with a
    fresh index (0.. per partition), except that ``observances`` is an Arrow-backed list column
    (each value a list of ids; see ``_pandas``).
    """
    dd = _dd()
    work, chosen = tasks(places, start, end, columns)
    meta = _pandas(_columns.schema(chosen).empty_table())
    import dask

    # Dates (datetime.date objects) and the observance lists stay as they are, not texts.
    with dask.config.set({"dataframe.convert-string": False}):
        return dd.from_map(_partition, work, meta=meta, enforce_metadata=False,
                           label="almarind-table")
