"""Vrat dates of a year: the fixed fasts at sunrise in every regular new-moon month."""

import pytest

import almarind._core as core
from conftest import NEW_DELHI, NEW_YORK, local, tithi_at, ymd

KEYS = ["vrat_type", "name", "year", "month", "day", "sunrise_jd", "lunar_month_name", "paksha"]
TYPES = [str, str, int, int, int, float, str, str]
# (vrat type, paksha) -> tithi at sunrise
TABLE = {
    ("Pradosh Vrat", "Shukla"): 13,
    ("Pradosh Vrat", "Krishna"): 28,
    ("Sankashti Chaturthi", "Krishna"): 19,
    ("Amavasya", "Krishna"): 30,
    ("Purnima Vrat", "Shukla"): 15,
}


def vrats(year, place=NEW_DELHI):
    return core.py_compute_vrat_dates(year, *place)


@pytest.mark.parametrize("year,place", [(2025, NEW_DELHI), (2023, NEW_YORK)], ids=["new_delhi", "new_york"])
def test_each_vrat_is_the_first_sunrise_of_its_tithi_in_a_regular_month(year, place):
    lat, lng, alt, offset = place
    months = [m for m in core.py_compute_lunar_months(year, "amant")]
    results = vrats(year, place)
    assert results
    seen = set()
    for v in results:
        assert list(v) == KEYS
        assert [type(v[k]) for k in KEYS] == TYPES
        tithi = TABLE[(v["vrat_type"], v["paksha"])]
        assert v["name"] == f"{v['vrat_type']} ({v['lunar_month_name']})"
        assert local(v["sunrise_jd"], offset)[:3] == (v["year"], v["month"], v["day"]) and v["year"] == year
        assert tithi_at(v["sunrise_jd"]) == tithi
        (month,) = [m for m in months if m["start_jd"] < v["sunrise_jd"] <= m["end_jd"]]
        assert not month["is_adhik"] and month["name"] == v["lunar_month_name"]
        # Not the second day of a tithi that held at two sunrises.
        y, mo, d = local(v["sunrise_jd"] - 1.0, offset)[:3]
        before = core.py_compute_sun_data(y, mo, d, lat, lng, alt, offset)["sunrise_jd"]
        assert not (month["start_jd"] < before and tithi_at(before) == tithi)
        key = (month["start_jd"], v["vrat_type"], v["paksha"])
        assert key not in seen
        seen.add(key)
    sunrises = [v["sunrise_jd"] for v in results]
    assert sunrises == sorted(sunrises)


def test_new_delhi_2025():
    results = vrats(2025)
    dates = {(v["name"], v["paksha"]): ymd(v) for v in results if v["month"] == 1}
    # Paush Purnima and Sakat Chauth as published; Shukla Trayodashi held at no sunrise this month.
    assert dates[("Purnima Vrat (Pausha)", "Shukla")] == "2025-01-13"
    assert dates[("Sankashti Chaturthi (Pausha)", "Krishna")] == "2025-01-17"
    assert ("Pradosh Vrat (Pausha)", "Shukla") not in dates
    assert {v["lunar_month_name"] for v in results} == {
        "Pausha",
        "Magha",
        "Phalguna",
        "Chaitra",
        "Vaishakha",
        "Jyeshtha",
        "Ashadha",
        "Shravana",
        "Bhadrapada",
        "Ashwin",
        "Kartik",
        "Margashirsha",
    }
    sankashti = {v["lunar_month_name"]: (v["name"], ymd(v)) for v in results if v["vrat_type"] == "Sankashti Chaturthi"}
    assert sankashti["Ashwin"] == ("Sankashti Chaturthi (Ashwin)", "2025-10-10")
    # Kartik's Krishna Chaturthi began after the sunrise of 8 November and ended before the next one.
    lat, lng, alt, offset = NEW_DELHI
    assert [tithi_at(core.py_compute_sun_data(2025, 11, d, lat, lng, alt, offset)["sunrise_jd"]) for d in (8, 9)] == [
        18,
        20,
    ]
    assert "Kartik" not in sankashti


def test_adhika_month_has_no_vrats():
    adhika, nija = [m for m in core.py_compute_lunar_months(2023, "amant") if m["number"] == 5]
    results = vrats(2023)
    assert not [v for v in results if adhika["start_jd"] < v["sunrise_jd"] <= adhika["end_jd"]]
    in_nija = [v for v in results if nija["start_jd"] < v["sunrise_jd"] <= nija["end_jd"]]
    assert {(v["vrat_type"], v["paksha"]) for v in in_nija} <= set(TABLE) and len(in_nija) >= 4


def test_arguments_are_named_in_errors():
    with pytest.raises(TypeError) as info:
        core.py_compute_vrat_dates(2025, 28.6, 77.2, 216.0, "19800")
    assert str(info.value) == "argument 'utc_offset': 'str' object cannot be interpreted as an integer"
