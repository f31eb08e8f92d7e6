"""The module on many threads at once, and Ctrl-C during a long call.

Each thread has its own ephemeris session (Lahiri, started on its first call); the engine runs
without the interpreter lock; SIGINT cancels a long call with KeyboardInterrupt and nothing partial.
Under a free-threaded interpreter (`make test-free-threaded`) the module runs without any lock at
all: the same tests then race the boundary's reading of callers' objects and its one-time state.
"""

import datetime as dt
import json
import os
import random
import subprocess
import sys
import sysconfig
import textwrap
import threading

import pytest

import almarind
import almarind._core as core
from almarind.place.zones import transitions_for_dates
from conftest import NEW_DELHI, NEW_YORK, REYKJAVIK, SYDNEY

JD = 2460000.5
LAHIRI_AT_JD = 24.1805  # the library's default mode gives 25.06 here

FESTIVALS = [
    dict(id="diwali", name="Diwali", rule="tithi_at_sunrise", lunar_month=7, tithi=30, priority="earlier"),
    dict(
        id="shivaratri",
        name="Shivaratri",
        rule="tithi_at_sunrise",
        lunar_month=11,
        tithi=29,
        priority="vyapti",
        kaala="nishita",
    ),
    dict(id="makar", name="Makar Sankranti", rule="sankranti", sankranti_index=0),
]
EKADASHIS = [dict(month=m, shukla_name=f"S{m}", krishna_name=f"K{m}") for m in (1, 7)]


def calls():
    """(function name, arguments): every function of the module over a mix of places and years."""
    out = [
        ("py_datetime_to_jd", (2025, 3, 14, 6, 30, 15.5)),
        ("py_jd_to_datetime", (JD + 0.123,)),
        ("py_ayanamsa", (JD,)),
        ("py_era_year", (2025, 57, True)),
        ("py_jovian_cycle_index", (2025, 1987)),
        ("py_compute_sankrantis", (1999,)),
        ("py_compute_lunar_months", (2012, "purnimant")),
        ("py_compute_lunar_months", (2031,)),
        ("py_compute_shraddha", (1987, 4, 2, 2026, *NEW_DELHI)),
        ("py_compute_shraddha_timeline", (2020, 11, 5, *SYDNEY, 6, 3, 2)),
    ]
    for planet in (core.PLANET_SUN, core.PLANET_MOON, core.PLANET_MARS, core.PLANET_KETU):
        for name in ("py_tropical_longitude", "py_sidereal_longitude", "py_planet_speed"):
            out.append((name, (JD + planet, planet)))
    for place, year in ((NEW_DELHI, 2025), (REYKJAVIK, 2003), (NEW_YORK, 2040)):
        lat, lng, alt, offset = place
        out += [
            ("py_sunrise_jd", (JD + 0.25, lat, lng, alt)),
            ("py_sunset_jd", (JD + 0.75, lat, lng, alt)),
            ("py_compute_sun_data", (year, 6, 21, lat, lng, alt, offset)),
            ("py_compute_almarind", (year, 2, 9, lat, lng, alt, offset, 3)),
            ("py_compute_muhurat", (3, JD + 0.05, 11.5)),
            ("py_compute_choghadiya", (5, JD + 0.05, JD + 0.55, 12.0)),
            ("py_compute_festivals", (FESTIVALS, year, *place)),
            ("py_compute_ekadashis", (EKADASHIS, year, *place)),
            ("py_compute_vrat_dates", (year, *place)),
            ("py_compute_batch_range", (year, 2, 20, year, 3, 10, lat, lng, alt, offset)),
        ]
    out.append(("py_compute_batch_year", (2024, *NEW_DELHI)))
    # The same computations under New York's zone table, its changes included.
    place = NEW_YORK[:3]
    zone = transitions_for_dates(dt.date(2039, 1, 1), dt.date(2042, 12, 31), "America/New_York")
    out += [
        ("festivals", (FESTIVALS, 2040, *place, zone)),
        ("ekadashis", (EKADASHIS, 2040, *place, zone)),
        ("vrats", (2040, *place, zone)),
        ("shraddha", (2030, 11, 4, 2040, *place, zone)),
        ("shraddha_timeline", (2039, 10, 1, *place, zone, 3, 2, 2)),
        ("sun_data", (2040, 3, 11, *place, zone)),
        ("days", (2040, 3, 1, 2040, 3, 20, *place, zone, True)),
    ]
    # Moonrise and moonset set the library's observer before each topocentric position.
    for place, year in ((NEW_DELHI, 2025), (REYKJAVIK, 2003), (SYDNEY, 2040)):
        out.append(("moon_day", (year, 1, 20, *place)))
    return out


def run(call):
    name, args = call
    return repr(getattr(core, name)(*args))  # repr: floats compared to the last bit


def test_the_calls_cover_every_function():
    names = {name for name, _ in calls()} | {"py_init", "py_close"}
    zoned = {"festivals", "ekadashis", "vrats", "shraddha", "shraddha_timeline", "sun_data"}
    assert names == {n for n in core.__all__ if n.startswith("py_")} | zoned | {"days", "moon_day"}


def test_eight_threads_match_the_main_thread_including_after_a_close():
    work = calls()
    expected = {i: run(c) for i, c in enumerate(work)}
    barrier = threading.Barrier(8)
    results, errors = [{} for _ in range(8)], []

    def worker(k):
        try:
            order = list(range(len(work)))
            random.Random(k).shuffle(order)
            if k % 3 == 1:
                core.py_init()
            barrier.wait()
            for step, i in enumerate(order):
                if k == 2 and step == len(order) // 2:
                    core.py_close()  # this thread's session only; the next call starts it again
                results[k][i] = run(work[i])
        except BaseException as e:  # noqa: BLE001 - reported below
            errors.append(e)

    threads = [threading.Thread(target=worker, args=(k,)) for k in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []
    for k in range(8):
        wrong = [work[i][0] for i in expected if results[k][i] != expected[i]]
        assert wrong == [], f"thread {k}"
    assert {i: run(c) for i, c in enumerate(work)} == expected  # the main thread is untouched


@pytest.mark.parametrize(
    "first",
    [
        pytest.param(lambda: None, id="no-init"),
        pytest.param(lambda: core.py_init(), id="init-without-path"),
        pytest.param(lambda: core.py_init("/nonexistent/ephe"), id="init-with-path"),
        pytest.param(lambda: core.py_close(), id="close-first"),
    ],
)
def test_a_later_thread_gets_lahiri(first):
    main = [
        core.py_ayanamsa(JD),
        core.py_sidereal_longitude(JD, core.PLANET_MOON),
        core.py_compute_almarind(2025, 1, 14, *NEW_DELHI, 2)["nakshatra"],
    ]
    got = []

    def worker():
        first()
        got.extend(
            [
                core.py_ayanamsa(JD),
                core.py_sidereal_longitude(JD, core.PLANET_MOON),
                core.py_compute_almarind(2025, 1, 14, *NEW_DELHI, 2)["nakshatra"],
            ]
        )

    t = threading.Thread(target=worker)
    t.start()
    t.join()
    assert got == main
    assert got[0] == pytest.approx(LAHIRI_AT_JD, abs=1e-4)


# Runs in a fresh interpreter: SIGINT 0.2 s into each long call, which must end with
# KeyboardInterrupt at once; then the process computes on and gets the same results as before.
# A SIGINT handler that does not raise (even one that calls the module) leaves a call whole.
SCRIPT = textwrap.dedent("""
    import json, os, signal, sys, threading, time
    # Ctrl-C's handler, whatever the parent left: a job started in the background by a shell
    # without job control inherits SIGINT ignored, and Python then installs no handler.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    import almarind._core as core
    P = (28.6139, 77.209, 216.0, 19800)
    LONG = {
        "batch_range_century": lambda: core.py_compute_batch_range(1900, 1, 1, 1999, 12, 31, *P),
        "shraddha_timeline": lambda: core.py_compute_shraddha_timeline(2000, 1, 1, *P, 2500, 200, 200),
    }
    def reference():
        return repr([core.py_compute_batch_year(2025, *P), core.py_ayanamsa(2460000.5)])
    before = reference()
    sent = []
    def interrupt_later():
        time.sleep(0.2)
        sent.append(time.perf_counter())
        os.kill(os.getpid(), signal.SIGINT)
    out = {}
    for name, call in LONG.items():
        threading.Thread(target=interrupt_later).start()
        try:
            call()
            out[name] = "completed"
        except KeyboardInterrupt:
            out[name] = time.perf_counter() - sent[-1]
    out["same_after"] = reference() == before
    caught = []
    def handler(*args):  # computes, and even closes the session of the thread it interrupts
        caught.append(core.py_ayanamsa(2460000.5))
        core.py_close()
    signal.signal(signal.SIGINT, handler)
    threading.Thread(target=interrupt_later).start()
    whole = repr(core.py_compute_batch_range(2020, 1, 1, 2027, 12, 31, *P))
    signal.signal(signal.SIGINT, signal.default_int_handler)
    out["handled_whole"] = (caught == [core.py_ayanamsa(2460000.5)],
                            whole == repr(core.py_compute_batch_range(2020, 1, 1, 2027, 12, 31, *P)))
    print(json.dumps(out))
""")


def test_sigint_during_a_long_call_raises_keyboard_interrupt_promptly():
    proc = subprocess.run([sys.executable, "-c", SCRIPT], capture_output=True, text=True, timeout=120)
    assert proc.returncode == 0, proc.stderr
    out = json.loads(proc.stdout)
    for name in ("batch_range_century", "shraddha_timeline"):
        assert out[name] != "completed", name
        assert out[name] < 0.5, name  # seconds from SIGINT to KeyboardInterrupt
    assert out["same_after"]
    assert out["handled_whole"] == [True, True]


FREE_THREADED = bool(sysconfig.get_config_var("Py_GIL_DISABLED"))
HOUSTON = almarind.Place(29.76, -95.37, 13.0, "America/Chicago", "Houston")


def on_threads(count, work):
    """work(k) on `count` threads started together; what each returned, the first error raised."""
    barrier = threading.Barrier(count)
    out, errors = [None] * count, []

    def worker(k):
        try:
            barrier.wait()
            out[k] = work(k)
        except BaseException as e:  # noqa: BLE001 - reported below
            errors.append(e)

    threads = [threading.Thread(target=worker, args=(k,)) for k in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if errors:
        raise errors[0]
    return out


def typed_calls():
    """(label, call): the package's typed work, each answer as JSON text (floats to the last bit)."""
    d = dt.date
    return [
        ("days", lambda: json.dumps([x.to_dict() for x in almarind.days(d(2024, 3, 1), d(2024, 3, 20), HOUSTON)])),
        ("day+extras", lambda: json.dumps(almarind.day(d(2025, 11, 2), HOUSTON, extras=True).to_dict())),
        ("day-delhi", lambda: json.dumps(almarind.day(d(2031, 6, 21), almarind.NEW_DELHI).to_dict())),
        ("observances", lambda: repr(almarind.observances(2026, almarind.NEW_DELHI))),
        (
            "table",
            lambda: json.dumps(
                almarind.table([HOUSTON, almarind.NEW_DELHI], d(2024, 10, 20), d(2024, 11, 10), threads=1).to_pylist(),
                default=str,
            ),
        ),
    ]


def typed_work_on_threads(count):
    """Whether each of `count` threads, started together, gets the serial run's answers: each runs
    every typed call twice in its own order, then the main thread runs them once."""
    work = typed_calls()

    def each(k):
        order = [i for i in range(len(work))] * 2
        random.Random(k).shuffle(order)
        return [(i, work[i][1]()) for i in order]

    answers = on_threads(count, each)
    expected = [call() for _, call in work]
    return [sorted({work[i][0] for i, got in a if got != expected[i]}) for a in answers]


def test_typed_work_on_eight_threads_from_the_first_call_matches_a_serial_run():
    # In a fresh process, so that the threads' first calls race to make the boundary's one-time
    # state (the interned names, the texts it makes once); the table's observance column, the
    # day's records and their to_dict() all meet there.
    script = f"import sys; sys.path.insert(0, {os.path.dirname(__file__)!r}); import test_threads as t; "
    script += "print(t.typed_work_on_threads(8))"
    proc = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=600)
    assert proc.returncode == 0, proc.stderr
    assert proc.stdout.strip() == repr([[]] * 8)


def test_callers_lists_changed_by_another_thread_while_the_module_reads_them():
    # One thread keeps replacing, appending and removing the definitions and the zone table's
    # entries that the others hand to the module: each call answers for some state of the lists
    # or refuses with an error naming what it found, and nothing crashes or leaks a freed object.
    defs = [dict(FESTIVALS[i % len(FESTIVALS)]) for i in range(12)]
    zone = transitions_for_dates(dt.date(2039, 1, 1), dt.date(2041, 12, 31), "America/New_York")
    stop = threading.Event()

    def mutate():
        r = random.Random(7)
        while not stop.is_set():
            defs[r.randrange(len(defs))] = dict(FESTIVALS[r.randrange(len(FESTIVALS))])  # the old one freed
            defs.append(defs.pop(0))
            zone[r.randrange(len(zone))] = tuple(zone[r.randrange(len(zone))])

    def placed(festivals):
        return {(o["festival_id"], o["year"], o["month"], o["day"]) for o in festivals}

    def read(k):
        got = set()
        for _ in range(40):
            try:
                if k % 2:
                    got |= placed(core.py_compute_festivals(defs, 2040, *NEW_YORK))
                else:
                    core.vrats(2040, *NEW_YORK[:3], zone)
            except ValueError as e:  # a zone table read while its entries were out of order
                assert "utc_jd must be finite and later than the entry before" in str(e)
        return got

    mutator = threading.Thread(target=mutate)
    mutator.start()
    try:
        seen = set().union(*on_threads(6, read))
    finally:
        stop.set()
        mutator.join()
    # Every list read held only the three definitions: each festival falls on its own date.
    assert seen == placed(core.py_compute_festivals(FESTIVALS, 2040, *NEW_YORK))


@pytest.mark.skipif(not FREE_THREADED, reason="a free-threaded interpreter only (make test-free-threaded)")
def test_the_interpreter_lock_stays_off_after_importing_the_package():
    # Without PYTHON_GIL set, an extension that has not declared itself safe turns the lock back on
    # (with a RuntimeWarning, an error here) as it loads.
    script = textwrap.dedent("""
        import sys, datetime
        import almarind, almarind.tables, almarind.observances
        almarind.table([almarind.NEW_DELHI], datetime.date(2025, 1, 1), datetime.date(2025, 1, 2), threads=2)
        print(sys._is_gil_enabled())
    """)
    env = {k: v for k, v in os.environ.items() if k != "PYTHON_GIL"}
    proc = subprocess.run(
        [sys.executable, "-W", "error", "-c", script], capture_output=True, text=True, timeout=120, env=env
    )
    assert proc.returncode == 0, proc.stderr
    assert proc.stdout.split() == ["False"]
