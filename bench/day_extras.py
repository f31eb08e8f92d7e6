"""Benchmark of a year of almarind.days() without and with the day extras, on one core.

Printed for each place, measured in the same run (best of RUNS): a year of
``days(start, end, place)`` as it is, with ``extras=False`` (must cost nothing: ratio 1.00) and
with ``extras=True`` (target: at most double, x2.00): computed for every day in the native call,
typed when first read; the same with every day's extras read ("read"); and both with every field
of every day read, the span lists, windows and choghadiya that days() builds on first read
included. Not a test: nothing here fails on a timing.
"""

import datetime as dt
import os

import almarind

from observances import PLACES, RUNS, best  # the same places and timing, best of RUNS runs

YEAR = 2025
TARGET = 2.00


def read_all(day):
    """Every field of a day, the ones built when first read included."""
    return (day.tithis, day.nakshatras, day.yogas, day.karanas, day.windows, day.choghadiya, day.extras)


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
        whole = best(lambda: [read_all(d) for d in almarind.days(start, end, place)])
        whole_extras = best(lambda: [read_all(d) for d in almarind.days(start, end, place, extras=True)])
        print(f"  {place.name:10s} days() {plain:6.3f} s   extras=False {off:6.3f} s (x{off / plain:4.2f})   "
              f"extras=True {on:6.3f} s (x{on / plain:4.2f}, target x{TARGET:4.2f}: "
              f"{'met' if on <= TARGET * plain else 'missed'})   read {read:6.3f} s (x{read / plain:4.2f})")
        print(f"  {'':10s} every field read: days() {whole:6.3f} s, with extras {whole_extras:6.3f} s "
              f"(x{whole_extras / whole:4.2f})")


if __name__ == "__main__":
    main()
