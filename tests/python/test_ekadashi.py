"""Smartha and Vaishnava ekadashis of the months a caller names: the Arunodaya test, the
explanations, the three-year month list, order and duplicates, and the errors."""

import datetime as dt

import pytest

import almarind as a
import almarind._core as core
from conftest import NEW_DELHI, NEW_YORK, SYDNEY, conforms, local, tithi_at

MONTH_NAMES = [
    "Chaitra",
    "Vaishakha",
    "Jyeshtha",
    "Ashadha",
    "Shravana",
    "Bhadrapada",
    "Ashwin",
    "Kartik",
    "Margashirsha",
    "Pausha",
    "Magha",
    "Phalguna",
]
ARUNODAYA = 96 / 1440


def defs_for(months):
    return [dict(month=m, shukla_name=f"S{m}", krishna_name=f"K{m}") for m in months]


def ekadashis(defs, year, place=NEW_DELHI):
    return core.py_compute_ekadashis(defs, year, *place)


def smartha(e):
    return f"{e['smartha_year']}-{e['smartha_month']:02d}-{e['smartha_day']:02d}"


def vaishnava(e):
    return f"{e['vaishnava_year']}-{e['vaishnava_month']:02d}-{e['vaishnava_day']:02d}"


def clock(jd, offset=NEW_DELHI[3]):
    h, mi = local(jd, offset)[3:5]
    return f"{h:02d}:{mi:02d}"


@pytest.fixture(scope="module")
def year_2025():
    return ekadashis(defs_for(range(1, 13)), 2025)


def find(results, name, month=None):
    found = [e for e in results if e["name"] == name and (month is None or e["smartha_month"] == month)]
    assert len(found) == 1, (name, month, found)
    return found[0]


def test_shape_order_and_year(year_2025):
    for e in year_2025:
        conforms(e, "Ekadashi")
        assert e["smartha_year"] == 2025
        assert e["lunar_month_name"] == MONTH_NAMES[e["lunar_month"] - 1]
        assert e["name"] == ("S" if e["paksha"] == "Shukla" else "K") + str(e["lunar_month"])
    sunrises = [e["smartha_sunrise_jd"] for e in year_2025]
    assert sunrises == sorted(sunrises)
    # Every fortnight of the year once: about 24, with Pausha Shukla both in January and December.
    assert [e["smartha_month"] for e in year_2025 if e["name"] == "S10"] == [1, 12]
    assert len({(e["lunar_month"], e["paksha"], e["smartha_month"]) for e in year_2025}) == len(year_2025)


@pytest.mark.parametrize(
    "name,month,smartha_date,vaishnava_date",
    [
        ("S10", 1, "2025-01-10", "2025-01-10"),  # Pausha Putrada
        ("K12", 3, "2025-03-25", "2025-03-26"),  # Papmochani
        ("S3", 6, "2025-06-06", "2025-06-07"),  # Nirjala: Vyanjuli Mahadvadashi (ISKCON Bangalore, Drik)
        ("K3", 6, "2025-06-21", "2025-06-22"),  # Yogini
        ("S4", 7, "2025-07-06", "2025-07-06"),  # Devshayani
        ("S9", 12, "2025-12-01", "2025-12-01"),  # Mokshada
        ("S10", 12, "2025-12-30", "2025-12-31"),  # Pausha Putrada again
    ],
)
def test_published_new_delhi_dates(year_2025, name, month, smartha_date, vaishnava_date):
    e = find(year_2025, name, month)
    assert (smartha(e), vaishnava(e)) == (smartha_date, vaishnava_date)


@pytest.mark.parametrize("smartha_date", ["1957-03-26", "2022-08-22", "2040-10-01"])
def test_a_pure_ekadashi_at_two_sunrises_is_the_unmilani_mahadvadashi(smartha_date):
    # Ekadashi from before Arunodaya to after the next sunrise at New Delhi: the Smartha fast on the
    # first day, the Vaishnava one on the second.
    year, month, day = (int(x) for x in smartha_date.split("-"))
    e = next(e for e in ekadashis(defs_for(range(1, 13)), year) if smartha(e) == smartha_date)
    target = 11 if e["paksha"] == "Shukla" else 26
    s, v = e["smartha_sunrise_jd"], e["vaishnava_sunrise_jd"]
    assert tithi_at(s - ARUNODAYA) == tithi_at(s) == tithi_at(v) == target
    assert 0.99 < v - s < 1.01 and local(v, NEW_DELHI[3])[:3] == (year, month, day + 1)
    assert "Unmilani Mahadvadashi, the Vaishnava fast is kept on the second day, " + vaishnava(e) in e["reasoning"]


MINNEAPOLIS_CDT = (44.9778, -93.2650, 0.0, -18000)
KATHMANDU = (27.7017, 85.3206, 0.0, 20700)


@pytest.mark.parametrize(("place", "smartha_date"), [(KATHMANDU, "1999-03-13"), (NEW_YORK, "1967-01-21")])
def test_the_smartha_fast_never_moves_onto_a_trisprsa(place, smartha_date):
    # Dashami at the first Arunodaya and Ekadashi at both sunrises moves the Smartha fast to the
    # second day, unless that day is a Trisprsa (Trayodashi at the sunrise after it): a fast there
    # would break in Trayodashi, so the Smartha fast stays on the first day.
    year = int(smartha_date[:4])
    e = next(e for e in ekadashis(defs_for(range(1, 13)), year, place) if smartha(e) == smartha_date)
    target = 11 if e["paksha"] == "Shukla" else 26
    s, v = e["smartha_sunrise_jd"], e["vaishnava_sunrise_jd"]
    assert 0.99 < v - s < 1.01
    assert (tithi_at(s - ARUNODAYA), tithi_at(s), tithi_at(v)) == (target - 1, target, target)
    assert tithi_at(v + 1.0) == target + 2
    assert f"so the Smartha fast stays on {smartha_date}, broken in Dvadashi on {vaishnava(e)}" in e["reasoning"]


@pytest.mark.parametrize(
    ("place", "smartha_date", "vaishnava_date", "words"),
    [
        # Dvadashi holds the Arunodayas of two days and the sunrise of one: ISKCON Minnesota's dates.
        (MINNEAPOLIS_CDT, "2024-05-18", "2024-05-19", "Vyanjuli Mahadvadashi, the Vaishnava fast is kept on Dvadashi"),
        (MINNEAPOLIS_CDT, "2024-09-27", "2024-09-28", "Vyanjuli Mahadvadashi, the Vaishnava fast is kept on Dvadashi"),
        # Dvadashi at two sunrises as well.
        (NEW_DELHI, "2020-11-25", "2020-11-26", "Vyanjuli Mahadvadashi"),
        # Ekadashi ends between the next Arunodaya and sunrise (Nirjala 2025, ISKCON Bangalore's Mahadvadasi).
        (NEW_DELHI, "2025-06-06", "2025-06-07", "as well, though not its sunrise"),
        # Dvadashi begins and ends between two sunrises: the three tithis touch the Ekadashi day, the
        # Vaishnava fast; the Smartha fast is the day before, broken in that Dvadashi (the Smartha
        # almanac's Papankusha Ekadashi, 13 October 2024, in the news list of tests/data).
        (NEW_DELHI, "2024-10-13", "2024-10-14", "the Trisprsa Mahadvadashi, on which the Vaishnava fast is kept"),
    ],
)
def test_the_mahadvadashis_by_the_arunodayas(place, smartha_date, vaishnava_date, words):
    year = int(smartha_date[:4])
    e = next(e for e in ekadashis(defs_for(range(1, 13)), year, place) if smartha(e) == smartha_date)
    assert vaishnava(e) == vaishnava_date
    assert words in e["reasoning"]
    target = 11 if e["paksha"] == "Shukla" else 26
    s = e["vaishnava_sunrise_jd"] if "Trisprsa" in words else e["smartha_sunrise_jd"]
    assert tithi_at(s - ARUNODAYA) == tithi_at(s) == target  # a pure Ekadashi
    if "Trisprsa" in words:
        assert tithi_at(s + 1.0) == target + 2  # Trayodashi at the next sunrise
        assert tithi_at(e["smartha_sunrise_jd"]) == target - 1 and 0.99 < s - e["smartha_sunrise_jd"] < 1.01
        assert f"so the Smartha fast is kept on {smartha_date}, the day on which Ekadashi begins" in e["reasoning"]
    else:
        assert tithi_at(e["vaishnava_sunrise_jd"] - ARUNODAYA) in (target, target + 1)


def test_a_mahadvadashi_fast_names_its_rule_and_breaks_the_next_day():
    events = [e for e in a.observances(2024, a.NEW_DELHI) if e.id == "utpanna_ekadashi"]
    by = {e.tradition: e for e in events}
    assert by["smartha"].date == dt.date(2024, 11, 26) and by["vaishnava"].date == dt.date(2024, 11, 27)
    assert by["smartha"].alternate_reason == "the Vaishnava fast: the Vyanjuli Mahadvadashi"
    parana = by["vaishnava"].parana
    assert parana is not None and parana.date == dt.date(2024, 11, 28)
    sun = a.day(parana.date, a.NEW_DELHI, extras=True).extras.visible_sun
    assert sun.sunrise <= parana.start < parana.end <= sun.sunset


def test_reasoning_sentences(year_2025):
    same = find(year_2025, "S10", 1)
    assert same["reasoning"] == (
        f"Shukla Ekadashi (Tithi 11) prevails at sunrise ({clock(same['smartha_sunrise_jd'])}) on 2025-01-10. "
        "Dashami ended before Arunodaya \u2014 Smartha and Vaishnava dates are the same. Lunar month: Pausha."
    )
    assert same["vaishnava_sunrise_jd"] == same["smartha_sunrise_jd"]
    shifted = find(year_2025, "K12", 3)
    assert shifted["reasoning"] == (
        f"Krishna Ekadashi (Tithi 26) prevails at sunrise ({clock(shifted['smartha_sunrise_jd'])}) on 2025-03-25. "
        "Dashami (Tithi 25) persists at Arunodaya (96 min before sunrise), so Vaishnava Ekadashi shifts to "
        "2025-03-26. Lunar month: Phalguna."
    )


@pytest.mark.parametrize("place", [NEW_DELHI, NEW_YORK, SYDNEY], ids=["new_delhi", "new_york", "sydney"])
def test_smartha_and_vaishnava_days_follow_the_sky(place):
    lat, lng, alt, offset = place

    def sunrise_after_day(jd, days):
        y, m, d = local(jd + days, offset)[:3]
        return (y, m, d), core.py_compute_sun_data(y, m, d, lat, lng, alt, offset)["sunrise_jd"]

    results = [e for year in (2024, 2025, 2026) for e in ekadashis(defs_for(range(1, 13)), year, place)]
    assert results
    rules = set()
    for e in results:
        target = 11 if e["paksha"] == "Shukla" else 26
        s = e["smartha_sunrise_jd"]
        assert local(s, offset)[:3] == (e["smartha_year"], e["smartha_month"], e["smartha_day"])
        assert tithi_at(s) in (target, target - 1)
        _, before = sunrise_after_day(s, -1.0)
        next_day, after = sunrise_after_day(s, 1.0)
        _, third = sunrise_after_day(s, 2.0)
        if tithi_at(s) == target - 1 and tithi_at(after) == target:
            # Dashami at the Smartha sunrise, Ekadashi at the next: the day before a Trisprsa.
            rule = "Trisprsa: the Smartha fast the day before, broken in its Dvadashi"
            assert tithi_at(after - ARUNODAYA) == target and tithi_at(third) == target + 2
            assert (e["vaishnava_year"], e["vaishnava_month"], e["vaishnava_day"]) == next_day
            assert "the Trisprsa Mahadvadashi, on which the Vaishnava fast is kept. A fast on " in e["reasoning"]
        elif tithi_at(before) == target and tithi_at(before - ARUNODAYA) == target - 1:
            rule = "Smartha moved: Ekadashi at both sunrises, Dashami at the first Arunodaya"
            assert "so the Smartha fast moves to " + smartha(e) in e["reasoning"]
            assert vaishnava(e) == smartha(e)
        elif tithi_at(s - ARUNODAYA) == target - 1:
            rule = "Dashami at Arunodaya"
            assert e["vaishnava_sunrise_jd"] == after
            assert (e["vaishnava_year"], e["vaishnava_month"], e["vaishnava_day"]) == next_day
            assert "shifts to " + vaishnava(e) in e["reasoning"]
        elif tithi_at(after - ARUNODAYA) == target:
            _, fourth = sunrise_after_day(s, 3.0)
            grows = tithi_at(third - ARUNODAYA) == target + 1 == tithi_at(fourth - ARUNODAYA)
            rule = "Ekadashi at the next Arunodaya" if grows else "Unmilani: a pure Ekadashi at two Arunodayas"
            assert (e["vaishnava_year"], e["vaishnava_month"], e["vaishnava_day"]) == next_day
            assert ("Unmilani Mahadvadashi" in e["reasoning"]) == (not grows)
        elif tithi_at(after - ARUNODAYA) == target + 1 == tithi_at(third - ARUNODAYA):
            rule = "Vyanjuli: Dvadashi at two Arunodayas"
            assert (e["vaishnava_year"], e["vaishnava_month"], e["vaishnava_day"]) == next_day
            assert "Vyanjuli Mahadvadashi" in e["reasoning"]
        else:
            rule = "same day"
            assert e["vaishnava_sunrise_jd"] == s
            assert vaishnava(e) == smartha(e)
            assert "\u2014 Smartha and Vaishnava dates are the same." in e["reasoning"]
        rules.add(rule)
        assert ("prevails at sunrise" in e["reasoning"]) == (target in (tithi_at(s), tithi_at(after)))
    assert len(rules) >= 3, rules


def test_an_adhika_month_has_no_ekadashi():
    # 2023: adhika Shravana, then nija Shravana.
    adhika, nija = [m for m in core.py_compute_lunar_months(2023, "amant") if m["number"] == 5]
    assert (adhika["is_adhik"], nija["is_adhik"]) == (True, False)
    results = ekadashis(defs_for([5]), 2023)
    assert [(e["paksha"], smartha(e)) for e in results] == [("Shukla", "2023-08-27"), ("Krishna", "2023-09-10")]
    assert all(nija["start_jd"] < e["smartha_sunrise_jd"] <= nija["end_jd"] for e in results)


def test_repeated_definitions_collapse_to_the_earliest():
    defs = [
        dict(month=6, shukla_name="first", krishna_name="first dark"),
        dict(month=6, shukla_name="second", krishna_name="second dark"),
    ]
    assert [e["name"] for e in ekadashis(defs, 2025)] == ["first", "first dark"]
    assert ekadashis([], 2025) == []


# ---- errors ----------------------------------------------------------------------------------

GOOD = dict(month=1, shukla_name="a", krishna_name="b")


@pytest.mark.parametrize("month", [0, 13])
def test_month_outside_the_year_is_an_internal_failure(month):
    with pytest.raises(BaseException) as info:
        ekadashis([GOOD, dict(month=month, shukla_name="x", krishna_name="y"), dict(GOOD, month=14)], 2025)
    assert type(info.value).__name__ == "PanicException"
    assert not isinstance(info.value, Exception)
    assert str(info.value) == f"ekadashi definition for month {month}: month is outside 1..12"


@pytest.mark.parametrize("missing", ["month", "shukla_name", "krishna_name"])
def test_missing_key_is_a_key_error(missing):
    with pytest.raises(KeyError) as info:
        ekadashis([GOOD, {k: v for k, v in GOOD.items() if k != missing}], 2025)
    assert info.value.args == (missing,)


@pytest.mark.parametrize(
    "item,error,message",
    [
        (dict(GOOD, month="5"), TypeError, "'str' object cannot be interpreted as an integer"),
        (dict(GOOD, month=None), TypeError, "'NoneType' object cannot be interpreted as an integer"),
        (dict(GOOD, month=-1), OverflowError, "out of range integral type conversion attempted"),
        (dict(GOOD, shukla_name=1), TypeError, "'int' object cannot be converted to 'PyString'"),
        (dict(GOOD, krishna_name=None), TypeError, "'NoneType' object cannot be converted to 'PyString'"),
        ([("month", 1)], TypeError, "'list' object cannot be converted to 'PyDict'"),
    ],
)
def test_badly_typed_items(item, error, message):
    with pytest.raises(error) as info:
        ekadashis([item, dict(GOOD, month=0)], 2025)
    assert type(info.value) is error
    assert str(info.value) == message


def test_definitions_must_come_as_a_list():
    with pytest.raises(TypeError) as info:
        ekadashis({"month": 1}, 2025)
    assert str(info.value) == "argument 'ekadashi_defs': 'dict' object cannot be converted to 'PyList'"
