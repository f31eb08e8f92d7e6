"""Benchmarks of almarind.table: one place-year against days() for that year, throughput on 1, 2, 4 and 8
threads, many places and years (wall time and peak memory), and the Dask path on a LocalCluster
against the thread path on the same cores.

    python bench/table.py                      # the whole run: 200 places x 50 years
    python bench/table.py --places 20 --years 5  # a quick run

Not a test: nothing here fails on a timing. Ratios are measured in one run; read them, not the
seconds (the machine may be shared).
"""

import argparse
import datetime as dt
import os
import subprocess
import sys
import tempfile
import time

import almarind
from almarind import NEW_DELHI, Place
from almarind.tables._columns import COLUMNS

D = dt.date
YEAR = 2024
NO_OBSERVANCES = [c for c in COLUMNS if c != "observances"]
# Cities to spread the places around: (latitude, longitude, zone).
CITIES = [
    (28.61, 77.21, "Asia/Kolkata"),
    (19.08, 72.88, "Asia/Kolkata"),
    (13.08, 80.27, "Asia/Kolkata"),
    (51.51, -0.13, "Europe/London"),
    (40.71, -74.01, "America/New_York"),
    (29.76, -95.37, "America/Chicago"),
    (-33.87, 151.21, "Australia/Sydney"),
    (1.35, 103.82, "Asia/Singapore"),
    (27.72, 85.32, "Asia/Kathmandu"),
    (-26.20, 28.05, "Africa/Johannesburg"),
    (43.65, -79.38, "America/Toronto"),
    (25.20, 55.27, "Asia/Dubai"),
    (37.77, -122.42, "America/Los_Angeles"),
    (-20.16, 57.50, "Indian/Mauritius"),
    (6.80, -58.16, "America/Guyana"),
]


def places(n):
    return [
        Place(lat + (i // len(CITIES)) * 0.05, lng, 0.0, zone, f"place {i}")
        for i, (lat, lng, zone) in ((i, CITIES[i % len(CITIES)]) for i in range(n))
    ]


def best(call, runs=3):
    out = float("inf")
    for _ in range(runs):
        t0 = time.perf_counter()
        call()
        out = min(out, time.perf_counter() - t0)
    return out


def cold(call):
    """The call with the per-zone tables of the observance years forgotten first, as for a
    place whose zone no earlier task used."""

    def run():
        sys.modules["almarind.observances"].year_table.cache_clear()
        call()

    return run


def place_year():
    first, last = D(YEAR, 1, 1), D(YEAR, 12, 31)
    print(f"one place-year ({YEAR}), one thread; target: all columns at most 1.5 x days()")
    for place in (NEW_DELHI, Place(29.76, -95.37, 13.0, "America/Chicago", "Houston")):
        days = best(lambda: almarind.days(first, last, place))
        every = best(cold(lambda: almarind.table([place], first, last, threads=1)))
        some = best(lambda: almarind.table([place], first, last, NO_OBSERVANCES, threads=1))
        print(
            f"  {place.name:9s} days() {days:6.3f} s   table, all columns {every:6.3f} s "
            f"({every / days:4.2f} x days(): {'met' if every <= 1.5 * days else 'missed'})   "
            f"without observances {some:6.3f} s ({some / days:4.2f} x)"
        )


def eight_places():
    """8 places on 8 threads against one place at a time (a year each, every column), and one place-year's
    cost beyond its native call (the fixed cost of a call: tasks, pool, Arrow, observance ids)."""
    from almarind import _core

    first, last = D(YEAR, 1, 1), D(YEAR, 12, 31)
    work = places(8)
    # The same 8 places on one thread: the rate of one place at a time (places differ in cost). The
    # two taken in turn, so that a drifting load does not fall on one of them.
    one = eight = float("inf")
    for _ in range(3):
        one = min(one, best(lambda: almarind.table(work, first, last, threads=1), runs=1) / 8)
        eight = min(eight, best(lambda: almarind.table(work, first, last, threads=8), runs=1))
    native = _core.day_columns
    spent = []

    def timed(*args, **kwargs):
        t0 = time.perf_counter()
        try:
            return native(*args, **kwargs)
        finally:
            spent.append(time.perf_counter() - t0)

    _core.day_columns = timed
    overhead = float("inf")
    try:
        for _ in range(3):
            whole = best(lambda: almarind.table(work[:1], first, last, threads=1), runs=1)
            overhead = min(overhead, whole - spent.pop())
    finally:
        _core.day_columns = native
    print(
        f"8 places on 8 threads: {8 * one / eight:4.2f} x one place's rate (target >= 6 x: "
        f"{'met' if 8 * one / eight >= 6 else 'missed'});   one place-year beyond its native call: "
        f"{1e3 * overhead:5.1f} ms (target < 20 ms: {'met' if overhead < 0.020 else 'missed'})"
    )
    return 8 * one / eight


def threads(columns=None, label="all columns"):
    work = places(16)
    first, last = D(YEAR, 1, 1), D(YEAR + 1, 12, 31)
    print(f"throughput: 32 place-years, {label} ({os.cpu_count()} cores)")
    print(f"{'threads':>8} {'wall':>10} {'place-years/s':>14} {'speed-up':>9} {'of 0.8 N':>9}")
    one = None
    for n in (1, 2, 4, 8):
        wall = best(lambda: almarind.table(work, first, last, columns, threads=n), runs=2)
        one = one or wall
        print(f"{n:>8} {wall:>8.3f} s {32 / wall:>14.1f} {one / wall:>8.2f}x {one / wall / (0.8 * n):>8.2f}")


def big(n_places, n_years):
    """Runs itself in a child process so that its peak memory is its own."""
    code = (
        "import sys, datetime as dt, time, resource, almarind; sys.path.insert(0, 'bench');"
        "from table import places;"
        f"t0 = time.perf_counter(); t = almarind.table(places({n_places}), dt.date(2000, 1, 1),"
        f" dt.date({1999 + n_years}, 12, 31)); wall = time.perf_counter() - t0;"
        "print(t.num_rows, t.nbytes, wall, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)"
    )
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = subprocess.run([sys.executable, "-c", code], cwd=root, capture_output=True, text=True, check=True)
    rows, size, wall, rss = out.stdout.split()
    print(
        f"{n_places} places x {n_years} years in one table, all cores: {int(rows):,} rows, "
        f"{float(wall):.1f} s, table {int(size) / 2**20:.0f} MiB, peak memory {int(rss) / 2**10:.0f} MiB"
    )
    with tempfile.TemporaryDirectory() as path:
        code = code.replace("t = almarind.table(", "t = almarind.write_parquet(")
        code = code.replace(f" dt.date({1999 + n_years}, 12, 31))", f" dt.date({1999 + n_years}, 12, 31), {path!r})")
        code = code.replace("print(t.num_rows, t.nbytes,", "print(")
        out = subprocess.run([sys.executable, "-c", code], cwd=root, capture_output=True, text=True, check=True)
        wall, rss = out.stdout.split()
        print(
            f"{'':>{len(str(n_places))}} the same written to Parquet by year (streamed): {float(wall):.1f} s, "
            f"peak memory {int(rss) / 2**10:.0f} MiB"
        )


def on_dask():
    from distributed import Client, LocalCluster

    import almarind.dask

    cores = min(os.cpu_count() or 1, 8)
    # Sixteen place-years per core: enough work that a cluster's fixed cost of a job (the graph
    # sent, the partitions gathered) is not the thing measured.
    work, first, last = places(4 * cores), D(YEAR, 1, 1), D(YEAR + 3, 12, 31)
    thread = best(lambda: almarind.table(work, first, last, threads=cores), runs=2)
    # The same pandas frame from the thread path, as the Dask path's compute() gives one.
    frame = best(lambda: almarind.table(work, first, last, threads=cores).to_pandas(), runs=2)
    with LocalCluster(n_workers=cores, threads_per_worker=1, processes=True, dashboard_address=":0") as c, Client(c):
        almarind.dask.table(work, first, first).compute()  # every worker warm
        # Each run its own places (a hundredth of a degree apart), so that no run finds the
        # partitions of the one before still held by the cluster.
        runs = iter(range(1, 100))

        def fresh():
            shift = next(runs) * 0.01
            moved = [Place(p.latitude + shift, p.longitude, p.altitude, p.timezone, p.name) for p in work]
            return almarind.dask.table(moved, first, last).compute()

        dask = best(fresh, runs=3)
    print(
        f"{16 * cores} place-years on {cores} cores: threads {thread:.3f} s (to pandas {frame:.3f} s), "
        f"Dask LocalCluster ({cores} processes, to pandas) {dask:.3f} s: {dask / thread:.2f} x the thread "
        f"path's table (target 1.5 x: {'met' if dask <= 1.5 * thread else 'missed'}), "
        f"{dask / frame:.2f} x its pandas frame"
    )


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--places", type=int, default=200)
    p.add_argument("--years", type=int, default=50)
    args = p.parse_args()
    place_year()
    eight_places()
    threads()
    threads(NO_OBSERVANCES, "without observances")
    big(args.places, args.years)
    on_dask()


if __name__ == "__main__":
    main()
