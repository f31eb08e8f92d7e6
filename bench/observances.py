"""Benchmark of observances(year, place) for the whole shipped catalogue, on one core.

Printed beside it: the floor, the one native call that it cannot avoid (_core.observances, the
whole year's engine work under the zone's table), and the ratio of the two, measured in the same
run: what the Python layer adds (typing the events); then the polar year (Tromso, 69.6 N, and
Longyearbyen, 78.2 N, with the midnight sun and the polar night, where the library's own rise
search is slow) against the ordinary one (New Delhi), as a ratio measured in the same run. Not a
test: nothing here fails on a timing (targets: under 0.25 s a year, a polar year at most 2x the
ordinary one).
"""

import os
import sys
import time

import almarind
from almarind.observance.catalogue import load_catalogue

YEAR = 2025
RUNS = 7
PLACES = (almarind.NEW_DELHI, almarind.HOUSTON)  # one UTC offset; two (daylight saving time)
POLAR = (
    almarind.Place(69.6492, 18.9553, 0.0, "Europe/Oslo", "Tromso"),
    almarind.Place(78.2232, 15.6267, 0.0, "Arctic/Longyearbyen", "Longyearbyen"),
)


def best(call):
    call()
    times = []
    for _ in range(RUNS):
        t0 = time.perf_counter()
        call()
        times.append(time.perf_counter() - t0)
    return min(times)


def native_floor(place, catalogue):
    """The engine call of one observances() call alone."""
    module = sys.modules["almarind.observances"]
    query = module.engine_query(catalogue)
    table = module.year_table(place.zone, YEAR)
    where = (place.latitude, place.longitude, place.altitude)
    return lambda: almarind._core.observances(*query, YEAR, *where, table)


def main():
    if hasattr(os, "sched_setaffinity"):
        os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    catalogue = load_catalogue()
    print(f"observances({YEAR}, place), {len(catalogue)} catalogue entries, best of {RUNS}, one core:")
    for place in PLACES:
        events = almarind.observances(YEAR, place)
        total = best(lambda: almarind.observances(YEAR, place))
        floor = best(native_floor(place, catalogue))
        print(
            f"  {place.name:10s} {total:6.3f} s  {len(events)} events  native call "
            f"{floor:6.3f} s  ratio {total / floor:4.2f}  (target 0.25 s: {'met' if total < 0.25 else 'missed'})"
        )
    ordinary = best(lambda: almarind.observances(YEAR, PLACES[0]))
    for place in POLAR:
        polar = best(lambda: almarind.observances(YEAR, place))
        print(
            f"  {place.name:12s} {polar:6.3f} s  polar / ordinary ({PLACES[0].name}) {polar / ordinary:4.2f}  "
            f"(target 2: {'met' if polar <= 2 * ordinary else 'missed'})"
        )


if __name__ == "__main__":
    main()
