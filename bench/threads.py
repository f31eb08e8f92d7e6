"""Benchmarks of the module on threads: eight batch years on 1, 2, 4 and 8 threads (the engine runs
without the interpreter lock), eight typed years of almarind.days() with every field read (target
on 8 threads: at least 6x one thread), day() + to_dict() as a web request serves it (p50 on one
thread, target at most 0.3 ms at New Delhi; the rate on 8 threads, target at least 5x one), 8
places of table() on 8 threads (target at least 6x one place at a time), and the cost of the Ctrl-C
check on a batch year. It runs under whichever interpreter runs it and says which: `make bench`
under the one of .venv, `make bench-free-threaded` under the free-threaded CPython (no lock).

Not a test: nothing here fails on a timing. Ratios are measured in one run; read them, not the
seconds (the machine may be shared).
"""

import datetime as dt
import json
import os
import statistics
import sys
import sysconfig
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import almarind
import almarind._core as core
from days import profile, read_every_field
from table import eight_places

PLACE = (28.6139, 77.2090, 216.0, 19800)  # New Delhi
YEARS = list(range(2000, 2008))
RUNS = 5


def batch_year(year):
    return core.py_compute_batch_year(year, *PLACE)


def walls(work, items, counts):
    """{threads: best wall time of `work` over the items on that many threads}, the counts taken in
    turn in each of RUNS rounds: on a shared machine the load drifts, and a ratio of two times
    measured minutes apart would measure the drift."""
    pools = {n: ThreadPoolExecutor(n) for n in counts}
    try:
        for n, pool in pools.items():
            list(pool.map(work, items[:n]))  # every thread's session started
        best = dict.fromkeys(counts, float("inf"))
        for _ in range(RUNS):
            for n, pool in pools.items():
                t0 = time.perf_counter()
                list(pool.map(work, items))
                best[n] = min(best[n], time.perf_counter() - t0)
        return best
    finally:
        for pool in pools.values():
            pool.shutdown()


def typed_year(year):
    return read_every_field(almarind.days(dt.date(year, 1, 1), dt.date(year, 12, 31), almarind.NEW_DELHI))


DATES = [dt.date(2025, 1, 1) + dt.timedelta(days=i) for i in range(0, 365, 3)]


def request(date):
    return almarind.day(date, almarind.NEW_DELHI).to_dict()


def request_json(date):
    return json.dumps(request(date))


def p50(call):
    for d in DATES[:20]:
        call(d)
    latencies = []
    for d in DATES:
        t0 = time.perf_counter()
        call(d)
        latencies.append(time.perf_counter() - t0)
    return statistics.median(latencies) * 1e3


def timed(call):
    t0 = time.perf_counter()
    call()
    return time.perf_counter() - t0


def on_worker(call):
    """The wall time of `call` run on a fresh thread."""
    out = []
    t = threading.Thread(target=lambda: out.append(timed(call)))
    t.start()
    t.join()
    return out[0]


def interpreter():
    """The interpreter and whether it runs with its lock (a free-threaded one turns it back on for
    a module that does not declare itself safe without it)."""
    free = bool(sysconfig.get_config_var("Py_GIL_DISABLED"))
    lock = sys._is_gil_enabled() if hasattr(sys, "_is_gil_enabled") else True
    kind = "free-threaded" if free else "with the interpreter lock"
    return f"Python {sys.version.split()[0]} {kind}, the lock {'on' if lock else 'off'}"


def main():
    print(f"{interpreter()}; load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores\n")
    print(f"8 batch years (New Delhi {YEARS[0]}..{YEARS[-1]}), {os.cpu_count()} cores")
    print(f"{'threads':>8} {'wall':>10} {'speed-up':>9}")
    batch = walls(batch_year, YEARS, (1, 2, 4, 8))
    one = batch[1]
    for n, wall in batch.items():
        print(f"{n:>8} {wall:>8.4f} s {one / wall:>8.2f}x")
    # The native work's own speed-up on this machine's cores bounds every figure below: each is
    # also given as a share of it.
    native = one / wall

    print(f"\n8 typed years of almarind.days() with every field read (New Delhi {YEARS[0]}..{YEARS[-1]})")
    typed = walls(typed_year, YEARS, (1, 2, 4, 8))
    one = typed[1]
    for n in (2, 4, 8):
        wall = typed[n]
        extra = (
            f"   (target >= 6x: {'met' if one / wall >= 6 else 'missed'}; {one / wall / native:.2f} of the batch "
            f"years' {native:.2f}x)"
            if n == 8
            else ""
        )
        print(f"{n:>8} threads {one / wall:>6.2f}x one thread{extra}")

    def engine_day(d):
        return core.py_compute_almarind(d.year, d.month, d.day, *PLACE, (d.weekday() + 1) % 7)

    engine = walls(engine_day, DATES, (1, 8))
    engine8 = engine[1] / engine[8]
    for name, call in (("day() + to_dict()", request), ("the same + json.dumps", request_json)):
        median = p50(call)
        rate, rate8 = walls(call, DATES, (1, 8)).values()
        print(
            f"\n{name} at New Delhi: p50 {median:.3f} ms (target <= 0.3 ms: "
            f"{'met' if median <= 0.3 else 'missed'}); 8 threads {rate / rate8:.2f}x one thread "
            f"(target >= 5x: {'met' if rate / rate8 >= 5 else 'missed'}; {rate / rate8 / engine8:.2f} of the "
            f"engine's own day's {engine8:.2f}x)",
            end="",
        )
    median = p50(engine_day)
    print(f"\n  the engine's own day (py_compute_almarind) p50 {median:.3f} ms; where a request's time goes:")
    print(profile(lambda: [request(d) for d in DATES]))

    print()
    places8 = eight_places()
    print(f"  ({places8 / native:.2f} of the batch years' {native:.2f}x)")

    # Signal handlers run on the main thread only, so the check (every 4 ms of engine work the lock
    # is taken back and PyErr_CheckSignals runs) is made there alone: the same batch year on the
    # main thread and on a worker differ by the check. Interleaved, best of each.
    call = lambda: batch_year(2025)  # noqa: E731
    call()
    checked = unchecked = float("inf")
    for _ in range(3 * RUNS):
        checked = min(checked, timed(call))
        unchecked = min(unchecked, on_worker(call))
    print(
        f"\ncancellation check on a batch year: {checked:.4f} s checked (main thread), "
        f"{unchecked:.4f} s unchecked (worker): cost {100.0 * (checked / unchecked - 1.0):+.2f} %"
    )


if __name__ == "__main__":
    main()
