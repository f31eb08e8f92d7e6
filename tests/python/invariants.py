"""Invariants of a year of observances at a place, which any correct rule set keeps in every year
and place: the test checks a sample of years in `make test` and 1900-2100 in `make test-slow`.

- ``holi``: Holi is one or two days after Holika Dahan (Dhulandi is the morning after the fire).
- ``diwali``: the five days of Diwali in order: Dhanteras <= Naraka Chaturdashi <= Lakshmi Puja <
  Govardhan Puja <= Bhai Dooj, within six days.
- ``chhath``: the four days of Chhath (Nahay Khay, Kharna, the evening and the morning offerings)
  one after another.
- ``ekadashi``: per tradition one fast a fortnight (consecutive fasts 12 to 17 days apart), and
  the Vaishnava fast on the Smartha day or the day after it, never before, on a day whose
  Arunodaya (96 minutes before sunrise) Ekadashi or Dvadashi holds (the Mahadvadashis included).
- ``parana``: every parana on the day after its fast, inside that day's daylight (the visible
  sunrise to the visible sunset, the daytime the windows are reckoned in), within the fortnight's
  Dvadashi and after its Hari Vasara (its first quarter), or from sunrise where that Dvadashi
  ended before the parana's sunrise.
- ``catalogue``: every catalogue entry found in the year, but the adhika-month ekadashis (only in
  a year with an adhika month) and the entries whose date can fall on either side of 1 January
  (then the year before or after has two).
- ``sunrise``: every "prevails at sunrise (hh:mm) on DATE" of a reasoning is true: the tithi (or
  nakshatra) named holds at that date's sunrise, which is at that clock time.
- ``kaala``: a tithi observance's day is one its tithi qualifies by the entry's rule: under
  vyapti or kaala vyapti the tithi touches that day's kaala (the fifths of the daytime, its first
  half, the six ghatikas of pradosha after sunset, nishita one ghatika either side of the night's
  middle), or the reasoning says it is kept after Bhadra, or says (truly) that it is in the kaala
  of neither that day nor the day before, or (an entry joined with the previous tithi) it holds
  that day's evening and the next tithi enters the next day's kaala, or (an entry with a star's
  yoga) it lasts three muhurtas after that day's sunrise and the star holds its kaala; under the
  udaya rule it holds at the day's sunrise, or it is kshaya and begins on that day.

``python tests/python/invariants.py [--years 1900-2100] [--jobs N] [--write]`` prints the failing
(invariant, place, year) cases; ``--write`` records them in tests/data/invariant-failures.csv,
which the test marks as strict expected failures (one reason per invariant, written there).
"""

from __future__ import annotations

import csv
import datetime as dt
import functools
import pathlib
import re
import sys
from collections import Counter
from collections.abc import Iterable

import almarind as a
from almarind.observance.catalogue import Catalogue, load_catalogue

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
FAILURES = ROOT / "tests" / "data" / "invariant-failures.csv"

PLACES = {
    p.name: p
    for p in (
        a.Place(28.6139, 77.2090, 216.0, "Asia/Kolkata", "New Delhi"),
        a.Place(13.0827, 80.2707, 6.0, "Asia/Kolkata", "Chennai"),
        a.Place(22.5726, 88.3639, 9.0, "Asia/Kolkata", "Kolkata"),
        a.Place(19.0760, 72.8777, 14.0, "Asia/Kolkata", "Mumbai"),
        a.Place(27.7172, 85.3240, 1400.0, "Asia/Kathmandu", "Kathmandu"),
        a.Place(40.5187, -74.4121, 30.0, "America/New_York", "Edison NJ"),
        a.Place(29.7604, -95.3698, 15.0, "America/Chicago", "Houston"),
        a.Place(43.6532, -79.3832, 76.0, "America/Toronto", "Toronto"),
        a.Place(51.5074, -0.1278, 11.0, "Europe/London", "London"),
        a.Place(-33.8688, 151.2093, 0.0, "Australia/Sydney", "Sydney"),
        a.Place(60.1699, 24.9384, 0.0, "Europe/Helsinki", "Helsinki"),
    )
}
FIRST, LAST = 1900, 2100
INVARIANTS = ("holi", "diwali", "chhath", "ekadashi", "parana", "catalogue", "sunrise", "kaala")

# Entries that a year may lack: the adhika-month ekadashis, and the dates near 1 January.
ADHIKA_ONLY = {"padmini_ekadashi_adhik", "parama_ekadashi_adhik"}


def sample_years(place_index: int) -> list[int]:
    """Three years a place, spread over the span and different from place to place."""
    return [FIRST + (place_index * 61 + k * 67 + 13) % (LAST - FIRST + 1) for k in range(3)]


# Beside the spread years: the published facts' years, the kshaya-month years 1963 and 1983, and a
# short winter day near 60 N.
SAMPLE = [(name, year) for i, name in enumerate(PLACES) for year in sample_years(i)] + [
    ("Edison NJ", 2026),
    ("New Delhi", 2025),
    ("London", 2024),
    ("New Delhi", 1963),
    ("Chennai", 1983),
    ("Helsinki", 2019),
]

_SUNRISE = re.compile(r"\((Tithi|#)\s?(\d+)\) prevails at sunrise \((\d\d:\d\d)\) on (\d{4}-\d\d-\d\d)")


@functools.lru_cache(maxsize=1)
def _catalogue_ids() -> tuple[str, ...]:
    return tuple(e.id for e in load_catalogue())


def violations(name: str, year: int) -> dict[str, list[str]]:
    """Each invariant's failures at the place in the year (empty lists where it holds)."""
    place = PLACES[name]
    events = a.observances(year, place)
    days = {d.date: d for d in a.days(dt.date(year - 1, 12, 1), dt.date(year + 1, 1, 31), place)}
    return judge(events, days, place, year)


def _tithi_at_arunodaya(days: dict[dt.date, a.Day], date: dt.date) -> int | None:
    """The tithi 96 minutes before the date's sunrise (None without the days or a sunrise)."""
    day, eve = days.get(date), days.get(date - dt.timedelta(days=1))
    if day is None or eve is None or day.sun.sunrise is None:
        return None
    dawn = day.sun.sunrise - dt.timedelta(minutes=96)
    return next((t.number for t in eve.tithis + day.tithis if t.start <= dawn < t.end), None)


def _outside_dvadashi(ekadashi: a.Limb, p: a.Parana, sunrise: dt.datetime, days: dict[dt.date, a.Day]) -> str:
    """Why a parana window lies outside its Dvadashi after Hari Vasara ("" where it does not)."""
    spans = [d.tithis for d in (days.get(p.date - dt.timedelta(days=k)) for k in (2, 1, 0)) if d]
    after = ekadashi.end - _MINUTE
    dvadashi = next((t for ts in spans for t in ts if t.number == ekadashi.number + 1 and t.start >= after), None)
    if dvadashi is None:
        return ""
    if dvadashi.end <= sunrise:
        return "" if abs(p.start - sunrise) <= _MINUTE else f"Dvadashi ended at {dvadashi.end:%H:%M}, not from sunrise"
    start, end = _utc(dvadashi.start), _utc(dvadashi.end)  # across a change of the clock, too
    hari_vasara_end = start + (end - start) / 4
    if _utc(p.start) < hari_vasara_end - _MINUTE or _utc(p.end) > end + _MINUTE:
        return f"Dvadashi {dvadashi.start:%m-%d %H:%M}-{dvadashi.end:%m-%d %H:%M}, Hari Vasara {hari_vasara_end:%H:%MZ}"
    return ""


def judge(events: list[a.Event], days: dict[dt.date, a.Day], place: a.Place, year: int) -> dict[str, list[str]]:
    """Each invariant's failures among a year's events, with the days around the year."""
    by_id: dict[str, list[a.Event]] = {}
    for e in events:
        by_id.setdefault(e.id, []).append(e)
    out: dict[str, list[str]] = {k: [] for k in INVARIANTS}

    def one(id_: str) -> dt.date | None:
        found = by_id.get(id_, [])
        return found[0].date if len(found) == 1 else None

    holi, dahan = one("holi"), one("holika_dahan")
    if holi and dahan and not 1 <= (holi - dahan).days <= 2:
        out["holi"].append(f"Holika Dahan {dahan}, Holi {holi}")

    five = [one(i) for i in ("dhanteras", "naraka_chaturdashi", "diwali_lakshmi_puja", "govardhan_puja", "bhai_dooj")]
    if all(five):
        d, n, lp, g, b = five  # type: ignore[misc]
        if not (d <= n <= lp < g <= b and (b - d).days <= 6):
            out["diwali"].append(" ".join(str(x) for x in five))

    four = [one(i) for i in ("chhath_nahay_khay", "chhath_kharna", "chhath_puja", "chhath_usha_arghya")]
    if all(four) and [(b - a).days for a, b in zip(four, four[1:])] != [1, 1, 1]:
        out["chhath"].append(" ".join(str(x) for x in four))

    ekadashis = [e for e in events if e.kind == "ekadashi"]
    for tradition in ("smartha", "vaishnava"):
        fasts = sorted({e.date for e in ekadashis if e.tradition in (tradition, "both")})
        for before, after in zip(fasts, fasts[1:]):
            if not 12 <= (after - before).days <= 17:
                out["ekadashi"].append(f"{tradition} fasts {before} and {after}")
    for e in ekadashis:
        s, v = e.smartha_date, e.vaishnava_date
        if s and v and (v - s).days not in (0, 1):
            out["ekadashi"].append(f"{e.id}: Smartha {s}, Vaishnava {v}")
        dawn_tithi = _tithi_at_arunodaya(days, e.date)
        if e.tradition != "smartha" and e.limb and dawn_tithi and dawn_tithi not in (e.limb.number, e.limb.number + 1):
            out["ekadashi"].append(f"{e.id}: the Vaishnava fast {e.date} has tithi {dawn_tithi} at its Arunodaya")
        p = e.parana
        if p is None:
            continue
        if p.date != e.date + dt.timedelta(days=1):
            out["parana"].append(f"{e.id} fast {e.date}, parana on {p.date}")
            continue
        sun = a.day(p.date, place, extras=True).extras.visible_sun
        if sun.sunrise is None or sun.sunset is None:
            continue
        if not sun.sunrise <= p.start < p.end <= sun.sunset:
            out["parana"].append(
                f"{e.id} fast {e.date}: parana {p.start:%H:%M}-{p.end:%H:%M}, daylight "
                f"{sun.sunrise:%H:%M}-{sun.sunset:%H:%M}"
            )
        if e.limb is not None and (fault := _outside_dvadashi(e.limb, p, sun.sunrise, days)):
            out["parana"].append(f"{e.id} fast {e.date}: parana {p.start:%H:%M}-{p.end:%H:%M}, {fault}")

    missing = [id_ for id_ in _catalogue_ids() if id_ not in by_id and id_ not in ADHIKA_ONLY]
    if missing:  # a date near 1 January: the year before or after then holds it twice
        catalogue = load_catalogue()
        chosen = Catalogue([catalogue[i] for i in missing])
        counts = [Counter(e.id for e in a.observances(y, place, catalogue=chosen)) for y in (year - 1, year + 1)]
        twice = {id_ for c in counts for id_, n in c.items() if n >= 2}
        out["catalogue"] += [f"{id_} missing" for id_ in missing if id_ not in twice]

    for e in events:
        for kind, number, clock, date in _SUNRISE.findall(e.reasoning):
            day = days.get(dt.date.fromisoformat(date))
            if day is None:
                continue
            limb = day.tithi if kind == "Tithi" else day.nakshatra
            rise = day.sun.sunrise
            said = dt.datetime.combine(day.date, dt.time.fromisoformat(clock), rise.tzinfo) if rise else None
            if limb.number != int(number) or rise is None or abs((rise - said).total_seconds()) > 60:
                held = f"{limb.name} ({limb.number})"
                out["sunrise"].append(
                    f"{e.id}: says {kind} {number} at sunrise {clock} on {date}, but {held} holds at {rise:%H:%M}"
                    if rise
                    else "no sunrise"
                )
    out["kaala"] = kaala_failures(events, days)
    return out


_PRADOSHA = dt.timedelta(hours=2.4)  # six ghatikas
_NISHITA_HALF = dt.timedelta(minutes=24)  # one ghatika
_MINUTE = dt.timedelta(minutes=1)
_DAYTIME_PARTS = {"praatah": (0, 1), "sangava": (1, 2), "madhyahna": (2, 3), "aparahna": (3, 4), "saayaahna": (4, 5)}


def _utc(t: dt.datetime) -> dt.datetime:
    return t.astimezone(dt.timezone.utc)  # one zone's times differ by wall clock across a change of offset


def _kaala_window(kaala: str, day: a.Day, after: a.Day) -> tuple[dt.datetime, dt.datetime] | None:
    rise, set_, next_rise = day.sun.sunrise, day.sun.sunset, after.sun.sunrise
    if rise is None or set_ is None or next_rise is None:
        return None
    rise, set_, next_rise = _utc(rise), _utc(set_), _utc(next_rise)
    fifth = (set_ - rise) / 5
    if kaala in _DAYTIME_PARTS:
        lo, hi = _DAYTIME_PARTS[kaala]
        return rise + lo * fifth, rise + hi * fifth
    if kaala == "poorvahna":
        return rise, rise + (set_ - rise) / 2
    if kaala == "pradosha":
        return set_, set_ + _PRADOSHA
    if kaala == "nishita":
        middle = set_ + (next_rise - set_) / 2
        return middle - _NISHITA_HALF, middle + _NISHITA_HALF
    return rise, set_  # full_day


def _joined_with_previous(
    kaala: str, start: dt.datetime, end: dt.datetime, date: dt.date, days: dict[dt.date, a.Day]
) -> bool:
    """Whether a tithi kept joined with the one before it rightly keeps `date`, whose kaala it
    misses: it holds that day's evening (saayaahna) and ends before the next day's kaala does."""
    day, after, then = (days.get(date + dt.timedelta(days=k)) for k in range(3))
    if day is None or after is None or then is None:
        return False
    evening, nxt = _kaala_window("saayaahna", day, after), _kaala_window(kaala, after, then)
    return evening is not None and nxt is not None and start < evening[1] and end > evening[0] and end < nxt[1]


def _star_yoga(
    star: int, window: tuple[dt.datetime, dt.datetime] | None, rise: dt.datetime, end: dt.datetime, day: a.Day
) -> bool:
    """Whether a tithi with a star's yoga rightly keeps a day whose kaala it misses: it lasts three
    muhurtas after that day's sunrise and the star holds the kaala."""
    if window is None or end < rise + dt.timedelta(minutes=144):
        return False
    return any(n.number == star and _utc(n.start) < window[1] and _utc(n.end) > window[0] for n in day.nakshatras)


def kaala_failures(events: list[a.Event], days: dict[dt.date, a.Day]) -> list[str]:
    """The tithi observances kept on a day that their tithi does not qualify by the entry's rule."""
    catalogue = {e.id: e for e in load_catalogue()}
    out = []
    for e in events:
        entry, limb = catalogue.get(e.id), e.limb
        if entry is None or limb is None or limb.kind != "tithi" or limb.start is None or limb.end is None:
            continue
        if entry.day_offset or entry.weekday_before is not None or limb.number != entry.tithi:
            continue
        if entry.rule not in ("tithi_at_sunrise", "monthly", "tithi_in_solar_month") or entry.month_rule not in (
            None,
            "tithi_at_sunrise",
        ):
            continue
        day, after = days.get(e.date), days.get(e.date + dt.timedelta(days=1))
        if day is None or after is None or day.sun.sunrise is None or after.sun.sunrise is None:
            continue  # a date without a sunrise has no kaala (polar day or night)
        rise, next_rise = _utc(day.sun.sunrise), _utc(after.sun.sunrise)
        start, end = _utc(limb.start), _utc(limb.end)
        span = f"{limb.name} {limb.start:%m-%d %H:%M} to {limb.end:%m-%d %H:%M}"
        priority = entry.priority or "paraviddha"
        if priority in ("vyapti", "kaala_vyapti") and entry.kaala:
            before = days.get(e.date - dt.timedelta(days=1))
            here = _kaala_window(entry.kaala, day, after)
            there = _kaala_window(entry.kaala, before, day) if before and before.sun.sunrise else None
            # How far the tithi reaches into each window (negative: how far it stays off); the
            # engine's sunrises and this day's agree to seconds, so a minute decides.
            reach = [min(end, w[1]) - max(start, w[0]) if w else None for w in (there, here)]
            if "in neither day's kaala" in e.reasoning:
                if any(r is not None and r > _MINUTE for r in reach):
                    out.append(f"{e.id} on {e.date}: says neither day's {entry.kaala}, but {span} touches one")
            elif reach[1] is not None and reach[1] < -_MINUTE and "after Bhadra ends" not in e.reasoning:
                joined = entry.joined_with_previous and _joined_with_previous(entry.kaala, start, end, e.date, days)
                starred = entry.star_yoga is not None and _star_yoga(entry.star_yoga, here, rise, end, day)
                if not (joined or starred):
                    out.append(f"{e.id} on {e.date}: {span} misses its {entry.kaala}")
        elif priority == "paraviddha" and not (start <= rise < end or rise < start < end <= next_rise):
            out.append(f"{e.id} on {e.date}: {span}, neither at sunrise {rise:%H:%M} nor kshaya that day")
    return out


def read_failures() -> tuple[dict[str, str], dict[tuple[str, str, int], str]]:
    """The recorded failures: each invariant's reason, and the failing cases with their detail."""
    reasons: dict[str, str] = {}
    cases: dict[tuple[str, str, int], str] = {}
    if not FAILURES.exists():
        return reasons, cases
    for line in FAILURES.read_text(encoding="utf-8").splitlines():
        m = re.match(r"# reason (\w+): (.*)", line)
        if m:
            reasons[m.group(1)] = m.group(2)
    lines = [x for x in FAILURES.read_text(encoding="utf-8").splitlines() if x and not x.startswith("#")]
    for row in csv.DictReader(lines):
        cases[row["invariant"], row["place"], int(row["year"])] = row["detail"]
    return reasons, cases


def _run(case: tuple[str, int]) -> tuple[str, int, dict[str, list[str]]]:
    return case[0], case[1], violations(*case)


def compute(cases: Iterable[tuple[str, int]], jobs: int = 1) -> list[tuple[str, int, dict[str, list[str]]]]:
    cases = list(cases)
    if jobs <= 1:
        return [_run(c) for c in cases]
    import multiprocessing

    with multiprocessing.get_context("spawn").Pool(jobs) as pool:
        return pool.map(_run, cases, chunksize=4)


def write_failures(results: list[tuple[str, int, dict[str, list[str]]]]) -> None:
    reasons, _ = read_failures()
    rows = sorted(
        (inv, name, year, found[inv][0][:110] + (f" (+{len(found[inv]) - 1} more)" if len(found[inv]) > 1 else ""))
        for name, year, found in results
        for inv in INVARIANTS
        if found[inv]
    )
    with FAILURES.open("w", encoding="utf-8", newline="") as out:
        out.write(
            "# The (invariant, place, year) cases that fail today, from a run of\n"
            "# `python tests/python/invariants.py --years 1900-2100 --jobs 4 --write`; the test\n"
            "# marks them strict expected failures, so a fixed rule flags each case to remove.\n"
        )
        for inv in INVARIANTS:
            if any(r[0] == inv for r in rows):
                out.write(f"# reason {inv}: {reasons.get(inv, 'reason not yet stated')}\n")
        w = csv.writer(out, lineterminator="\n")
        w.writerow(["invariant", "place", "year", "detail"])
        w.writerows(rows)


def main(argv: list[str]) -> int:
    years = range(FIRST, LAST + 1)
    if "--years" in argv:
        first, _, last = argv[argv.index("--years") + 1].partition("-")
        years = range(int(first), int(last or first) + 1)
    jobs = int(argv[argv.index("--jobs") + 1]) if "--jobs" in argv else 1
    cases = [(name, y) for name in PLACES for y in years] if "--sample" not in argv else SAMPLE
    results = compute(cases, jobs)
    if "--write" in argv:
        write_failures(results)
    for inv in INVARIANTS:
        failing = [(n, y) for n, y, found in results if found[inv]]
        print(f"{inv}: {len(failing)} of {len(results)} place-years fail")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
