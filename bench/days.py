"""Benchmark of almarind.days() for a year at one place, on one core.

Printed, each measured in the same run (best of RUNS):
- days() for a year (every span from sunrise to the next sunrise, the windows and choghadiya,
  typed, in the place's zone) against py_compute_batch_year (the limbs at sunrise alone, raw):
  target at most x1.30;
- against 365 calls of py_compute_almarind: target at least x1.40 faster;
- the Python layer's share: days() less its native call (_core.days, with the zone table),
  against that native call: target at most 30 %.
Not a test: nothing here fails on a timing.
"""

import datetime as dt
import os

import almarind
from almarind import _core
from almarind.zones import midnight_offset, transitions_for_dates

from observances import PLACES, RUNS, best  # the same places and timing, best of RUNS runs

YEAR = 2025


def main():
    if hasattr(os, "sched_setaffinity"):
        os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    start, end = dt.date(YEAR, 1, 1), dt.date(YEAR, 12, 31)
    dates = [start + dt.timedelta(days=i) for i in range((end - start).days + 1)]
    print(f"a year ({YEAR}) of almarind.days(), best of {RUNS}, one core:")
    for place in PLACES:
        args = (place.latitude, place.longitude, place.altitude)
        offset = midnight_offset(start, place.zone)

        def native():
            table = transitions_for_dates(start, end, place.zone)
            return _core.days(YEAR, 1, 1, YEAR, 12, 31, *args, table)

        typed = best(lambda: almarind.days(start, end, place))
        whole = best(lambda: [(d.tithis, d.nakshatras, d.yogas, d.karanas, d.windows, d.choghadiya)
                              for d in almarind.days(start, end, place)])
        engine = best(native)
        batch = best(lambda: _core.py_compute_batch_year(YEAR, *args, offset))
        singles = best(lambda: [_core.py_compute_almarind(d.year, d.month, d.day, *args, offset,
                                                          (d.weekday() + 1) % 7) for d in dates])
        share = (typed - engine) / engine
        print(f"  {place.name:10s} days() {typed:6.3f} s   batch_year {batch:6.3f} s "
              f"(x{typed / batch:4.2f}, target <= x1.30: {'met' if typed <= 1.3 * batch else 'missed'})   "
              f"365 x almarind {singles:6.3f} s (x{singles / typed:4.2f} faster, target >= x1.40: "
              f"{'met' if singles >= 1.4 * typed else 'missed'})   Python layer {share:5.1%} of the native "
              f"call {engine:6.3f} s (target <= 30 %: {'met' if share <= 0.30 else 'missed'})   read whole "
              f"{whole:6.3f} s (x{whole / batch:4.2f} the batch year)")


if __name__ == "__main__":
    main()
