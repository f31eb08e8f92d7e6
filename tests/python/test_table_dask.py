"""almarind.dask.table and ``almarind table``: the same table on a two-process Dask cluster (a
worker killed mid-job included), the README's Parquet and its read-backs, and the terminal's
Parquet by year on threads and on the cluster."""

import datetime as dt
import subprocess
import sys

import pytest

import almarind
from almarind import LONDON, NEW_DELHI, Place
from almarind.tables._columns import COLUMNS as ALL
from test_table import TROMSO

pa = pytest.importorskip("pyarrow")
pq = pytest.importorskip("pyarrow.parquet")
pc = pytest.importorskip("pyarrow.compute")

D = dt.date


def _plain(df):
    pd = pytest.importorskip("pandas")
    df = df.reset_index(drop=True)
    if "observances" in df:
        df["observances"] = pd.Series([list(v) for v in df["observances"]], dtype=object, index=df.index)
    return df


@pytest.fixture(scope="module")
def cluster():
    distributed = pytest.importorskip("distributed")
    with (
        distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1, dashboard_address=":0") as c,
        distributed.Client(c),
    ):
        yield c


def _frame_rows(df):
    """A frame's rows as an Arrow table of the frame's declared schema (index dropped)."""
    return pa.Table.from_pandas(df.reset_index(drop=True), preserve_index=False)


def test_dask_on_two_worker_processes_equals_the_thread_table(cluster):
    import almarind.dask

    places, first, last = [LONDON, NEW_DELHI], D(2023, 12, 30), D(2024, 1, 2)
    assert almarind.dask.table(places, first, last, place_years=3).npartitions == 2  # 4 place-years
    # 100 place-years a partition at most; a smaller table in as many partitions as it has, up to 64.
    assert almarind.dask.table(places * 40, D(2001, 1, 1), D(2100, 12, 31)).npartitions == 80
    assert almarind.dask.table(places * 40, D(2001, 1, 1), D(2002, 12, 31)).npartitions == 54
    df = almarind.dask.table(places, first, last)
    assert df.npartitions == 4
    got = df.compute()
    # The declared types: dates as dates, instants as timestamps, the observances as lists.
    assert {c: str(got[c].dtype) for c in ("date", "sunrise", "day_length", "tithi_name", "observances")} == {
        "date": "date32[day][pyarrow]",
        "sunrise": "timestamp[us, tz=UTC][pyarrow]",
        "day_length": "duration[us][pyarrow]",
        "tithi_name": "string[pyarrow]",
        "observances": "list<item: string>[pyarrow]",
    }
    assert any(got["observances"].tolist())
    thread = almarind.table(places, first, last).cast(almarind.dask.frame_schema())
    assert _frame_rows(got).equals(thread)
    assert _frame_rows(df[["date", "tithi"]].compute()).equals(thread.select(["date", "tithi"]))
    with pytest.raises(ValueError, match="unknown column"):
        almarind.dask.table(places, first, last, ["moon"])
    with pytest.raises(ValueError, match="place_years"):
        almarind.dask.table(places, first, last, place_years=0)


def test_dask_parquet_with_a_worker_killed_mid_job_holds_every_row_once(cluster, tmp_path):
    # The README's to_parquet on worker processes; one worker is killed (SIGKILL) while the job
    # runs: its partitions are written again elsewhere, under the same names.
    import os
    import signal
    import time

    from distributed import Client

    import almarind.dask

    places, first, last = [LONDON, NEW_DELHI, TROMSO], D(2021, 1, 1), D(2026, 12, 31)
    out = tmp_path / "out"
    with Client(cluster) as client:
        job = client.compute(almarind.dask.table(places, first, last).to_parquet(out, compute=False))
        deadline = time.monotonic() + 120
        while not (out.is_dir() and any(out.glob("*.parquet"))) and time.monotonic() < deadline:
            time.sleep(0.02)
        busy = [w for w, keys in client.processing().items() if keys]
        assert busy and not job.done(), "the job ended before a worker could be killed"
        pid = client.run(os.getpid, workers=busy[:1])[busy[0]]
        os.kill(pid, signal.SIGKILL)
        job.result(timeout=300)
        client.wait_for_workers(2, timeout=120)
    back = pq.read_table(out)
    back = back.drop_columns([c for c in back.column_names if c not in ALL])
    thread = almarind.table(places, first, last).cast(almarind.dask.frame_schema())
    assert back.num_rows == thread.num_rows == 3 * (365 * 6 + 1)
    key = ["place", "date"]
    assert back.sort_by([(k, "ascending") for k in key]).equals(thread.sort_by([(k, "ascending") for k in key]))


def _run(*args, cwd):
    return subprocess.run(
        [sys.executable, "-m", "almarind", "table", *args], cwd=cwd, capture_output=True, text=True, timeout=120
    )


def test_terminal_writes_parquet_by_year(tmp_path, cluster):
    (tmp_path / "places.csv").write_text(
        "name,latitude,longitude,timezone,altitude\nLondon,51.5074,-0.1278,Europe/London,11\nNew Delhi,,,,\n",
        encoding="utf-8",
    )
    common = ["--places", "places.csv", "--from", "2023-12-31", "--to", "2024-01-01"]
    expected = almarind.table(
        [LONDON, Place.find("New Delhi")], D(2023, 12, 31), D(2024, 1, 1), ["place", "date", "tithi"]
    )
    for name, how in (("threads", ["--threads", "2"]), ("dask", ["--scheduler", cluster.scheduler_address])):
        r = _run(*common, "-o", name, "--columns", "tithi,place", *how, cwd=tmp_path)
        assert r.returncode == 0, r.stderr
        back = pq.read_table(tmp_path / name).to_pandas()
        back = back.sort_values(["place", "date"])[["place", "date", "tithi"]]
        # Equal rows; the name columns are dictionaries from the threads, strings from Dask.
        assert _plain(back).to_dict("list") == _plain(expected.to_pandas()).to_dict("list"), name
    r = _run(*common, "-o", "x", "--columns", "moon", cwd=tmp_path)
    assert r.returncode == 2 and "unknown column(s) 'moon'" in r.stderr
    (tmp_path / "bad.csv").write_text("name,latitude,longitude,timezone\nX,95,0,UTC\n", encoding="utf-8")
    r = _run("--places", "bad.csv", "--from", "2024-01-01", "--to", "2024-01-01", "-o", "x", cwd=tmp_path)
    assert r.returncode == 2 and "bad.csv line 2: latitude" in r.stderr


def test_dask_parquet_reads_back_as_the_readme_says(tmp_path):
    # The README's to_parquet, then its read-backs: pandas and Dask with the Arrow-backed types
    # give the rows as written (a plain read_parquet cannot name the observances' list type).
    pd = pytest.importorskip("pandas")
    dask = pytest.importorskip("dask")
    dd = pytest.importorskip("dask.dataframe")
    import almarind.dask

    places, first, last = [LONDON, NEW_DELHI], D(2023, 12, 30), D(2024, 1, 2)
    out = tmp_path / "out"
    with dask.config.set(scheduler="synchronous"):
        almarind.dask.table(places, first, last).to_parquet(out)
        back = [pd.read_parquet(out, dtype_backend="pyarrow"), dd.read_parquet(out, dtype_backend="pyarrow").compute()]
    thread = almarind.table(places, first, last).cast(almarind.dask.frame_schema())
    for df in back:
        df = df[[c for c in df.columns if c in ALL]]
        assert str(df["observances"].dtype).startswith("list<")
        assert _frame_rows(df).cast(thread.schema).equals(thread)
    almarind.write_parquet(places, first, last, tmp_path / "years")
    plain = pd.read_parquet(tmp_path / "years")
    assert len(plain) == thread.num_rows and set(plain["place"]) == {p.name for p in places}
