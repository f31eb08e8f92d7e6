"""Occurrences at the ends of a year, kshaya tithis in timelines, and years far from the present era."""

import datetime as dt

import pytest

import almarind._core as core
from conftest import tithi_def

DELHI = (28.6139, 77.2090, 0.0, 19800)


def dates(results, fid):
    return [(r["year"], r["month"], r["day"]) for r in results if r["festival_id"] == fid]


def test_a_year_holds_both_pausha_putrada_ekadashis():
    # Published almanacs for New Delhi list Pausha Putrada Ekadashi twice in 2025: 10 January and
    # 30 December (the Pausha of the 2026 Makar ingress begins on 20 December 2025).
    results = core.py_compute_festivals([tithi_def("pausha_putrada", 10, 11)], 2025, *DELHI)
    assert dates(results, "pausha_putrada") == [(2025, 1, 10), (2025, 12, 30)]
    assert all(r["lunar_month_name"] == "Pausha" for r in results)
    # Neither is reported again in the neighbouring years.
    for year in (2024, 2026):
        found = core.py_compute_festivals([tithi_def("pausha_putrada", 10, 11)], year, *DELHI)
        assert all(r["year"] == year for r in found)
        assert (2025, 12, 30) not in dates(found, "pausha_putrada")


@pytest.mark.parametrize(
    "month, tithi, year, expected",
    [
        # Pausha Shukla Pratipada: 31 December 2024 (the Pausha of the 2025 ingress) and 21 December 2025.
        (10, 1, 2024, [(2024, 1, 12), (2024, 12, 31)]),
        (10, 1, 2025, [(2025, 12, 21)]),
        # A Margashirsha anchored by the Dhanu ingress of December 2023 runs on into January 2024.
        (9, 26, 2024, [(2024, 1, 7), (2024, 12, 26)]),
    ],
)
def test_december_and_january_occurrences_are_reported_in_their_year(month, tithi, year, expected):
    results = core.py_compute_festivals([tithi_def("x", month, tithi)], year, *DELHI)
    assert dates(results, "x") == expected


def test_a_death_at_the_turn_of_the_year_has_its_anniversaries():
    r = core.py_compute_shraddha(2024, 12, 31, 2025, *DELHI)
    assert (r["lunar_month_name"], r["tithi"]) == ("Pausha", 1)
    assert (r["year"], r["month"], r["day"]) == (2025, 12, 21)
    t = core.py_compute_shraddha_timeline(2024, 12, 31, *DELHI, 0, 10, 0)
    annual = [o["date"] for o in t["annual_shraddhas"]]
    # One in each lunar year after the death, whatever civil year it falls in: after an adhika month
    # the Pausha begins only in the next January, and a civil year then holds two (2027) or none (2026).
    assert annual == [
        "2025-12-21",
        "2027-01-08",
        "2027-12-28",
        "2028-12-16",
        "2030-01-04",
        "2030-12-25",
        "2032-01-13",
        "2033-01-02",
        "2033-12-22",
        "2035-01-10",
    ]
    gaps = [(dt.date.fromisoformat(b) - dt.date.fromisoformat(a)).days for a, b in zip(["2024-12-31", *annual], annual)]
    assert all(354 <= g <= 385 for g in gaps), gaps
    assert all(o["tithi_number"] == 1 for o in t["annual_shraddhas"])
    # The rite of a target year stays one date: the year's own.
    assert core.py_compute_shraddha(2024, 12, 31, 2026, *DELHI) is None
    assert core.py_compute_shraddha(2024, 12, 31, 2027, *DELHI)["day"] == 8


@pytest.mark.parametrize("death", [(2024, 9, 20), (2016, 7, 27), (1969, 9, 17), (1955, 2, 17)])
def test_timelines_have_the_lengths_asked_for(death):
    t = core.py_compute_shraddha_timeline(*death, *DELHI, 60, 10, 30)
    assert len(t["monthly_shraddhas"]) == 60
    n = t["death_tithi_number"]
    if n >= 16:
        assert len(t["pitru_paksha_dates"]) == 30
    before = 30 if n == 1 else n - 1
    for o in t["monthly_shraddhas"] + t["pitru_paksha_dates"]:
        y, m, d = map(int, o["date"].split("-"))
        at_sunrise = core.py_compute_almarind(y, m, d, *DELHI, 0)["tithi"]["number"]
        # The tithi itself, or a kshaya tithi that begins on that day.
        assert at_sunrise in (n, before)


def test_a_kshaya_monthly_rite_falls_on_the_day_it_begins():
    # Krishna Tritiya of 27 December 2034 begins after sunrise (Dvitiya at sunrise) and ends before
    # the next one.
    t = core.py_compute_shraddha_timeline(2024, 9, 20, *DELHI, 200, 0, 0)
    rite = next(o for o in t["monthly_shraddhas"] if o["date"] == "2034-12-27")
    assert rite["tithi_number"] == 18
    assert core.py_compute_almarind(2034, 12, 27, *DELHI, 0)["tithi"]["number"] == 17
    assert core.py_compute_almarind(2034, 12, 28, *DELHI, 0)["tithi"]["number"] == 19


@pytest.mark.parametrize(
    "counts, name",
    [
        ((0, 0, 20000), "pitru_paksha_years"),
        ((0, 20000, 0), "annual_years"),
        ((240000, 0, 0), "monthly_count"),
        ((0, 990, 0), "annual_years"),
    ],
)
def test_a_timeline_past_the_ephemeris_is_refused_up_front(counts, name):
    count = counts[("monthly_count", "annual_years", "pitru_paksha_years").index(name)]
    with pytest.raises(ValueError, match=f"^{name} {count} carries the timeline past the ephemeris range"):
        core.py_compute_shraddha_timeline(2024, 9, 20, *DELHI, *counts)


def test_each_ingress_anchors_its_own_festival_far_from_the_present_era():
    # In 1049 the Makara ingress falls on 31 December 1048, before the table's search dates of the
    # present era: the year's list still holds it, and each festival is placed by its own ingress.
    events = core.py_compute_sankrantis(1049)
    assert [e["index"] for e in events] == list(range(12))
    assert (events[0]["year"], events[0]["month"]) == (1048, 12)
    defs = [
        dict(id="makar", name="Makar Sankranti", rule="sankranti", sankranti_index=0),
        dict(id="kumbha", name="Kumbha Sankranti", rule="sankranti", sankranti_index=1),
    ]
    results = core.py_compute_festivals(defs, 1049, *DELHI)
    reasons = {r["festival_id"]: r["reasoning"] for r in results}
    assert reasons["kumbha"].startswith("Sun enters Kumbha")
    assert reasons["makar"].startswith("Sun enters Makara")
