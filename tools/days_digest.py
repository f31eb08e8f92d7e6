"""Every value of the typed days, their extras and single days over years and places, written out
exactly (floats by repr, which round-trips their bits), so that two builds can be compared value
for value: `python tools/days_digest.py OUT` writes one file per place-year and per place's single
days into OUT, and prints a digest of each; `python tools/days_digest.py OUT --against OLD` also
names every file that differs from OLD's, with its first differing line. Places: New Delhi, Houston
(daylight saving), Sydney (south), Tromso and Longyearbyen (the midnight sun and the polar night),
Quito (the equator), Apia (the skipped date of 2011).

Run it before and after an engine change that must keep every result: the same digests, or the
files that moved; and after one that may move values by less than the outputs show, `--against`
also prints how far each kind of value moved (instants and Julian Days in seconds, durations in
seconds) and every other value that changed.
"""

from __future__ import annotations

import argparse
import datetime as dt
import hashlib
import json
import pathlib
import sys
from collections import defaultdict

import almarind
from almarind import _core
from almarind.place.zones import midnight_offset, transitions_for_dates

PLACES = (
    almarind.NEW_DELHI,
    almarind.HOUSTON,
    almarind.Place(-33.8688, 151.2093, 58.0, "Australia/Sydney", "Sydney"),
    almarind.Place(69.6492, 18.9553, 0.0, "Europe/Oslo", "Tromso"),
    almarind.Place(78.2232, 15.6267, 0.0, "Arctic/Longyearbyen", "Longyearbyen"),
    almarind.Place(-0.1807, -78.4678, 2850.0, "America/Guayaquil", "Quito"),
    almarind.Place(-13.8333, -171.7667, 2.0, "Pacific/Apia", "Apia"),
)
YEARS = (1901, 1968, 2011, 2025, 2088)


def _lines_of_year(place: almarind.Place, year: int) -> list[str]:
    start, end = dt.date(year, 1, 1), dt.date(year, 12, 31)
    out = []
    for d in almarind.days(start, end, place, extras=True):
        out.append(json.dumps(d.to_dict(), sort_keys=True))
        out.append(json.dumps(d.extras.to_dict(), sort_keys=True))
    # The native entry point's own records, the zone table as the typed call passes it.
    table = transitions_for_dates(start, end, place.zone)
    raw = _core.days(year, 1, 1, year, 12, 31, place.latitude, place.longitude, place.altitude, table, extras=True)
    out.extend(json.dumps(r, sort_keys=True) for r in raw)
    return out


def _lines_of_single_days(place: almarind.Place) -> list[str]:
    out = []
    for year in YEARS:
        for i in range(0, 366, 11):
            date = dt.date(year, 1, 1) + dt.timedelta(days=i)
            try:
                day = almarind.day(date, place, extras=i % 2 == 0)
            except ValueError as e:  # a date the place's clocks skipped
                out.append(f"{date} {e}")
                continue
            out.append(json.dumps(day.to_dict(), sort_keys=True))
            if i % 2 == 0:
                out.append(json.dumps(day.extras.to_dict(), sort_keys=True))
            offset = midnight_offset(date, place.zone)
            args = (date.year, date.month, date.day, place.latitude, place.longitude, place.altitude, offset)
            out.append(json.dumps(_core.py_compute_almarind(*args, (date.weekday() + 1) % 7), sort_keys=True))
    return out


_SECONDS_PER_DAY = 86400.0


def _seconds(value: object) -> float | None:
    """An instant (ISO text with an offset) or a duration (ISO "PT..S") in seconds; None otherwise."""
    if not isinstance(value, str):
        return None
    if value.startswith("PT"):
        total, number = 0.0, ""
        for ch in value[2:]:
            if ch.isdigit() or ch == ".":
                number += ch
            else:
                total += float(number) * {"H": 3600.0, "M": 60.0, "S": 1.0}[ch]
                number = ""
        return total
    if len(value) > 19 and value[10] == "T":
        try:
            return dt.datetime.fromisoformat(value).timestamp()
        except ValueError:
            return None
    return None


class Moves:
    """How far the values of two builds' lines lie apart: the largest move of each kind of instant,
    Julian Day or duration (by its key), and the other values that differ."""

    def __init__(self) -> None:
        self.largest: dict[str, float] = defaultdict(float)
        self.count: dict[str, int] = defaultdict(int)
        self.others: list[str] = []

    def compare(self, old: object, new: object, key: str, where: str) -> None:
        if isinstance(old, dict) and isinstance(new, dict) and old.keys() == new.keys():
            for k in old:
                self.compare(old[k], new[k], k, where)
        elif isinstance(old, list) and isinstance(new, list) and len(old) == len(new):
            for a, b in zip(old, new):
                self.compare(a, b, key, where)
        elif old != new:
            a, b = _seconds(old), _seconds(new)
            if a is not None and b is not None:
                self._moved(key, abs(a - b))
            elif isinstance(old, float) and isinstance(new, float) and key.endswith("_jd"):
                self._moved(key, abs(old - new) * _SECONDS_PER_DAY)
            else:
                self.others.append(f"{where}: {key} {old!r} -> {new!r}")

    def _moved(self, key: str, seconds: float) -> None:
        self.largest[key] = max(self.largest[key], seconds)
        self.count[key] += 1

    def report(self) -> str:
        lines = [
            f"  {k:<24} {self.count[k]:>8} moved, by at most {self.largest[k]:.4f} s" for k in sorted(self.largest)
        ]
        lines.append(f"  {len(self.others)} other values differ" + (":" if self.others else ""))
        lines += ["    " + o for o in self.others[:20]]
        return "\n".join(lines)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--against", type=pathlib.Path)
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    jobs = [(f"{p.name}-{y}", lambda p=p, y=y: _lines_of_year(p, y)) for p in PLACES for y in YEARS]
    jobs += [(f"{p.name}-days", lambda p=p: _lines_of_single_days(p)) for p in PLACES]
    moved = 0
    moves = Moves()
    for name, job in jobs:
        text = "\n".join(job()) + "\n"
        path = args.out / f"{name.replace(' ', '_')}.jsonl"
        path.write_text(text)
        digest = hashlib.sha256(text.encode()).hexdigest()[:16]
        note = ""
        if args.against is not None:
            old = (args.against / path.name).read_text()
            if old != text:
                moved += 1
                first = next(
                    (i for i, (a, b) in enumerate(zip(old.splitlines(), text.splitlines())) if a != b),
                    min(len(old.splitlines()), len(text.splitlines())),
                )
                note = f"  DIFFERS from {args.against / path.name} at line {first + 1}"
                for i, (a, b) in enumerate(zip(old.splitlines(), text.splitlines())):
                    if a != b:
                        a_value = json.loads(a) if a.startswith(("{", "[")) else a
                        b_value = json.loads(b) if b.startswith(("{", "[")) else b
                        moves.compare(a_value, b_value, "", f"{name}:{i + 1}")
        print(f"{digest}  {name}{note}", flush=True)
    if args.against is not None:
        print(f"{moved} of {len(jobs)} files differ")
        if moved:
            print("how far the values moved:\n" + moves.report())
    return 1 if moved else 0


if __name__ == "__main__":
    sys.exit(main())
