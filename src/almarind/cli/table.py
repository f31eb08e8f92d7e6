"""The terminal's table command: the places of a CSV file, written as a Parquet table by year
on threads or on a Dask cluster."""

from __future__ import annotations

import argparse
import sys

from almarind.cli.values import UsageError
from almarind.place import Place


def _table_places(path: str) -> list[Place]:
    import csv

    try:
        with open(path, newline="", encoding="utf-8") as f:
            rows = list(csv.DictReader(f))
    except OSError as e:
        raise UsageError(f"--places: cannot read {path!r}: {e.strerror or e}") from None
    except UnicodeDecodeError as e:
        raise UsageError(f"--places: {path} is not UTF-8 text (byte {e.start}: {e.reason})") from None
    except csv.Error as e:
        raise UsageError(f"--places: {path} is not a CSV file: {e}") from None
    places: list[Place] = []
    for n, row in enumerate(rows, start=2):

        def get(key: str, row: dict[str, str | None] = row) -> str:
            return (row.get(key) or "").strip()

        try:
            if not get("latitude") and not get("longitude"):
                places.append(Place.find(get("name")))
                continue
            zone = {"timezone": get("timezone")} if get("timezone") else {}  # else the zone there
            place = Place(
                float(get("latitude")),
                float(get("longitude")),
                float(get("altitude") or 0.0),
                name=get("name") or None,
                **zone,
            )
            if not zone:  # said as the other commands say it for --lat and --lng without --tz
                sys.stderr.write(
                    f"almarind: {path} line {n}: the zone {place.timezone} from the coordinates "
                    "(a timezone column to give another)\n"
                )
            places.append(place)
        except (ValueError, TypeError, LookupError) as e:
            raise UsageError(f"--places: {path} line {n}: {e.args[0] if e.args else e}") from None
    if not places:
        raise UsageError(f"--places: {path} holds no places")
    return places


# Seconds to wait for a Dask scheduler before giving up on it.
_SCHEDULER_TIMEOUT = 5


def _run_table(args: argparse.Namespace, _place: Place) -> str:
    from almarind.output.progress import progress
    from almarind.tables._columns import schema
    from almarind.tables.table import batches, by_year, check_columns, localised_batch, tasks, write_batches

    places = _table_places(args.places)
    try:
        work, columns = tasks(places, args.first, args.last, args.columns)
        if args.threads is not None and args.threads < 1:
            raise ValueError(f"--threads: expected a whole number >= 1, got {args.threads}")
    except (ValueError, TypeError) as e:
        raise UsageError(str(e)) from None
    columns = check_columns(columns + ("date",))  # the partitions' year comes from the date
    if args.scheduler is None:
        computed = progress(batches(by_year(work), columns, args.threads), len(work), "place-years")
        write_batches((localised_batch(b, args.lang) for b in computed), schema(columns), args.table_path)
    elif args.lang != "en":
        raise UsageError(
            "--lang: a table on a Dask cluster keeps the romanised names; write it "
            "without --scheduler for the names in a script"
        )
    else:
        import pyarrow as pa
        from distributed import Client, progress as bar

        import almarind.dask

        try:
            client = Client(args.scheduler, timeout=_SCHEDULER_TIMEOUT)
        except (OSError, ValueError, TypeError) as e:  # unreachable, or not an address
            raise UsageError(f"--scheduler: cannot reach {args.scheduler!r}: {e}") from None
        with client:
            df = almarind.dask.table(places, args.first, args.last, columns)
            df = df.assign(year=df["date"].dt.year.astype("int16[pyarrow]"))
            types = almarind.dask.frame_schema(columns).append(pa.field("year", pa.int16()))
            job = client.compute(
                df.to_parquet(args.table_path, partition_on=["year"], write_index=False, schema=types, compute=False)
            )
            if sys.stderr.isatty():
                bar(job)
            job.result()
    return f"{len(work)} place-years written to {args.table_path}\n"
