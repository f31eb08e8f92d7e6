"""What every result of the fuzzed calls must satisfy, whatever the input: a call that returns
returns something true. Each check raises AssertionError naming what is wrong."""

import datetime as dt
import math
import re

# The numbers the almanac shows, by the key of the record that holds them.
NUMBER_RANGES = {"tithi": (1, 30), "nakshatra": (1, 27), "yoga": (1, 27), "karana": (1, 11), "vara": (0, 6)}
_TWO_SECONDS = dt.timedelta(seconds=2)
_ISO_DATE = re.compile(r"(-?\d{4,})-(\d{2})-(\d{2})")


def is_leap(year):
    return year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)


def date_exists(year, month, day):
    if not 1 <= month <= 12:
        return False
    days = (31, 29 if is_leap(year) else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)[month - 1]
    return 1 <= day <= days


def walk(value, where="result", forwards=True):
    """Every record of a result: dates exist, spans do not run backwards (``forwards``), limb
    numbers in range."""
    if isinstance(value, dict):
        ymd = [value.get(k) for k in ("year", "month", "day")]
        if all(type(v) is int for v in ymd):
            assert date_exists(*ymd), f"{where}: the date {ymd} does not exist"
        start, end = value.get("start_jd"), value.get("end_jd")
        if forwards and isinstance(start, float) and isinstance(end, float) and start and end:
            assert math.isnan(start) or math.isnan(end) or start <= end, f"{where}: span {start} > {end}"
        for key, (low, high) in NUMBER_RANGES.items():
            sub = value.get(key)
            if isinstance(sub, dict) and type(sub.get("number")) is int:
                assert low <= sub["number"] <= high, f"{where}.{key}: number {sub['number']}"
        for key, v in value.items():
            if isinstance(v, str) and key.endswith("date"):
                m = _ISO_DATE.fullmatch(v)
                if m:
                    assert date_exists(*map(int, m.groups())), f"{where}.{key}: {v} does not exist"
            walk(v, f"{where}.{key}", forwards)
    elif isinstance(value, (list, tuple)):
        for i, v in enumerate(value):
            walk(v, f"{where}[{i}]", forwards)


def consecutive_dates(days, first=None):
    """Records with year, month, day: one per date, in order, from ``first`` (y, m, d) on."""
    previous = None
    for i, d in enumerate(days):
        ymd = (d["year"], d["month"], d["day"])
        if previous is None:
            assert first is None or ymd == tuple(first), f"[0] is {ymd}, asked from {first}"
        else:
            y, m, day = previous
            following = (y, m, day + 1) if date_exists(y, m, day + 1) else (y, m + 1, 1) if m < 12 else (y + 1, 1, 1)
            assert ymd == following, f"[{i}] is {ymd} after {previous}"
        previous = ymd


def contiguous(spans, what, tolerance=0.0):
    """Spans each starting where the one before ends (within ``tolerance`` days), in time order."""
    for a, b in zip(spans, spans[1:]):
        end, start = a["end_jd"], b["start_jd"]
        assert end == start or abs(end - start) <= tolerance or not math.isfinite(end - start), (
            f"{what}: a gap or overlap at {end} / {start}"
        )


# The functions that divide a day the caller gives (sunrise, sunset, length): their spans follow
# whatever they are given, a day of negative length too.
ARITHMETIC = {"py_compute_muhurat", "day_windows", "py_compute_choghadiya", "choghadiya"}


# Where each function that computes a civil date takes it (year, month, day from that position).
DATE_ARGS = {
    "py_compute_sun_data": (0,),
    "sun_data": (0,),
    "py_compute_almarind": (0,),
    "py_compute_batch_range": (0, 3),
    "days": (0, 3),
    "day_extras": (0, 3),
    "py_compute_shraddha": (0,),
    "shraddha": (0,),
    "_shraddha_anniversaries": (0,),
    "py_compute_shraddha_timeline": (0,),
    "shraddha_timeline": (0,),
    "moon_day": (0,),
    "sun_sign": (0,),
    "samvat": (0,),
    "day_periods": (0,),
    "solar_date": (1,),
}


def check_core(name, args, result):
    """The invariants of one almarind._core result."""
    for at in DATE_ARGS.get(name, ()):
        ymd = args[at : at + 3]
        if all(type(v) is int for v in ymd):
            assert date_exists(*ymd), f"{name}: a result for the date {ymd}, which does not exist"
    walk(result, name, forwards=name not in ARITHMETIC)
    if name in ("py_compute_batch_range", "day_extras"):
        consecutive_dates(result, args[0:3])
    elif name == "days":
        consecutive_dates(result, args[0:3])
        for d in result:
            for kind, spans in d["spans"].items():
                contiguous(spans, f"days {kind}", 2 / 86400)  # two searches, each to a second
    elif name == "py_compute_batch_year":
        consecutive_dates(result, (args[0], 1, 1))
        assert len(result) == (366 if is_leap(args[0]) else 365), len(result)
    elif name == "py_compute_sankrantis":
        jds = [s["jd"] for s in result]
        assert jds == sorted(jds), "sankrantis out of order"
    elif name == "py_compute_lunar_months":
        contiguous(result, "lunar months")
    elif name in ("py_compute_choghadiya", "choghadiya"):
        assert len(result) == 16
        contiguous(result[:8], "day choghadiya")
        contiguous(result[8:], "night choghadiya")
    elif name == "py_compute_almarind":
        assert result["vara"]["number"] == args[7]


def check_days(days, start, end, place):
    """Typed days: one per date (but for the dates the place's clocks jumped over), in the place's
    zone, each limb's spans contiguous from the limb at sunrise, the sunrise within its tithi."""
    from almarind.place import zones

    skipped = set(zones.skipped_dates(zones.transitions_for_dates(start, end, place.zone)))
    assert [d.date for d in days] == [
        start + dt.timedelta(i) for i in range((end - start).days + 1) if start + dt.timedelta(i) not in skipped
    ]
    for d in days:
        assert d.place == place
        for spans in (d.tithis, d.nakshatras, d.yogas, d.karanas):
            assert spans, f"{d.date}: a limb without a span"
            # A limb's end and the next one's start come from two searches, each to a second.
            for a, b in zip(spans, spans[1:]):
                assert abs(a.end - b.start) <= _TWO_SECONDS, (
                    f"{d.date}: {a.name} ends {a.end}, {b.name} starts {b.start}"
                )
            for s in spans:
                assert s.start <= s.end and s.start.tzinfo is not None
        rise = d.sun.sunrise
        if rise is not None:
            assert d.tithi.start <= rise <= d.tithi.end, f"{d.date}: sunrise outside its tithi"
            assert rise.utcoffset() == rise.astimezone(place.zone).utcoffset()
        for w in d.windows:
            assert w.start <= w.end, f"{d.date}: window {w.name} runs backwards"
