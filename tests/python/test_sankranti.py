"""The solar ingresses of a year."""

import pytest

import almarind._core as core

KEYS = ["index", "name", "rashi", "target_longitude", "jd", "year", "month", "day"]
NAMES = [
    "Makar Sankranti",
    "Kumbha Sankranti",
    "Meena Sankranti",
    "Mesha Sankranti",
    "Vrishabha Sankranti",
    "Mithuna Sankranti",
    "Karka Sankranti",
    "Simha Sankranti",
    "Kanya Sankranti",
    "Tula Sankranti",
    "Vrischika Sankranti",
    "Dhanu Sankranti",
]
RASHIS = [
    "Makara",
    "Kumbha",
    "Meena",
    "Mesha",
    "Vrishabha",
    "Mithuna",
    "Karka",
    "Simha",
    "Kanya",
    "Tula",
    "Vrischika",
    "Dhanu",
]
TARGETS = [270.0, 300.0, 330.0, 0.0, 30.0, 60.0, 90.0, 120.0, 150.0, 180.0, 210.0, 240.0]


@pytest.mark.parametrize("year", [1901, 2023, 2024, 2099])
def test_twelve_ingresses_in_order(year):
    events = core.py_compute_sankrantis(year)
    assert [e["index"] for e in events] == list(range(12))
    assert [e["name"] for e in events] == NAMES
    assert [e["rashi"] for e in events] == RASHIS
    assert [e["target_longitude"] for e in events] == TARGETS
    jds = [e["jd"] for e in events]
    assert all(a < b for a, b in zip(jds, jds[1:]))
    # Every ingress lies in the requested year (Makar in mid-January, Dhanu in mid-December).
    assert events[0]["year"] == events[-1]["year"] == year
    assert events[0]["month"] == 1 and events[-1]["month"] == 12
    for e in events:
        # The Sun's sidereal longitude is at the target (one second of search is ~1e-5 degree).
        lon = core.py_sidereal_longitude(e["jd"], core.PLANET_SUN)
        gap = (lon - e["target_longitude"] + 180.0) % 360.0 - 180.0
        assert abs(gap) < 1e-4, (e["name"], gap)


def test_mesha_sankranti_falls_in_mid_april():
    mesha = core.py_compute_sankrantis(2024)[3]
    assert mesha["name"] == "Mesha Sankranti"
    assert mesha["rashi"] == "Mesha"
    assert mesha["target_longitude"] == 0.0
    assert (mesha["year"], mesha["month"]) == (2024, 4)
    assert 12 <= mesha["day"] <= 16


def test_keys_types_and_ut_date():
    events = core.py_compute_sankrantis(2024)
    for e in events:
        assert list(e) == KEYS
        assert [type(e[k]) for k in KEYS] == [int, str, str, float, float, int, int, int]
        assert (e["year"], e["month"], e["day"]) == core.py_jd_to_datetime(e["jd"])[:3]
    # Makar Sankranti 2024 came in the UT evening of 14 January, after midnight in India:
    # the date fields are the UT date, not the observer's.
    makar = events[0]
    assert (makar["month"], makar["day"]) == (1, 14)
    assert core.py_jd_to_datetime(makar["jd"] + 19800 / 86400)[:3] == (2024, 1, 15)


def test_year_argument_is_checked():
    with pytest.raises(TypeError, match="^argument 'year'"):
        core.py_compute_sankrantis(2024.0)
    with pytest.raises(OverflowError):
        core.py_compute_sankrantis(2**31)
