"""Benchmark of a year of almarind.days() without and with the day extras, on one core.

Printed for each place, measured in the same run (best of RUNS): a year of
``days(start, end, place)`` as it is, with ``extras=False`` (must cost nothing: ratio 1.00) and
with ``extras=True`` (target: at most double, x2.00): computed for every day in the native call,
typed when first read; and the same with every day's extras read ("read"). Not a test: nothing
here fails on a timing.
"""

import datetime as dt
import os

import almarind

from observances import PLACES, RUNS, best  # the same places and timing, best of RUNS runs

YEAR = 2025
TARGET = 2.00


def main():
    if hasattr(os, "sched_setaffinity"):
        os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    start, end = dt.date(YEAR, 1, 1), dt.date(YEAR, 12, 31)
    print(f"a year ({YEAR}) of almarind.days(start, end, place), best of {RUNS}, one core:")
    for place in PLACES:
        plain = best(lambda: almarind.days(start, end, place))
        off = best(lambda: almarind.days(start, end, place, extras=False))
        on = best(lambda: almarind.days(start, end, place, extras=True))
        read = best(lambda: [d.extras for d in almarind.days(start, end, place, extras=True)])
        print(f"  {place.name:10s} days() {plain:6.3f} s   extras=False {off:6.3f} s (x{off / plain:4.2f})   "
              f"extras=True {on:6.3f} s (x{on / plain:4.2f}, target x{TARGET:4.2f}: "
              f"{'met' if on <= TARGET * plain else 'missed'})   read {read:6.3f} s (x{read / plain:4.2f})")


if __name__ == "__main__":
    main()
