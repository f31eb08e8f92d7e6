"""The ayanamsa chosen per call: the day extras move with it, the almanac's own functions stay
Lahiri, each thread's call gets its own mode, and nothing kept under one mode is read under another.

The library's own values at J2000 are checked by the C++ tests; here the offset of each mode is
read back through what a caller sees: the tropical longitude at the instant a body crosses a
sidereal sign boundary, minus the boundary, is that mode's ayanamsa there.
"""

import datetime as dt
import json
import subprocess
import sys
import textwrap

import pytest

import almarind
import almarind._core as core
from almarind.place import Place
from almarind.results.extras import AYANAMSAS
from conftest import NEW_DELHI, SYDNEY
from test_threads import on_threads

OTHERS = [a for a in AYANAMSAS if a != "lahiri"]
J2000_DATE = (2000, 1, 1)
DELHI = Place(28.6139, 77.2090, 216.0, "Asia/Kolkata", "New Delhi")


def signed(x):
    return (x + 180.0) % 360.0 - 180.0


def offsets_from_lahiri(ayanamsa, date=J2000_DATE):
    """The mode's ayanamsa minus Lahiri's, read at the Sun's and the Moon's next sign changes
    after sunrise on the date (2000-01-01 by default) in New Delhi."""
    sun = core.sun_sign(*date, *NEW_DELHI, ayanamsa)["rasi"]
    moon = core.moon_day(*date, *NEW_DELHI, ayanamsa)["rasi"]
    out = []
    for body, rasi in ((core.PLANET_SUN, sun), (core.PLANET_MOON, moon)):
        jd, boundary = rasi["end_jd"], 30.0 * rasi["number"]
        mode = core.py_tropical_longitude(jd, body) - boundary
        out.append(signed(mode - core.py_ayanamsa(jd)))
    return out


def test_lahiri_is_the_default_and_reads_back_as_the_almanacs_own():
    assert core.sun_sign(*J2000_DATE, *NEW_DELHI) == core.sun_sign(*J2000_DATE, *NEW_DELHI, "lahiri")
    for offset in offsets_from_lahiri("lahiri"):
        assert abs(offset) < 1e-4


@pytest.mark.parametrize("ayanamsa", OTHERS)
def test_each_mode_moves_the_sun_and_the_moon_by_one_offset(ayanamsa):
    sun, moon = offsets_from_lahiri(ayanamsa)
    assert abs(sun) > 0.01  # every one of them differs from Lahiri at J2000
    assert sun == pytest.approx(moon, abs=5e-3)  # a fortnight apart: the same zero point


def extras_call(name, ayanamsa, place=NEW_DELHI, date=(2025, 4, 14)):
    if name == "day_extras":
        return core.day_extras(*date, *date, *place, ayanamsa=ayanamsa)
    if name == "solar_date":
        return core.solar_date("tamil", *date, *place, ayanamsa=ayanamsa)
    return getattr(core, name)(*date, *place, ayanamsa=ayanamsa)


SIDEREAL_ENTRY_POINTS = ["moon_day", "sun_sign", "samvat", "solar_date", "day_periods", "day_extras"]


@pytest.mark.parametrize("name", SIDEREAL_ENTRY_POINTS)
@pytest.mark.parametrize("bad", ["Lahiri", "", "chitra", "lahiri\0"])
def test_an_unknown_name_is_a_value_error_listing_the_valid_ones(name, bad):
    with pytest.raises(ValueError) as e:
        extras_call(name, bad)
    assert str(e.value).startswith(
        "ayanamsa must be one of 'lahiri', 'raman', 'krishnamurti', 'true_chitra', 'pushya', 'fagan_bradley', not "
    )
    # The package's AYANAMSAS are the engine's exported table: the very names its parser takes.
    assert str(e.value).startswith("ayanamsa must be one of " + ", ".join(f"'{a}'" for a in AYANAMSAS) + ", not ")


@pytest.mark.parametrize("name", SIDEREAL_ENTRY_POINTS)
def test_a_name_that_is_not_a_text_is_a_type_error(name):
    with pytest.raises(TypeError):
        extras_call(name, 1)


def test_a_tamil_month_change_moves_with_the_ayanamsa():
    # Puthandu 2025 (Chithirai 1) is 14 April by Lahiri; Raman's zero point, 1.45 degrees less,
    # puts the Sun in sidereal Mesha a day and a half sooner, and its Chithirai 1 on 12 April.
    lahiri = core.solar_date("tamil", 2025, 4, 14, *NEW_DELHI)
    raman = core.solar_date("tamil", 2025, 4, 14, *NEW_DELHI, "raman")
    assert (lahiri["month"], lahiri["day"]) == ("Chithirai", 1)
    assert (raman["month"], raman["day"]) == ("Chithirai", 3)
    assert 1.0 < lahiri["sankranti_jd"] - raman["sankranti_jd"] < 2.0


def run_all():
    """Each mode's extras of a few days at two places, and the almanac's own functions."""
    extras = {
        a: repr([core.day_extras(2024, 12, 28, 2025, 1, 3, *p, a) for p in (NEW_DELHI, SYDNEY)]) for a in AYANAMSAS
    }
    own = repr(
        [
            core.py_compute_almarind(2025, 1, 14, *NEW_DELHI, 2),
            core.py_ayanamsa(2451545.0),
            core.py_sidereal_longitude(2451545.0, core.PLANET_MOON),
            core.py_compute_sankrantis(2025),
        ]
    )
    return extras, own


def at_once(work):
    """The result of each of ``work``'s calls (name: function), all run at once on threads of
    their own; the first error any of them raised is raised here."""
    names = list(work)
    return dict(zip(names, on_threads(len(names), lambda k: work[names[k]]())))


def test_threads_with_different_modes_at_once_get_their_own_values():
    extras, own = run_all()
    assert len(set(extras.values())) == len(AYANAMSAS)
    work = {
        a: lambda a=a: [
            repr([core.day_extras(2024, 12, 28, 2025, 1, 3, *p, a) for p in (NEW_DELHI, SYDNEY)]) for _ in range(3)
        ]
        for a in AYANAMSAS
    }
    work["own"] = lambda: [run_all()[1] for _ in range(3)]
    seen = at_once(work)
    for a in AYANAMSAS:
        assert seen[a] == [extras[a]] * 3, a
    assert seen["own"] == [own] * 3
    assert run_all() == (extras, own)  # and this thread is Lahiri after all of it


def test_a_call_under_one_mode_leaves_nothing_for_the_next_call():
    # Alternating modes on one thread, each call's values are those of the mode alone; a range
    # in one call (one memo) equals its days called one by one.
    lahiri = core.day_extras(2025, 1, 10, 2025, 1, 16, *NEW_DELHI)
    raman = core.day_extras(2025, 1, 10, 2025, 1, 16, *NEW_DELHI, "raman")
    assert [d["sun"] for d in lahiri] != [d["sun"] for d in raman]
    for i, day in enumerate(range(10, 17)):
        assert core.day_extras(2025, 1, day, 2025, 1, day, *NEW_DELHI, "raman") == [raman[i]]
        assert core.day_extras(2025, 1, day, 2025, 1, day, *NEW_DELHI) == [lahiri[i]]


def test_day_passes_the_choice_to_the_extras():
    date = dt.date(2025, 4, 14)
    lahiri = almarind.day(date, DELHI, extras=True)
    raman = almarind.day(date, DELHI, extras=True, ayanamsa="raman")
    assert (lahiri.extras.tamil.day, raman.extras.tamil.day) == (1, 3)
    assert raman.extras.sun.rasi_until_jd == core.sun_sign(2025, 4, 14, *NEW_DELHI, "raman")["rasi"]["end_jd"]
    assert almarind.solar_date(date, DELHI, ayanamsa="raman") == raman.extras.tamil
    assert almarind.day(date, DELHI, ayanamsa="lahiri") == almarind.day(date, DELHI)


RANGE = (dt.date(2025, 3, 25), dt.date(2025, 4, 20))  # the Mesha sankranti and a new year within
SYDNEY_PLACE = Place(-33.8688, 151.2093, 0.0, "Australia/Sydney", "Sydney")


def residual(kind, jd, boundary, offset):
    """How far the sidereal angle of a nakshatra or yoga boundary at ``jd`` lies from ``boundary``
    (a multiple of 360/27) under a mode ``offset`` degrees from Lahiri: 0 at a crossing."""
    moon = core.py_tropical_longitude(jd, core.PLANET_MOON)
    ayanamsa = core.py_ayanamsa(jd) + offset
    if kind == "nakshatra":
        return signed(moon - ayanamsa - boundary)
    return signed(core.py_tropical_longitude(jd, core.PLANET_SUN) + moon - 2.0 * ayanamsa - boundary)


@pytest.mark.parametrize("ayanamsa", OTHERS)
@pytest.mark.parametrize("place", [DELHI, SYDNEY_PLACE], ids=["new_delhi", "sydney"])
def test_the_limbs_follow_the_chosen_ayanamsa(ayanamsa, place):
    # Each nakshatra (yoga) span begins and ends where the sidereal Moon (the sum of the sidereal
    # Sun and Moon) under the mode crosses its boundaries. Tithi and karana, from the tropical
    # elongation, are Lahiri's to the bit, and so are the sunrises and the day tables. The offset
    # is read amid the range: the true modes' (star-based) drift from Lahiri's by a few thousandths
    # of a degree over weeks, well within the tolerance, while the smallest offset (True Chitra
    # paksha, 0.016 degree) lies well outside it.
    offset = offsets_from_lahiri(ayanamsa, (2025, 4, 7))[1]
    lahiri, chosen = (almarind.days(*RANGE, place, ayanamsa=a) for a in ("lahiri", ayanamsa))
    width = 360.0 / 27
    for a, b in zip(lahiri, chosen):
        assert (b.sun, b.tithis, b.karanas, b.windows, b.choghadiya) == (
            a.sun,
            a.tithis,
            a.karanas,
            a.windows,
            a.choghadiya,
        )
        for kind, spans in (("nakshatra", b.nakshatras), ("yoga", b.yogas)):
            assert spans[0] == getattr(b, kind) and spans[0].start_jd <= b.sun.sunrise_jd < spans[0].end_jd
            for limb in spans:
                for jd, boundary in ((limb.start_jd, limb.number - 1), (limb.end_jd, limb.number)):
                    tolerance = 3e-3 if kind == "nakshatra" else 6e-3  # the yoga counts the ayanamsa twice
                    assert residual(kind, jd, boundary * width, offset) == pytest.approx(0.0, abs=tolerance), (kind, jd)
    # Every boundary moves (by a minute for True Chitra paksha, by hours for Raman).
    assert all(
        b.nakshatra.end_jd != a.nakshatra.end_jd and b.yoga.end_jd != a.yoga.end_jd for a, b in zip(lahiri, chosen)
    )


def test_threads_with_different_modes_get_their_own_days():
    expected = {a: almarind.days(*RANGE, DELHI, extras=True, ayanamsa=a) for a in AYANAMSAS}
    assert len({repr([(d.nakshatras, d.extras.sun) for d in v]) for v in expected.values()}) == len(AYANAMSAS)
    seen = at_once(
        {a: lambda a=a: [almarind.days(*RANGE, DELHI, extras=True, ayanamsa=a) for _ in range(2)] for a in AYANAMSAS}
    )
    for a in AYANAMSAS:
        assert seen[a] == [expected[a]] * 2, a


@pytest.mark.parametrize(
    "call",
    [
        lambda: almarind.day(dt.date(2025, 4, 14), DELHI, ayanamsa="Raman"),
        lambda: almarind.day(dt.date(2025, 4, 14), DELHI, extras=True, ayanamsa="kp"),
        lambda: almarind.solar_date(dt.date(2025, 4, 14), DELHI, ayanamsa="tropical"),
    ],
)
def test_the_python_api_refuses_an_unknown_name_even_without_extras(call):
    with pytest.raises(
        ValueError,
        match=r"ayanamsa: expected one of lahiri, raman, krishnamurti, "
        r"true_chitra, pushya, fagan_bradley",
    ):
        call()


def test_the_python_api_takes_the_choice_by_keyword_and_as_a_text():
    with pytest.raises(TypeError):
        almarind.day(dt.date(2025, 4, 14), DELHI, True, "raman")
    with pytest.raises(TypeError, match="ayanamsa: expected a text"):
        almarind.day(dt.date(2025, 4, 14), DELHI, ayanamsa=None)


# Runs in a fresh interpreter: a SIGINT handler that computes runs while a call under Raman is in
# progress; the handler's call is Lahiri and the interrupted call comes out whole. A SIGINT that
# raises cancels the call, and the thread is Lahiri again after.
SCRIPT = textwrap.dedent("""
    import json, os, signal, threading, time
    import almarind._core as core
    P = (28.6139, 77.209, 216.0, 19800)
    def long_call():
        return repr(core.day_extras(2018, 1, 1, 2027, 12, 31, *P, "raman"))
    def interrupt_later():
        time.sleep(0.2)
        os.kill(os.getpid(), signal.SIGINT)
    lahiri = (core.py_ayanamsa(2451545.0), core.sun_sign(2025, 1, 10, *P))
    whole = long_call()
    caught = []
    signal.signal(signal.SIGINT, lambda *a: caught.append((core.py_ayanamsa(2451545.0),
                                                           core.sun_sign(2025, 1, 10, *P))))
    threading.Thread(target=interrupt_later).start()
    out = {"handled_whole": long_call() == whole, "handler_lahiri": caught == [lahiri]}
    signal.signal(signal.SIGINT, signal.default_int_handler)
    threading.Thread(target=interrupt_later).start()
    try:
        long_call()
        out["cancelled"] = False
    except KeyboardInterrupt:
        out["cancelled"] = True
    out["lahiri_after"] = (core.py_ayanamsa(2451545.0), core.sun_sign(2025, 1, 10, *P)) == lahiri
    print(json.dumps(out))
""")


def test_an_interrupt_during_a_call_under_another_mode_sees_lahiri_and_leaves_lahiri():
    proc = subprocess.run([sys.executable, "-c", SCRIPT], capture_output=True, text=True, timeout=120)
    assert proc.returncode == 0, proc.stderr
    assert json.loads(proc.stdout) == {
        "handled_whole": True,
        "handler_lahiri": True,
        "cancelled": True,
        "lahiri_after": True,
    }
