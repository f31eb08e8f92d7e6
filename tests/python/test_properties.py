"""Invariants that hold for every input, checked on inputs drawn by hypothesis."""

import datetime

from hypothesis import given, settings, strategies as st

import almarind._core as core

FEW = settings(max_examples=25, deadline=None)

# Places away from the polar circles (where a day may have no sunrise), with their UTC offsets.
places = st.tuples(
    st.floats(-60.0, 60.0),
    st.floats(-180.0, 180.0),
    st.floats(0.0, 3000.0),
).map(lambda p: (*p, int(round(p[1] / 15.0)) * 3600))
dates = st.dates(datetime.date(1800, 1, 1), datetime.date(2200, 12, 31))
# Instants well inside the ephemeris range.
instants = st.floats(700000.0, 2800000.0)


def hindu_weekday(d):
    return (d.weekday() + 1) % 7  # 0 = Sunday


@given(instants)
@settings(max_examples=300, deadline=None)
def test_jd_round_trip(jd):
    y, mo, d, h, mi, s, us = core.py_jd_to_datetime(jd)
    assert 0 <= h < 24 and 0 <= mi < 60 and 0 <= s < 60 and 0 <= us < 1_000_000
    back = core.py_datetime_to_jd(y, mo, d, h, mi, s + us / 1e6)
    # Microseconds kept, and a double near JD 2.5e6 resolves about 40 of them.
    assert abs(back - jd) < 2e-9


@given(dates, places)
@FEW
def test_every_limb_holds_at_its_sunrise(day, place):
    r = core.py_compute_almarind(day.year, day.month, day.day, *place, hindu_weekday(day))
    sunrise = r["sun"]["sunrise_jd"]
    for limb in ("tithi", "nakshatra", "yoga", "karana"):
        assert r[limb]["start_jd"] <= sunrise < r[limb]["end_jd"], limb
    assert r["sun"]["sunrise_jd"] < r["sun"]["sunset_jd"]


@given(dates, st.integers(0, 6), places)
@FEW
def test_a_batch_equals_its_days_one_by_one(first, extra, place):
    last = first + datetime.timedelta(days=extra)
    batch = core.py_compute_batch_range(first.year, first.month, first.day, last.year, last.month, last.day, *place)
    assert len(batch) == extra + 1
    for k, b in enumerate(batch):
        day = first + datetime.timedelta(days=k)
        one = core.py_compute_almarind(day.year, day.month, day.day, *place, hindu_weekday(day))
        assert (b["year"], b["month"], b["day"]) == (day.year, day.month, day.day)
        assert b["sun"] == one["sun"] and b["vara"] == one["vara"]
        for limb, fields in (
            ("tithi", ("number", "name", "paksha")),
            ("nakshatra", ("number", "name", "pada", "lord")),
            ("yoga", ("number", "name")),
            ("karana", ("number", "name")),
        ):
            assert {f: b[limb][f] for f in fields} == {f: one[limb][f] for f in fields}


FESTIVALS = [
    dict(id=f"t{m}_{t}", name="T", rule="tithi_at_sunrise", lunar_month=m, tithi=t)
    for m in (1, 6, 9, 10, 11, 12)
    for t in (1, 11, 26, 30)
]
FESTIVALS += [dict(id=f"s{i}", name="S", rule="sankranti", sankranti_index=i) for i in range(12)]
EKADASHIS = [dict(month=m, shukla_name=f"a{m}", krishna_name=f"b{m}") for m in range(1, 13)]


@given(st.integers(1500, 2500), places)
@settings(max_examples=10, deadline=None)
def test_yearly_lists_are_sorted_and_in_their_year(year, place):
    sankrantis = core.py_compute_sankrantis(year)
    assert [s["jd"] for s in sankrantis] == sorted(s["jd"] for s in sankrantis)
    months = core.py_compute_lunar_months(year)
    assert all(a["end_jd"] == b["start_jd"] for a, b in zip(months, months[1:]))
    festivals = core.py_compute_festivals(FESTIVALS, year, *place)
    assert [f["sunrise_jd"] for f in festivals] == sorted(f["sunrise_jd"] for f in festivals)
    assert all(f["year"] == year for f in festivals)
    vrats = core.py_compute_vrat_dates(year, *place)
    assert [v["sunrise_jd"] for v in vrats] == sorted(v["sunrise_jd"] for v in vrats)
    ekadashis = core.py_compute_ekadashis(EKADASHIS, year, *place)
    assert all(e["smartha_year"] == year for e in ekadashis)


@given(dates, st.integers(0, 14), st.integers(0, 4), st.integers(0, 4), places)
@settings(max_examples=15, deadline=None)
def test_timelines_have_the_lengths_asked_and_run_forward(death, monthly, annual, pitru, place):
    t = core.py_compute_shraddha_timeline(death.year, death.month, death.day, *place, monthly, annual, pitru)
    assert len(t["monthly_shraddhas"]) == monthly
    if t["death_tithi_number"] >= 16:
        assert len(t["pitru_paksha_dates"]) == pitru
    assert len(t["annual_shraddhas"]) <= annual
    for key in ("monthly_shraddhas", "annual_shraddhas", "pitru_paksha_dates"):
        days = [o["date"] for o in t[key]]
        assert days == sorted(days) and len(set(days)) == len(days)
        assert all(d > death.isoformat() for d in days[1 if key == "pitru_paksha_dates" else 0 :])
