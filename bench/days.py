"""Benchmark of almarind.days() for a year at one place, on one core.

Printed, each measured in the same run (best of RUNS):
- days() for a year (every span from sunrise to the next sunrise, the windows and choghadiya,
  typed, in the place's zone) against py_compute_batch_year (the limbs at sunrise alone, raw):
  target at most x1.30;
- against 365 calls of py_compute_almarind: target at least x1.40 faster;
- the Python layer's share: days() less its native call (_core.days, with the zone table),
  against that native call: target at most 30 %;
- days() with every field of every record read (each span, window and choghadiya, each instant):
  target at most x1.30 the batch year;
- where the time of that goes: the profile of one such year (its heaviest calls).
Not a test: nothing here fails on a timing.
"""

import cProfile
import dataclasses
import datetime as dt
import io
import operator
import os
import pstats

import almarind
from almarind import _core
from almarind.place.zones import midnight_offset, transitions_for_dates
from observances import PLACES, RUNS, best  # the same places and timing, best of RUNS runs

YEAR = 2025


_FIELDS = {
    cls: tuple(f.name for f in dataclasses.fields(cls))
    for cls in (almarind.Day, almarind.Sun, almarind.Limb, almarind.Window)
}


def read_every_field(days):
    """Every field of every record of the days, as a reader of the whole year touches them.

    The getters are the call's own: one dictionary read by every thread would serialise the
    threads on that dictionary under a free-threaded Python (its get() takes the dictionary's
    lock, and its items' reference counts are shared), which measures the reader, not the days."""
    getters = {cls: operator.attrgetter(*names) for cls, names in _FIELDS.items()}
    day = getters[almarind.Day]
    n = 0
    for d in days:
        for value in day(d):
            for r in value if type(value) is tuple else (value,):
                get = getters.get(type(r))
                if get is not None:
                    n += len(get(r))
    return n


def profile(call, lines=6):
    """The heaviest calls of one run of `call`, by their own time."""
    prof = cProfile.Profile()
    prof.enable()
    call()
    prof.disable()
    out = io.StringIO()
    pstats.Stats(prof, stream=out).sort_stats("tottime").print_stats(lines)
    body = [line for line in out.getvalue().splitlines() if line.strip()]
    start = next(i for i, line in enumerate(body) if line.lstrip().startswith("ncalls"))
    return "\n".join("      " + line for line in body[start : start + lines + 1])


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
        whole = best(lambda: read_every_field(almarind.days(start, end, place)))
        engine = best(native)
        batch = best(lambda: _core.py_compute_batch_year(YEAR, *args, offset))
        singles = best(
            lambda: [
                _core.py_compute_almarind(d.year, d.month, d.day, *args, offset, (d.weekday() + 1) % 7) for d in dates
            ]
        )
        share = (typed - engine) / engine
        print(
            f"  {place.name:10s} days() {typed:6.3f} s   batch_year {batch:6.3f} s "
            f"(x{typed / batch:4.2f}, target <= x1.30: {'met' if typed <= 1.3 * batch else 'missed'})   "
            f"365 x almarind {singles:6.3f} s (x{singles / typed:4.2f} faster, target >= x1.40: "
            f"{'met' if singles >= 1.4 * typed else 'missed'})   over the dictionaries of _core.days {share:+5.1%} ("
            f"{engine:6.3f} s (target <= 30 %: {'met' if share <= 0.30 else 'missed'})"
        )
        print(
            f"  {'':10s} every field read {whole:6.3f} s (x{whole / batch:4.2f} the batch year, target <= x1.30: "
            f"{'met' if whole <= 1.3 * batch else 'missed'}); where it goes:"
        )
        print(profile(lambda: read_every_field(almarind.days(start, end, place))))


if __name__ == "__main__":
    main()
