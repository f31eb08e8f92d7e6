"""Which branch of its rule each observance takes, counted over many years and places.

The festival rules choose between two days in several ways (the only day whose kaala the tithi
touches, the day it pervades more, the tie kept by the pairing of tithis, neither day, Bhadra
avoided, a kshaya or vriddhi tithi, an adhika or kshaya month, the fallback to the ingress). The
rows of one or two years exercise the common branches only; this tool runs the catalogue over a
span of years at a set of places and counts, per observance, how often each branch is taken, with
sample dates, so that the rare branches can be read against their texts.

A branch is the shape of the reasoning the engine gives (its dates, clock times, minutes and
numbers blanked out), together with what the day's tithi does: ``vriddhi`` where the observance's
tithi holds the sunrise of the day kept and that of the day after (``vriddhi-2`` where the day kept
is the second of the two), ``kshaya`` where it holds at no sunrise.

    python tests/python/festival_branches.py [--years 1950-2050] [--jobs 4] [--ids holi,diwali_lakshmi_puja]
                                      [--places "New Delhi,London"] [--samples 3] [--rare N]

prints, per observance, each branch with its count and sample (place, date) pairs; ``--rare N``
prints only the branches taken at most N times.
"""

from __future__ import annotations

import datetime as dt
import re
import sys
from collections import defaultdict
from collections.abc import Iterable

import almarind as a
import invariants

# The places of the invariants (New Delhi, Chennai, Kolkata, Mumbai, Kathmandu, Edison NJ, Houston,
# Toronto, London, Sydney, Helsinki near 60 N).
PLACES = invariants.PLACES

_BLANKS = (
    (re.compile(r"\d{4}-\d\d-\d\d"), "D"),
    (re.compile(r"\d\d:\d\d"), "T"),
    (re.compile(r"\d+"), "N"),
)


def shape(reasoning: str) -> str:
    """The reasoning with its dates, times and numbers blanked: the branch the rule took."""
    for pattern, blank in _BLANKS:
        reasoning = pattern.sub(blank, reasoning)
    return reasoning


def tithi_growth(e: a.Event, sunrises: dict[dt.date, dt.datetime]) -> str:
    """'vriddhi' / 'vriddhi-2' / 'kshaya' / '' for the observance's tithi at the sunrises around its day."""
    limb = e.limb
    if limb is None or limb.kind != "tithi" or limb.start is None or limb.end is None:
        return ""
    held = [d for d, s in sunrises.items() if limb.start <= s < limb.end]
    if not held:
        return "kshaya"
    if len(held) >= 2:
        return "vriddhi-2" if e.date == max(held) else "vriddhi"
    return ""


def branches(case: tuple[str, int]) -> list[tuple[str, str, str, dt.date]]:
    """(observance id, branch, place, date) for every event of the place-year."""
    name, year = case
    place = PLACES[name]
    days = a.days(dt.date(year - 1, 12, 1), dt.date(year + 1, 1, 31), place)
    sunrises = {d.date: d.sun.sunrise for d in days if d.sun.sunrise is not None}
    out = []
    for e in a.observances(year, place):
        if e.kind == "ekadashi":
            continue  # the ekadashi rules have their own audit (observance/ekadashi)
        near = {d: s for d, s in sunrises.items() if abs((d - e.date).days) <= 2}
        growth = tithi_growth(e, near)
        branch = ("[adhika] " if e.adhika else "") + (f"[{growth}] " if growth else "") + shape(e.reasoning)
        if e.alternate_reason and e.alternate_date and e.alternate_date < e.date:
            branch += " | alternate, the earlier day: " + shape(e.alternate_reason)
        out.append((e.id, branch, name, e.date))
    return out


def compute(cases: Iterable[tuple[str, int]], jobs: int) -> list[tuple[str, str, str, dt.date]]:
    cases = list(cases)
    if jobs <= 1:
        return [row for c in cases for row in branches(c)]
    import multiprocessing

    with multiprocessing.get_context("spawn").Pool(jobs) as pool:
        return [row for rows in pool.imap(branches, cases, chunksize=2) for row in rows]


def _arg(argv: list[str], flag: str, default: str) -> str:
    return argv[argv.index(flag) + 1] if flag in argv else default


def main(argv: list[str]) -> int:
    first, _, last = _arg(argv, "--years", "1950-2050").partition("-")
    years = range(int(first), int(last or first) + 1)
    jobs = int(_arg(argv, "--jobs", "1"))
    ids = set(filter(None, _arg(argv, "--ids", "").split(",")))
    names = [n for n in _arg(argv, "--places", ",".join(PLACES)).split(",") if n]
    samples = int(_arg(argv, "--samples", "3"))
    rare = int(_arg(argv, "--rare", "0"))
    unknown = [n for n in names if n not in PLACES]
    if unknown:
        print(f"unknown place(s) {unknown}; known: {list(PLACES)}", file=sys.stderr)
        return 2
    table: dict[str, dict[str, list[tuple[str, dt.date]]]] = defaultdict(lambda: defaultdict(list))
    for id_, branch, name, date in compute([(n, y) for n in names for y in years], jobs):
        if not ids or id_ in ids:
            table[id_][branch].append((name, date))
    for id_ in sorted(table):
        rows = sorted(table[id_].items(), key=lambda kv: -len(kv[1]))
        total = sum(len(v) for _, v in rows)
        shown = [(b, v) for b, v in rows if not rare or len(v) <= rare]
        if not shown:
            continue
        print(f"== {id_} ({total} events, {len(rows)} branches)")
        for branch, where in shown:
            step = max(1, len(where) // samples)
            picked = ", ".join(f"{n} {d}" for n, d in where[::step][:samples])
            print(f"  {len(where):5d}  {branch}\n         e.g. {picked}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
