"""Invariants of every year of observances at eleven places (see invariants.py): a sample of
years a place here, 1900-2100 under `make test-slow`. A case that fails today is a strict expected
failure with its invariant's reason (tests/data/invariant-failures.csv): when a rule is fixed its
cases flag, and `python tests/python/invariants.py --jobs 4 --write` records what still fails."""

import dataclasses
import datetime as dt
import os

import pytest

import invariants as inv

SLOW = os.environ.get("ALMARIND_SLOW") == "1"
CASES = [(n, y) for n in inv.PLACES for y in range(inv.FIRST, inv.LAST + 1)] if SLOW else inv.SAMPLE
REASONS, KNOWN = inv.read_failures()
_FOUND: dict[tuple[str, int], dict[str, list[str]]] = {}


def found(name, year):
    """The violations of a place-year; under the slow run all of them at once, on JOBS cores."""
    if (name, year) not in _FOUND:
        todo = [c for c in CASES if c not in _FOUND] if SLOW else [(name, year)]
        jobs = int(os.environ.get("JOBS", "2")) if SLOW else 1
        _FOUND.update(((n, y), f) for n, y, f in inv.compute(todo, jobs))
    return _FOUND[name, year]


def cases():
    for name, year in CASES:
        for invariant in inv.INVARIANTS:
            known = KNOWN.get((invariant, name, year))
            marks = [pytest.mark.xfail(strict=True, reason=f"{REASONS[invariant]} ({known})")] if known else []
            yield pytest.param(invariant, name, year, marks=marks, id=f"{invariant}-{name}-{year}")


@pytest.mark.parametrize("invariant,name,year", list(cases()))
def test_invariant(invariant, name, year):
    assert found(name, year)[invariant] == []


def test_every_recorded_failure_has_its_reason_and_place():
    assert set(REASONS) >= {k[0] for k in KNOWN}
    assert all(name in inv.PLACES and inv.FIRST <= year <= inv.LAST for _, name, year in KNOWN)


@pytest.fixture(scope="module")
def new_delhi_2025():
    place = inv.PLACES["New Delhi"]
    days = {d.date: d for d in inv.a.days(dt.date(2024, 12, 1), dt.date(2026, 1, 31), place)}
    return inv.a.observances(2025, place), days, place


def _plant(events, id_, **changes):
    return [dataclasses.replace(e, **changes) if e.id == id_ else e for e in events]


@pytest.mark.parametrize(
    "invariant,id_,changes",
    [
        ("holi", "holi", dict(date=dt.date(2025, 3, 13))),  # on Holika Dahan's day
        ("diwali", "bhai_dooj", dict(date=dt.date(2025, 10, 19))),  # before Lakshmi Puja
        ("chhath", "chhath_usha_arghya", dict(date=dt.date(2025, 10, 29))),  # the Saptami of the sunrise
        ("kaala", "govardhan_puja", dict(date=dt.date(2025, 10, 21))),  # Pratipada from after that sunset
        ("kaala", "dussehra", dict(date=dt.date(2025, 10, 3))),  # Dashami over on the 2nd
        ("ekadashi", "kamada_ekadashi", dict(date=dt.date(2025, 4, 2))),  # a week early
        ("ekadashi", "kamada_ekadashi", dict(date=dt.date(2025, 4, 10))),  # kept on Trayodashi
        ("catalogue", "holi", dict(id="not_holi")),  # Holi lost
        ("sunrise", "holi", dict(reasoning="Krishna Pratipada (Tithi 16) prevails at sunrise (06:33) on 2025-03-14.")),
        ("kaala", "maha_shivaratri", dict(date=dt.date(2025, 2, 27))),  # Chaturdashi over before that midnight
        ("kaala", "ganga_dussehra", dict(date=dt.date(2025, 6, 6))),  # Dashami over before that sunrise
        ("kaala", "vinayaka_chaturthi", dict(reasoning="Vyapti rule: in neither day's kaala, the udaya day.")),
    ],
)
def test_each_check_finds_a_planted_fault(new_delhi_2025, invariant, id_, changes):
    events, days, place = new_delhi_2025
    before = inv.judge(events, days, place, 2025)[invariant]
    assert len(inv.judge(_plant(events, id_, **changes), days, place, 2025)[invariant]) > len(before)


def test_a_parana_outside_its_daylight_is_found(new_delhi_2025):
    events, days, place = new_delhi_2025
    fast = next(e for e in events if e.id == "kamada_ekadashi")
    late = dataclasses.replace(fast.parana, end=fast.parana.end.replace(hour=23))
    before = inv.judge(events, days, place, 2025)["parana"]
    assert len(inv.judge(_plant(events, "kamada_ekadashi", parana=late), days, place, 2025)["parana"]) > len(before)
