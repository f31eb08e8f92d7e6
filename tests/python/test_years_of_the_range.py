"""Every year of the range the almanac computes: its ingresses, lunar months and observances;
dates beyond it refused as such."""

import subprocess
import sys

import pytest

import almarind
import almarind._core as core

# The first and last years, and one in each century before the searches' table holds by itself.
YEARS = [1, *range(50, 1101, 100), 1081, 1082, 2999, 3000]
DELHI = (28.6139, 77.2090, 0.0, 19800)


@pytest.mark.parametrize("year", YEARS)
def test_every_year_has_twelve_ingresses_joined_to_the_next_years(year):
    events = core.py_compute_sankrantis(year)
    assert [e["index"] for e in events] == list(range(12))
    jds = [e["jd"] for e in events]
    for e in events:
        gap = (core.py_sidereal_longitude(e["jd"], core.PLANET_SUN) - e["target_longitude"] + 180.0) % 360.0 - 180.0
        assert abs(gap) < 1e-4, e["name"]
    # One sidereal month apart, and the next year's Makar one month after this year's Dhanu: no
    # ingress missing, none twice.
    following = core.py_compute_sankrantis(year + 1)[0]["jd"]
    assert all(27.0 < b - a < 33.0 for a, b in zip(jds, [*jds[1:], following]))
    # The Makara ingress nearest to 1 January opens the list.
    assert abs(jds[0] - core.py_datetime_to_jd(year, 1, 1, 0, 0, 0)) < 30.0


@pytest.mark.parametrize("year", YEARS)
def test_every_month_of_every_year_is_named(year):
    for system in ("amant", "purnimant"):
        months = core.py_compute_lunar_months(year, system)
        assert len(months) >= 13 and all(m["number"] != 0 for m in months), system
        assert all(a["end_jd"] == b["start_jd"] for a, b in zip(months, months[1:]))
        # Twelve names in order, an adhika month taking the next one's.
        numbers = [m["number"] for m in months if not m["is_adhik"]]
        assert all(b == a % 12 + 1 for a, b in zip(numbers, numbers[1:])), system


@pytest.mark.parametrize("year", [2, 400, 800, 1000, 2999])
def test_observances_of_early_and_late_years(year):
    place = almarind.Place.find("New Delhi")
    events = almarind.observances(year, place)
    ids = [e.id for e in events]
    for id in ("makar_sankranti", "diwali_lakshmi_puja", "holi", "maha_shivaratri", "krishna_janmashtami"):
        assert ids.count(id) >= 1, id
    assert all(e.date.year == year for e in events)
    assert all(e.lunar_month != "Unknown" for e in events)


def test_the_terminal_lists_the_observances_of_the_year_1000():
    run = subprocess.run([sys.executable, "-m", "almarind", "year", "1000"], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert "Makar Sankranti" in run.stdout and "Traceback" not in run.stderr


TZ = [(0.0, 0)]


@pytest.mark.parametrize(
    "call",
    [
        lambda: core.eclipses(3003, 28.6, 77.2, 0.0),
        lambda: core.eclipses(-3002, 28.6, 77.2, 0.0),
        lambda: core.days(-3001, 1, 1, -3001, 1, 2, 28.6, 77.2, 0.0, TZ),
        lambda: core.samvat(-3001, 1, 1, 28.6, 77.2, 0.0, 0),
        lambda: core.py_compute_sankrantis(3004),
        lambda: core.py_compute_lunar_months(-3001),
    ],
    ids=["eclipses-3003", "eclipses-3002BC", "days", "samvat", "sankrantis", "lunar-months"],
)
def test_beyond_the_range_is_refused_as_such(call):
    with pytest.raises(ValueError, match="outside the ephemeris range"):
        call()
