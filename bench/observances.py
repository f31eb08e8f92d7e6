"""Benchmark of observances(year, place) for the whole shipped catalogue, on one core.

Printed beside it: the floor, the native calls that it cannot avoid (py_compute_festivals and
py_compute_ekadashis, once per UTC offset of the year), and the ratio of the two, measured in the
same run. Not a test: nothing here fails on a timing (target: under 0.25 s a year).
"""

import os
import sys
import time

import almarind
from almarind.observance.catalogue import load_catalogue

YEAR = 2025
RUNS = 7
PLACES = (almarind.NEW_DELHI, almarind.HOUSTON)  # one UTC offset; two (daylight saving time)


def best(call):
    call()
    times = []
    for _ in range(RUNS):
        t0 = time.perf_counter()
        call()
        times.append(time.perf_counter() - t0)
    return min(times)


def native_floor(place, catalogue):
    """The engine calls of one observances() call alone (its adapter under the zone's table)."""
    module = sys.modules["almarind.observances"]
    festival_defs, ekadashi_defs, _ = module._definitions(YEAR, [e.nearest_base() for e in catalogue])
    return lambda: module._engine(YEAR, place, festival_defs, ekadashi_defs)


def main():
    if hasattr(os, "sched_setaffinity"):
        os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    catalogue = load_catalogue()
    print(f"observances({YEAR}, place), {len(catalogue)} catalogue entries, best of {RUNS}, one core:")
    for place in PLACES:
        events = almarind.observances(YEAR, place)
        total = best(lambda: almarind.observances(YEAR, place))
        floor = best(native_floor(place, catalogue))
        print(f"  {place.name:10s} {total:6.3f} s  {len(events)} events  native festival + ekadashi calls "
              f"{floor:6.3f} s  ratio {total / floor:4.2f}  (target 0.25 s: {'met' if total < 0.25 else 'missed'})")


if __name__ == "__main__":
    main()
