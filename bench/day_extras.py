"""Benchmark of a year of almarind.days() without and with the day extras, on one core.

Printed for each place, measured in the same run (best of RUNS): a year of
``days(start, end, place)`` as it is, with ``extras=False`` (must cost nothing: ratio 1.00) and
with ``extras=True`` (target: at most double, x2.00): computed for every day in the native call,
typed when first read; the same with every day's extras read ("read"); and both with every field
of every record read (every extra's too), against py_compute_batch_year (target with extras: at
most x2.00), with the profile of that year (its heaviest calls). Not a test: nothing here fails
on a timing.
"""

import dataclasses
import datetime as dt
import operator
import os

import almarind
from almarind import _core
from almarind.place.zones import midnight_offset
from days import profile
from observances import PLACES, RUNS, best  # the same places and timing, best of RUNS runs

YEAR = 2025
TARGET = 2.00


def read_all(day):
    """Every field of a day, the ones built when first read included."""
    return (day.tithis, day.nakshatras, day.yogas, day.karanas, day.windows, day.choghadiya, day.extras)


_GETTERS: dict = {}


def _getter(kind):
    """The fields of a record class as one tuple (None for what is not a record)."""
    if kind not in _GETTERS:
        names = [f.name for f in dataclasses.fields(kind)] if dataclasses.is_dataclass(kind) else None
        _GETTERS[kind] = None if names is None else (lambda r, g=operator.attrgetter(*names, names[0]): g(r))
    return _GETTERS[kind]


def read_deep(value):
    """Every field of a record and of the records and tuples it holds, read once."""
    get = _getter(type(value))
    items = get(value) if get is not None else value if type(value) is tuple else ()
    for v in items:
        if type(v) is tuple or _getter(type(v)) is not None:
            read_deep(v)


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
        print(
            f"  {place.name:10s} days() {plain:6.3f} s   extras=False {off:6.3f} s (x{off / plain:4.2f})   "
            f"extras=True {on:6.3f} s (x{on / plain:4.2f}, target x{TARGET:4.2f}: "
            f"{'met' if on <= TARGET * plain else 'missed'})   read {read:6.3f} s (x{read / plain:4.2f})"
        )
        print(
            f"  {'':10s} every field read: days() {whole:6.3f} s, with extras {whole_extras:6.3f} s "
            f"(x{whole_extras / whole:4.2f})"
        )
        batch = best(
            lambda: _core.py_compute_batch_year(
                YEAR, place.latitude, place.longitude, place.altitude, midnight_offset(start, place.zone)
            )
        )
        deep = best(lambda: [read_deep(d) for d in almarind.days(start, end, place, extras=True)])
        print(
            f"  {'':10s} every field of every record read, with extras {deep:6.3f} s: x{deep / batch:4.2f} "
            f"py_compute_batch_year {batch:6.3f} s (target x{TARGET:4.2f}: "
            f"{'met' if deep <= TARGET * batch else 'missed'}); where it goes:"
        )
        print(profile(lambda: [read_deep(d) for d in almarind.days(start, end, place, extras=True)]))


if __name__ == "__main__":
    main()
