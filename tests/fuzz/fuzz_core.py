"""Coverage-guided fuzzing of every almarind._core function, the typed API, the zones, user
catalogues and the terminal, with hostile values and definitions.

    python tests/fuzz/fuzz_core.py [libFuzzer flags] [corpus directories]   (under atheris)
    python tests/fuzz/fuzz_core.py --replay FILE_OR_DIR...                    (no atheris needed)
    python tests/fuzz/fuzz_core.py --write-regressions DIR

Each input is read as a choice of target followed by its arguments, every argument drawn by a
mode byte from hostile pools (NaN, infinities, huge and subnormal doubles, 32- and 64-bit edges,
objects of the wrong type, definitions with fields of any kind). A call may raise only the
argument errors a careless caller earns (TypeError, ValueError, OverflowError; KeyError and
PanicException only for a definition dictionary, as the definitions' contract has them), and what
it returns must be true (tests/fuzz/checks.py: dates exist, lists in order, spans forwards, limb
numbers in range, days contiguous). Anything else, or a dying interpreter, is a finding.

Under ``make fuzz`` the extension is built with coverage instrumentation (clang's
``-fsanitize=fuzzer-no-link``), so that libFuzzer steers by the engine's own branches.
"""

import math
import os
import struct
import sys

from checks import check_core
from package_inputs import _WORDS, ZONES, catalogue_text, terminal_words, typed_place
from package_targets import PACKAGE_TARGETS
from pools import AYANAMSAS, DEF_INT_FIELDS, LABELS, RULES, SOLAR_CALENDARS, SPECIAL_FLOATS, SPECIAL_INTS, WRONG_KINDS

import almarind._core as core

ALLOWED = (TypeError, ValueError, OverflowError)
# The functions that read definition dictionaries: a missing key is a KeyError carrying it, a
# definition the engine cannot apply (a month beyond 1..12) a PanicException naming it.
DEFINITION_TAKERS = {"py_compute_festivals", "py_compute_ekadashis", "festivals", "ekadashis", "day_columns"}
DEFINITION_ERRORS = ALLOWED + (KeyError, core.PanicException)


class Reader:
    """Values drawn from the input's bytes; an exhausted input reads as zeros."""

    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        chunk = self.data[self.pos : self.pos + n]
        self.pos += n
        return chunk + bytes(n - len(chunk))

    def byte(self):
        return self.take(1)[0]

    def pick(self, items):
        return items[self.byte() % len(items)]

    def raw_f64(self):
        return struct.unpack("<d", self.take(8))[0]

    def raw_i64(self):
        return struct.unpack("<q", self.take(8))[0]

    def f64(self, ordinary):
        mode = self.byte() % 8
        if mode == 0:
            return self.raw_f64()
        if mode == 1:
            return self.pick(SPECIAL_FLOATS)
        if mode == 2:
            return self.pick(WRONG_KINDS + SPECIAL_INTS)
        if mode == 7:
            return ordinary
        return ordinary + struct.unpack("<h", self.take(2))[0] / 64.0

    def integer(self, ordinary, spread):
        mode = self.byte() % 8
        if mode == 0:
            return self.raw_i64()
        if mode == 1:
            return self.pick(SPECIAL_INTS)
        if mode == 2:
            return self.pick(WRONG_KINDS)
        if mode == 7:
            return ordinary
        return ordinary + self.byte() % (2 * spread + 1) - spread

    def year(self):
        return self.integer(2025, 120)

    def month(self):
        return self.integer(6, 7)

    def day(self):
        return self.integer(15, 17)

    def count(self):
        # Small counts (each one costs real work) or huge ones, which must fail fast.
        n = self.integer(8, 8)
        if type(n) is int and 40 < n < 10**7:
            n %= 40
        return n

    def place(self):
        return [self.f64(28.6), self.f64(77.2), self.f64(200.0), self.integer(19800, 40000)]

    def text(self):
        mode = self.byte() % 4
        if mode == 0:
            return self.take(self.byte() % 12).decode("latin-1")
        if mode == 1:
            return self.pick(WRONG_KINDS)
        return self.pick(RULES + sum(LABELS.values(), []))

    def festival_def(self):
        d = {"id": "f", "name": "F", "rule": self.pick(RULES)}
        for key in DEF_INT_FIELDS:
            if self.byte() % 3:
                d[key] = self.integer(6, 7)
        for key, labels in LABELS.items():
            if self.byte() % 4 == 0:
                d[key] = self.pick(labels + WRONG_KINDS)
        if self.byte() % 8 == 0:
            del d[self.pick(["id", "name", "rule"])]
        return d if self.byte() % 16 else self.pick(WRONG_KINDS)

    def ekadashi_def(self):
        d = {"month": self.integer(6, 7), "shukla_name": "a", "krishna_name": "b"}
        if self.byte() % 8 == 0:
            d[self.pick(list(d))] = self.pick(WRONG_KINDS)
        return d if self.byte() % 16 else self.pick(WRONG_KINDS)

    def zone_table(self):
        """A zone table: a few (utc_jd, offset_seconds) pairs, usually increasing, any of them
        hostile; now and then not a list of pairs at all."""
        mode = self.byte() % 8
        if mode == 0:
            return self.pick(WRONG_KINDS + SPECIAL_INTS)
        jd = 2460000.5
        table = []
        for _ in range(self.byte() % 4):
            jd += self.byte() / 2.0
            pair = [self.f64(jd), self.integer(-18000, 70000)]
            table.append(pair if self.byte() % 8 else self.pick(WRONG_KINDS))
        table = [tuple(p) if isinstance(p, list) and self.byte() % 2 else p for p in table]
        return table if mode != 1 else tuple(table)

    def zoned_place(self):
        return [*self.place()[:3], self.zone_table()]

    def ayanamsa(self):
        return self.pick(AYANAMSAS) if self.byte() % 4 else self.text()

    def defs(self, one):
        n = self.byte() % 4
        items = [one() for _ in range(n)]
        return items if self.byte() % 16 else tuple(items)


def calls(r):
    """The functions and a way to draw each one's arguments."""

    def jd():
        return r.f64(2460000.5)

    return [
        ("py_init", lambda: [r.text()] if r.byte() % 2 else []),
        ("py_close", lambda: []),
        (
            "py_datetime_to_jd",
            lambda: [r.year(), r.month(), r.day(), r.integer(12, 13), r.integer(30, 31), r.f64(30.0)],
        ),
        ("py_jd_to_datetime", lambda: [jd()]),
        ("py_tropical_longitude", lambda: [jd(), r.integer(3, 12)]),
        ("py_sidereal_longitude", lambda: [jd(), r.integer(3, 12)]),
        ("py_ayanamsa", lambda: [jd()]),
        ("py_planet_speed", lambda: [jd(), r.integer(3, 12)]),
        ("py_sunrise_jd", lambda: [jd(), *r.place()[:3]]),
        ("py_sunset_jd", lambda: [jd(), *r.place()[:3]]),
        ("py_compute_sun_data", lambda: [r.year(), r.month(), r.day(), *r.place()]),
        ("py_compute_almarind", lambda: [r.year(), r.month(), r.day(), *r.place(), r.integer(3, 4)]),
        ("py_compute_muhurat", lambda: [r.integer(3, 4), jd(), r.f64(12.0)]),
        ("py_compute_choghadiya", lambda: [r.integer(3, 4), jd(), jd(), r.f64(12.0)]),
        ("py_compute_sankrantis", lambda: [r.year()]),
        ("py_compute_lunar_months", lambda: [r.year(), r.text()] if r.byte() % 2 else [r.year()]),
        ("py_compute_festivals", lambda: [r.defs(r.festival_def), r.year(), *r.place(), r.text()]),
        ("py_compute_ekadashis", lambda: [r.defs(r.ekadashi_def), r.year(), *r.place()]),
        ("py_compute_vrat_dates", lambda: [r.year(), *r.place()]),
        ("py_compute_batch_year", lambda: [r.year(), *r.place()]),
        ("py_compute_batch_range", lambda: batch_range(r)),
        ("py_era_year", lambda: [r.year(), r.integer(57, 100), r.pick([True, False, 0, 1, None, "x"])]),
        ("py_jovian_cycle_index", lambda: [r.year(), r.integer(1987, 100)]),
        ("py_compute_shraddha", lambda: [r.year(), r.month(), r.day(), r.year(), *r.place()]),
        (
            "py_compute_shraddha_timeline",
            lambda: [r.year(), r.month(), r.day(), *r.place(), r.count(), r.count(), r.count()],
        ),
        # The same computations under a zone table (after the others: the corpus keeps its indices).
        ("festivals", lambda: [r.defs(r.festival_def), r.year(), *r.zoned_place(), r.text()]),
        ("ekadashis", lambda: [r.defs(r.ekadashi_def), r.year(), *r.zoned_place()]),
        ("vrats", lambda: [r.year(), *r.zoned_place()]),
        ("shraddha", lambda: [r.year(), r.month(), r.day(), r.year(), *r.zoned_place()]),
        (
            "shraddha_timeline",
            lambda: [r.year(), r.month(), r.day(), *r.zoned_place(), r.count(), r.count(), r.count()],
        ),
        ("sun_data", lambda: [r.year(), r.month(), r.day(), *r.zoned_place()]),
        # Whole days (with their extras and ayanamsa) and table columns (after the others, as above).
        ("days", lambda: [*batch_range(r)[:6], *r.zoned_place(), r.pick([True, False, 0, None, "x"]), r.ayanamsa()]),
        (
            "day_columns",
            lambda: [
                *r.place()[:3],
                r.integer(739000, 400),
                r.count(),
                r.zone_table(),
                r.integer(15, 16),
                observance_queries(r),
            ],
        ),
        # The published day tables and the day extras (after the others, as above).
        ("day_windows", lambda: [r.integer(3, 4), jd(), r.f64(12.0)]),
        ("choghadiya", lambda: [r.integer(3, 4), jd(), jd(), r.f64(12.0)]),
        (
            "moon_day",
            lambda: [r.year(), r.month(), r.day(), *r.place(), r.ayanamsa(), r.pick(["visible", "centre", "x"])],
        ),
        ("sun_sign", lambda: [r.year(), r.month(), r.day(), *r.place(), r.ayanamsa()]),
        ("samvat", lambda: [r.year(), r.month(), r.day(), *r.place(), r.ayanamsa()]),
        ("solar_date", lambda: [r.pick(SOLAR_CALENDARS), r.year(), r.month(), r.day(), *r.place(), r.ayanamsa()]),
        ("day_periods", lambda: [r.year(), r.month(), r.day(), *r.place(), r.ayanamsa()]),
        ("eclipses", lambda: [r.year(), *r.place()[:3]]),
        ("day_extras", lambda: [*batch_range(r), r.ayanamsa()]),
        # The ekadashi fasts and their parana windows (after the others, as above).
        (
            "parana",
            lambda: [
                r.year(),
                r.month(),
                r.day(),
                r.pick([11, 26, 12, 0, -1, "x"]),
                r.pick([True, False, 0, None]),
                *r.zoned_place(),
            ],
        ),
        ("ekadashi_fasts", lambda: [r.year(), r.month(), r.day(), r.pick([11, 26, 10, 0, 2**40]), *r.zoned_place()]),
        # The package beyond the native module (after the others, as above).
        (
            "typed_days",
            lambda: [typed_place(r), r.year(), r.month(), r.day(), r.byte() % 40, r.byte() % 4 == 0, r.ayanamsa()],
        ),
        ("zone_table", lambda: [jd(), r.f64(20.0), r.pick(ZONES + WRONG_KINDS)]),
        ("catalogue", lambda: [catalogue_text(r)]),
        ("terminal", lambda: terminal_words(r)),
        ("_shraddha_anniversaries", lambda: [r.year(), r.month(), r.day(), r.year(), *r.zoned_place()]),
    ]


def observance_queries(r):
    """None, or a few (year, festival_defs, ekadashi_defs) queries, any part of them hostile."""
    mode = r.byte() % 8
    if mode == 0:
        return None
    if mode == 1:
        return r.pick(WRONG_KINDS)
    queries = [(r.year(), r.defs(r.festival_def), r.defs(r.ekadashi_def)) for _ in range(r.byte() % 3)]
    return [q if r.byte() % 8 else q[:2] for q in queries]


def batch_range(r):
    start = [r.year(), r.month(), r.day()]
    # An end within a few weeks of an ordinary start, or anything at all.
    if r.byte() % 4 and all(type(v) is int and abs(v) < 10**6 for v in start):
        end = [start[0], start[1], start[2] + r.byte() % 40]
    else:
        end = [r.year(), r.month(), r.day()]
    return [*start, *end, *r.place()]


def long_batch(args):
    """A batch of more than about two months of days that the engine would compute: long work,
    no finding."""
    fields = args[0:6]
    if not all(isinstance(v, int) and -(2**31) <= v < 2**32 for v in fields):
        return False  # refused at once
    (sy, sm, sd), (ey, em, ed) = fields[0:3], fields[3:6]
    return (ey - sy) * 372 + (em - sm) * 31 + (ed - sd) > 70


def draw_call(data):
    r = Reader(data)
    table = calls(r)
    name, draw = table[r.byte() % len(table)]
    return name, draw()


def test_one_input(data):
    name, args = draw_call(data)
    if name in PACKAGE_TARGETS:
        PACKAGE_TARGETS[name](args)
        return
    if name in ("py_compute_batch_range", "days", "day_extras") and long_batch(args):
        return
    try:
        result = getattr(core, name)(*args)
    except DEFINITION_ERRORS if name in DEFINITION_TAKERS else ALLOWED:
        return
    check_core(name, args, result)


def encode(name, choices):
    """The input bytes that make test_one_input call `name` with the given draws (for regressions)."""
    names = [n for n, _ in calls(Reader(b""))]
    return bytes([names.index(name)]) + b"".join(choices)


def f64_raw(v):
    return b"\x00" + struct.pack("<d", v)


def special(v):
    return b"\x01" + bytes([SPECIAL_FLOATS.index(v) if isinstance(v, float) else SPECIAL_INTS.index(v)])


ORD = ORD_INT = b"\x07"  # the ordinary value of a draw, exactly

# The inputs that found faults once: each must now end in an error or a result.
REGRESSIONS = {
    "huge_jd_tropical": encode("py_tropical_longitude", [f64_raw(1e102), ORD_INT]),
    "nan_jd_rahu": encode("py_tropical_longitude", [f64_raw(math.nan), b"\x03" + bytes([10 - 3 + 12])]),
    "huge_jd_sunrise": encode("py_sunrise_jd", [f64_raw(1e104), ORD, ORD, ORD]),
    "nan_latitude_sun_data": encode(
        "py_compute_sun_data", [ORD_INT, ORD_INT, ORD_INT, f64_raw(math.nan), ORD, ORD, ORD_INT]
    ),
    "nan_longitude_festivals": encode(
        "py_compute_festivals", [b"\x00\x01", ORD_INT, ORD, f64_raw(math.nan), ORD, ORD_INT, b"\x02"]
    ),
    "jd_to_datetime_nan": encode("py_jd_to_datetime", [f64_raw(math.nan)]),
    "jd_to_datetime_1e12": encode("py_jd_to_datetime", [special(1e12)]),
    "batch_range_day_u32_max": encode(
        "py_compute_batch_range",
        [ORD_INT, ORD_INT, special(2**32 - 1), b"\x00", ORD_INT, ORD_INT, ORD_INT, ORD, ORD, ORD, ORD_INT],
    ),
    "year_5000_almarind": encode(
        "py_compute_almarind", [special(5000), ORD_INT, ORD_INT, ORD, ORD, ORD, ORD_INT, ORD_INT]
    ),
    "year_1049_sankrantis": encode("py_compute_sankrantis", [special(1049)]),
    "timeline_far_future": encode(
        "py_compute_shraddha_timeline",
        [ORD_INT, ORD_INT, ORD_INT, ORD, ORD, ORD, ORD_INT, ORD_INT, ORD_INT, special(5000)],
    ),
    # 30 February, read as 2 March; month 13, read as the next January; weekday 13, vara 13.
    "batch_range_30_february": encode(
        "py_compute_batch_range", [ORD_INT, b"\x03\x03", b"\x03\x20", b"\x01\x00", ORD, ORD, ORD, ORD_INT]
    ),
    "almarind_month_13": encode(
        "py_compute_almarind", [ORD_INT, b"\x03\x0e", b"\x03\x07", ORD, ORD, ORD, ORD_INT, ORD_INT]
    ),
    "almarind_weekday_13": encode(
        "py_compute_almarind", [ORD_INT, ORD_INT, ORD_INT, ORD, ORD, ORD, ORD_INT, special(13)]
    ),
    # A count that reserved 16 GiB before its range check (MemoryError).
    "timeline_count_2_31": encode(
        "py_compute_shraddha_timeline",
        [ORD_INT, ORD_INT, ORD_INT, ORD, ORD, ORD, ORD_INT, special(2**31 - 1), ORD_INT, ORD_INT],
    ),
    # A user catalogue's regions holding a table (TypeError), arrays nested 3,000 deep (RecursionError).
    "catalogue_region_table": encode("catalogue", [b"\x01\x01", b"\x03" * 8, b"\x01\x07", b"\x03" * 4, b"\x01"]),
    "catalogue_deep_arrays": encode("catalogue", [b"\x01\x01", b"\x03" * 8, b"\x01\x0e", b"\x03" * 4, b"\x01"]),
    # month 0000-01: a traceback, not one line.
    "terminal_month_0000": encode("terminal", [b"\x01\x01\x01", bytes([_WORDS.index("0000-01")])]),
}


def replay(paths):
    files = []
    for p in paths:
        if os.path.isdir(p):
            files += sorted(os.path.join(p, f) for f in os.listdir(p))
        elif os.path.exists(p):
            files.append(p)
    for f in files:
        with open(f, "rb") as fh:
            test_one_input(fh.read())
    print(f"replayed {len(files)} inputs")


def main(argv):
    if argv[1:2] == ["--replay"]:
        return replay(argv[2:])
    if argv[1:2] == ["--write-regressions"]:
        os.makedirs(argv[2], exist_ok=True)
        for name, data in REGRESSIONS.items():
            with open(os.path.join(argv[2], name), "wb") as fh:
                fh.write(data)
        return None
    import atheris

    atheris.instrument_all()  # the harness's and the package's Python branches
    atheris.Setup(argv, test_one_input)
    atheris.Fuzz()


if __name__ == "__main__":
    main(sys.argv)
