"""Benchmark of a year of day(date, place) without and with the day extras, on one core.

Printed: a year of day() as it is, with extras=False (must cost nothing: ratio 1.00) and with
extras=True (target: at most double), and the typed extras of a year from one day_extras call for
the whole range, the path of a native whole-range days(), beside the year of day(). Ratios are
measured in the same run. Not a test: nothing here fails on a timing.
"""

import datetime as dt
import os

import almarind
from almarind import _core
from almarind.extras import extras_from_raw

from observances import PLACES, RUNS, best  # the same places and timing, best of RUNS runs

YEAR = 2025


def main():
    if hasattr(os, "sched_setaffinity"):
        os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    start = dt.date(YEAR, 1, 1)
    dates = [start + dt.timedelta(days=i) for i in range((dt.date(YEAR + 1, 1, 1) - start).days)]
    print(f"a year ({YEAR}) of day(date, place), best of {RUNS}, one core:")
    for place in PLACES:
        args = (place.latitude, place.longitude, place.altitude)

        def ranged():
            # One offset for the range (the one of 1 January): the cost of the path, not its zone.
            raw = _core.day_extras(YEAR, 1, 1, YEAR, 12, 31, *args,
                                   almarind.zones.midnight_offset(start, place.zone))
            return [extras_from_raw(d, place, r) for d, r in zip(dates, raw)]

        plain = best(lambda: [almarind.day(d, place) for d in dates])
        off = best(lambda: [almarind.day(d, place, extras=False) for d in dates])
        on = best(lambda: [almarind.day(d, place, extras=True) for d in dates])
        rng = best(ranged)
        print(f"  {place.name:10s} day() {plain:6.3f} s   extras=False {off:6.3f} s (x{off / plain:4.2f})   "
              f"extras=True {on:6.3f} s (x{on / plain:4.2f}, target x2.00: {'met' if on <= 2 * plain else 'missed'})"
              f"   ranged extras {rng:6.3f} s (day() + ranged x{(plain + rng) / plain:4.2f})")


if __name__ == "__main__":
    main()
