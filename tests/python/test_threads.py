"""The module on many threads at once, and Ctrl-C during a long call.

Each thread has its own ephemeris session (Lahiri, started on its first call); the engine runs
without the interpreter lock; SIGINT cancels a long call with KeyboardInterrupt and nothing partial.
"""

import datetime as dt
import json
import random
import subprocess
import sys
import textwrap
import threading

import pytest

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
