"""Festival dates from caller definitions: the three rules, priority and kaala, adhika months,
the explanations, the year filter and order (the errors a caller sees: test_festival_inputs.py)."""

import pytest

import almarind._core as core
from conftest import NEW_DELHI, NEW_YORK, conforms, local, stub_keys, tithi_at, tithi_def, ymd

KEYS = stub_keys("Festival")
TITHI = "tithi_at_sunrise"


def festivals(defs, year, place=NEW_DELHI, **kw):
    return core.py_compute_festivals(defs, year, *place, **kw)


def by_id(results):
    return {r["festival_id"]: r for r in results}


def date_of(jd, offset=NEW_DELHI[3]):
    y, m, d = local(jd, offset)[:3]
    return f"{y}-{m:02d}-{d:02d}"


def time_of(jd, offset=NEW_DELHI[3]):
    h, mi = local(jd, offset)[3:5]
    return f"{h:02d}:{mi:02d}"


def sunrise_of(y, m, d, place=NEW_DELHI):
    lat, lng, alt, offset = place
    return core.py_compute_sun_data(y, m, d, lat, lng, alt, offset)["sunrise_jd"]


# Festivals as New Delhi almanacs publish them, written as rules.
CATALOGUE = [
    tithi_def("ganesh_chaturthi", 6, 4),
    tithi_def("ganesh_sunrise_vyapti", 6, 4, priority="vyapti", kaala="sunrise"),
    tithi_def("ganesh_aparahna_unprioritised", 6, 4, kaala="aparahna"),
    tithi_def("diwali", 7, 30, priority="earlier"),
    tithi_def("diwali_pradosha", 7, 30, priority="vyapti", kaala="pradosha"),
    tithi_def("maha_shivaratri", 11, 29, priority="vyapti", kaala="nishita"),
    tithi_def("holika_dahan", 12, 15, priority="vyapti", kaala="pradosha"),
    tithi_def("rama_navami", 1, 9, priority="vyapti", kaala="madhyahna"),
    tithi_def("dussehra", 7, 10, priority="vyapti", kaala="aparahna"),
    dict(id="makar_sankranti", name="Makar Sankranti", rule="sankranti", sankranti_index=0),
]


@pytest.fixture(scope="module")
def catalogue():
    return {year: festivals(CATALOGUE, year) for year in (2024, 2025)}


@pytest.mark.parametrize(
    "year,festival,date",
    [
        (2025, "ganesh_chaturthi", "2025-08-27"),
        (2024, "ganesh_chaturthi", "2024-09-07"),
        (2025, "diwali", "2025-10-20"),
        (2024, "diwali", "2024-10-31"),
        (2025, "maha_shivaratri", "2025-02-26"),
        (2024, "maha_shivaratri", "2024-03-08"),
        (2025, "holika_dahan", "2025-03-13"),
        (2024, "holika_dahan", "2024-03-24"),
        (2025, "rama_navami", "2025-04-06"),
        (2024, "rama_navami", "2024-04-17"),
        (2025, "dussehra", "2025-10-02"),
        (2024, "dussehra", "2024-10-12"),
        (2025, "makar_sankranti", "2025-01-14"),
    ],
)
def test_published_new_delhi_dates(catalogue, year, festival, date):
    assert ymd(by_id(catalogue[year])[festival]) == date


def test_result_shape_and_order(catalogue):
    results = catalogue[2025]
    assert len(results) == len(CATALOGUE)
    for r in results:
        conforms(r, "Festival")
        assert date_of(r["sunrise_jd"]) == ymd(r)
    sunrises = [r["sunrise_jd"] for r in results]
    assert sunrises == sorted(sunrises)
    alternate = by_id(results)["diwali"]["alternate"]
    conforms(alternate, "FestivalAlternate")


def test_paraviddha_is_the_day_the_tithi_prevails_at_sunrise(catalogue):
    r = by_id(catalogue[2025])["ganesh_chaturthi"]
    assert r["reasoning"] == (
        f"Bhadrapada Shukla Chaturthi (Tithi 4) prevails at sunrise ({time_of(r['sunrise_jd'])}) on 2025-08-27. "
        "Lunar month Bhadrapada (Nija) boundaries used."
    )
    assert (r["tithi_at_sunrise"], tithi_at(r["sunrise_jd"])) == (4, 4)
    assert (r["lunar_month_name"], r["is_adhik_month"]) == ("Bhadrapada", False)
    assert (r["priority_applied"], r["kaala_applied"], r["alternate"]) == ("paraviddha", "", None)
    # The kaala counts only under vyapti.
    unprioritised = by_id(catalogue[2025])["ganesh_aparahna_unprioritised"]
    assert {k: unprioritised[k] for k in KEYS[2:]} == {k: r[k] for k in KEYS[2:]}


def test_puurvaviddha_takes_the_day_the_tithi_begins(catalogue):
    r = by_id(catalogue[2025])["diwali"]
    alt = r["alternate"]
    assert ymd(alt) == "2025-10-21" and tithi_at(alt["sunrise_jd"]) == 30
    assert r["reasoning"] == (
        "Ashwin Krishna Amavasya (Tithi 30) begins during 2025-10-20 (tithi at its sunrise: Krishna Chaturdashi). "
        "Puurvaviddha rule: observe on the day the tithi begins, not the day it prevails at sunrise. "
        "Paraviddha alternate would be 2025-10-21."
    )
    assert r["tithi_at_sunrise"] == 29 == tithi_at(r["sunrise_jd"])
    assert (r["priority_applied"], r["kaala_applied"]) == ("puurvaviddha", "")
    assert alt["priority"] == "paraviddha"
    assert alt["reasoning"] == (
        f"Ashwin Krishna Amavasya (Tithi 30) prevails at sunrise ({time_of(alt['sunrise_jd'])}) on 2025-10-21. "
        "Lunar month Ashwin (Nija) boundaries used."
    )


def test_vyapti_earlier_day_when_only_it_holds_the_kaala(catalogue):
    r = by_id(catalogue[2025])["maha_shivaratri"]
    alt = r["alternate"]
    assert r["reasoning"] == (
        "Magha Krishna Chaturdashi (Tithi 29) is present during the nishita kaala on 2025-02-26 but NOT during "
        "that kaala on 2025-02-27. Vyapti rule: observe on the earlier day. "
        "Paraviddha alternate (udayatithi rule): 2025-02-27."
    )
    assert (r["priority_applied"], r["kaala_applied"]) == ("vyapti", "nishita")
    assert r["tithi_at_sunrise"] == tithi_at(r["sunrise_jd"]) == 28
    assert (ymd(alt), alt["priority"]) == ("2025-02-27", "paraviddha")
    assert alt["reasoning"] == (
        f"Magha Krishna Chaturdashi (Tithi 29) prevails at sunrise ({time_of(alt['sunrise_jd'])}) on 2025-02-27. "
        "Lunar month Magha (Nija) boundaries used."
    )


def test_vyapti_later_day_when_both_days_hold_the_kaala(catalogue):
    r = by_id(catalogue[2025])["diwali_pradosha"]
    assert ymd(r) == "2025-10-21" and r["tithi_at_sunrise"] == 30
    assert r["reasoning"] == (
        "Ashwin Krishna Amavasya (Tithi 30) is present during the pradosha kaala on 2025-10-21. "
        "Vyapti rule: later day (paraviddha) observed per paraviddha fallback."
    )
    assert r["alternate"] == {
        "year": 2025,
        "month": 10,
        "day": 20,
        "sunrise_jd": by_id(catalogue[2025])["diwali"]["sunrise_jd"],
        "priority": "puurvaviddha",
        "reasoning": "Earlier day also has pradosha vyapti; some traditions prefer the earlier day "
        "(puurvaviddha) when both qualify.",
    }


def test_vyapti_later_day_without_alternate_when_only_it_holds(catalogue):
    for festival, kaala in [
        ("ganesh_sunrise_vyapti", "sunrise"),
        ("rama_navami", "madhyahna"),
        ("dussehra", "aparahna"),
    ]:
        r = by_id(catalogue[2025])[festival]
        assert (r["priority_applied"], r["kaala_applied"], r["alternate"]) == ("vyapti", kaala, None)
        assert r["tithi_at_sunrise"] == tithi_at(r["sunrise_jd"])
    r = by_id(catalogue[2025])["ganesh_sunrise_vyapti"]
    assert r["reasoning"] == (
        "Bhadrapada Shukla Chaturthi (Tithi 4) is present during the sunrise kaala on 2025-08-27. "
        "Vyapti rule: later day (paraviddha) observed per paraviddha fallback."
    )


def test_sankranti_rule_states_the_ingress_moment(catalogue):
    ingress = core.py_compute_sankrantis(2025)[0]
    r = by_id(catalogue[2025])["makar_sankranti"]
    assert r["reasoning"] == (
        f"Sun enters Makara (sidereal 270.0\u00b0) on {date_of(ingress['jd'])} at {time_of(ingress['jd'])}."
    )
    assert r["sunrise_jd"] == sunrise_of(2025, 1, 14)
    assert r["tithi_at_sunrise"] == tithi_at(r["sunrise_jd"])
    assert (r["lunar_month_name"], r["priority_applied"], r["kaala_applied"]) == ("", "sankranti", "")
    assert (r["is_adhik_month"], r["alternate"]) == (False, None)


def test_sankranti_rule_west_of_greenwich_and_at_zero_degrees():
    ingress = core.py_compute_sankrantis(2025)[3]  # Mesha
    offset = NEW_YORK[3]
    (r,) = festivals([dict(id="mesha", name="Mesha", rule="sankranti", sankranti_index=3)], 2025, NEW_YORK)
    assert r["reasoning"] == (
        f"Sun enters Mesha (sidereal 0.0\u00b0) on {date_of(ingress['jd'], offset)} "
        f"at {time_of(ingress['jd'], offset)}."
    )
    assert ymd(r) == date_of(ingress["jd"], offset)
    assert r["sunrise_jd"] == sunrise_of(*local(ingress["jd"], offset)[:3], place=NEW_YORK)


def test_nakshatra_rule_takes_the_sunrise_nearest_the_ingress():
    ingress = core.py_compute_sankrantis(2025)[7]  # Simha
    (r,) = festivals(
        [dict(id="shravana", name="Shravana", rule="nakshatra_at_sunrise", sankranti_index=7, nakshatra=22)], 2025
    )
    s = r["sunrise_jd"]
    assert r["reasoning"] == (
        f"Nakshatra Shravana (#22) prevails at sunrise ({time_of(s)}) on {date_of(s)}. "
        f"Anchored to Simha Sankranti (Simha) on {date_of(ingress['jd'])}."
    )
    assert int(core.py_sidereal_longitude(s, core.PLANET_MOON) // (360.0 / 27)) + 1 == 22
    assert abs(s - ingress["jd"]) < 14.0
    assert (r["priority_applied"], r["kaala_applied"], r["lunar_month_name"]) == ("nakshatra_at_sunrise", "", "")
    assert r["tithi_at_sunrise"] == tithi_at(s)


def test_kshaya_tithi_goes_to_the_day_of_the_tithi_before():
    # Pausha Shukla Trayodashi 2025 holds at no New Delhi sunrise: Dwadashi on 11 January, Chaturdashi on 12.
    assert [tithi_at(sunrise_of(2025, 1, d)) for d in (11, 12)] == [12, 14]
    (r,) = festivals([tithi_def("pradosh", 10, 13)], 2025)
    assert ymd(r) == "2025-01-11" and r["sunrise_jd"] == sunrise_of(2025, 1, 11)
    assert r["tithi_at_sunrise"] == 13
    # The reasoning says it is kshaya, with its span, instead of a sunrise it does not hold.
    assert r["reasoning"] == (
        "Pausha Shukla Trayodashi (Tithi 13) is kshaya, holding at no sunrise: it begins at 08:22 on 2025-01-11 "
        "and ends at 06:34 on 2025-01-12; 2025-01-11, the day on which it begins, keeps it. "
        "Lunar month Pausha (Nija) boundaries used."
    )
    assert "prevails at sunrise" not in r["reasoning"]


@pytest.fixture(scope="module")
def shravana_2023():
    """2023 has an adhika Shravana before the nija one."""
    months = [m for m in core.py_compute_lunar_months(2023, "amant") if m["number"] == 5]
    assert [m["is_adhik"] for m in months] == [True, False]
    labels = [None, "nija", "both", "ADHIKA_AND_NIJA", "adhika", "Adhika_Only", "adhika_if_exists"]
    defs = []
    for i, label in enumerate(labels):
        d = tithi_def(f"ekadashi_{i}", 5, 11)
        if label is not None:
            d["adhika_maasa"] = label
        defs.append(d)
    return months, labels, by_id(festivals(defs, 2023))


def test_adhika_maasa_chooses_the_month_searched(shravana_2023):
    (adhika, nija), labels, results = shravana_2023
    expected = {
        None: nija,
        "nija": nija,
        "both": nija,
        "ADHIKA_AND_NIJA": nija,
        "adhika": adhika,
        "Adhika_Only": adhika,
        "adhika_if_exists": adhika,
    }
    for i, label in enumerate(labels):
        r = results[f"ekadashi_{i}"]
        month = expected[label]
        assert month["start_jd"] < r["sunrise_jd"] <= month["end_jd"], label
        assert r["is_adhik_month"] is month["is_adhik"], label
        assert r["lunar_month_name"] == "Shravana"
        # The words name the month searched: an adhika month is never called nija.
        kind = "Adhika" if month["is_adhik"] else "Nija"
        assert r["reasoning"].endswith(f". Lunar month Shravana ({kind}) boundaries used."), label
    assert ymd(results["ekadashi_0"]) == "2023-08-27"  # Putrada Ekadashi
    assert ymd(results["ekadashi_4"]) == "2023-07-29"  # Padmini Ekadashi, adhika Shravana


def test_adhika_maasa_in_a_year_without_that_adhika_month():
    results = by_id(
        festivals(
            [
                tithi_def("only", 6, 4, adhika_maasa="adhika"),
                tithi_def("if_exists", 6, 4, adhika_maasa="adhika_if_exists"),
                tithi_def("nija", 6, 4),
            ],
            2025,
        )
    )
    assert "only" not in results
    assert {k: results["if_exists"][k] for k in KEYS[2:]} == {k: results["nija"][k] for k in KEYS[2:]}


def test_labels_are_parsed_as_the_caller_writes_them():
    priorities = {
        "Vyaapti": "vyapti",
        "VYAPTI": "vyapti",
        "Purva_Viddha": "puurvaviddha",
        "EARLIER": "puurvaviddha",
        "puurvaviddha": "puurvaviddha",
        "paraviddha": "paraviddha",
        "vyapti ": "paraviddha",
        "": "paraviddha",
    }
    kaalas = {
        "\u0905\u092a\u0930\u093e\u0939\u094d\u0923\u0903": "aparahna",  # अपराह्णः
        "\u0905\u092a\u0930\u093e\u0939\u094d\u0928\u0903": "sunrise",  # with न: not a kaala label
        "\u092a\u094d\u0930\u0926\u094b\u0937\u0903": "pradosha",  # प्रदोषः
        "Aparaahna": "aparahna",
        "NISHITHA": "nishita",
        "Sangava_Full": "full_day",
        "saangava": "sangava",
        "Sayahna": "saayaahna",
        " pradosha": "sunrise",
    }
    defs = [tithi_def(f"p{i}", 6, 4, priority=label) for i, label in enumerate(priorities)]
    defs += [tithi_def(f"k{i}", 6, 4, priority="vyapti", kaala=label) for i, label in enumerate(kaalas)]
    results = by_id(festivals(defs, 2025))
    assert [results[f"p{i}"]["priority_applied"] for i in range(len(priorities))] == list(priorities.values())
    assert [results[f"k{i}"]["kaala_applied"] for i in range(len(kaalas))] == list(kaalas.values())


def test_rules_that_cannot_place_a_definition_yield_nothing():
    defs = [
        dict(id="a", name="A", rule="sankranti", sankranti_index=12),
        dict(id="b", name="B", rule="sankranti"),
        dict(id="c", name="C", rule="Sankranti", sankranti_index=0),
        dict(id="d", name="D", rule="nakshatra_at_sunrise", sankranti_index=12, nakshatra=5),
        dict(id="e", name="E", rule="nakshatra_at_sunrise", sankranti_index=0),
        dict(id="f", name="F", rule="nakshatra_at_sunrise", nakshatra=5),
        dict(id="g", name="G", rule="lunar_day", lunar_month=6, tithi=4),
        tithi_def("h", 6, 0),
        tithi_def("i", 6, 32),
        dict(id="k", name="K", rule="sankranti", sankranti_index=0, lunar_month=13, tithi=31),
    ]
    results = festivals(defs, 2025)
    assert [r["festival_id"] for r in results] == ["k"]
    assert festivals([], 2025) == []


def test_equal_sunrises_keep_definition_order_and_calendar_system_is_not_consulted():
    defs = [
        tithi_def("late", 8, 15),
        tithi_def("second", 6, 4),
        tithi_def("first", 6, 4),
        dict(id="early", name="Early", rule="sankranti", sankranti_index=0),
    ]
    results = festivals(defs, 2025)
    assert [r["festival_id"] for r in results] == ["early", "second", "first", "late"]
    assert festivals(defs, 2025, calendar_system="amant") == results
    assert festivals(defs, 2025, calendar_system="Purnimant") == results


# ---- the month a tithi definition is searched in ----------------------------------------------


@pytest.mark.parametrize(
    "year,month,tithi,date",
    [
        # Kartik opens with the new moon of 2025-10-21, after that day's sunrise: the sunrise's
        # Amavasya is Ashwin's, and Kartik's own Amavasya is a month later.
        (2025, 7, 30, "2025-10-21"),
        (2025, 8, 30, "2025-11-20"),
        (2024, 7, 30, "2024-11-01"),
        (2024, 8, 30, "2024-12-01"),
        # Margashirsha is the month of the year's Dhanu ingress (December), not the one still running
        # on 1 January: Gita Jayanti, Margashirsha Shukla Ekadashi.
        (2024, 9, 11, "2024-12-11"),
        (2025, 9, 11, "2025-12-01"),
    ],
)
def test_tithi_is_searched_in_the_month_of_its_own_ingress(year, month, tithi, date):
    [r] = festivals([tithi_def("f", month, tithi)], year)
    assert ymd(r) == date
    assert tithi_at(r["sunrise_jd"]) == tithi


# ---- the measured kaala rule: its tie when the tithi fills the kaala of both days -----------------


@pytest.mark.parametrize(
    "month,tithi,year,date,joined",
    [
        # Magha Krishna Chaturthi fills the nishita of 2025-02-15 and of 02-16: Chaturthi is kept
        # joined with Panchami, the later day (plain vyapti gives the later day whatever the tithi).
        (11, 19, 2025, "2025-02-16", "after it (the later day)"),
        # Chaitra Shukla Trayodashi fills the nishita of 2024-04-20 and 04-21: joined with Dvadashi.
        (1, 13, 2024, "2024-04-20", "before it (the earlier day)"),
    ],
)
def test_kaala_vyapti_filling_both_days_follows_the_pairing_of_tithis(month, tithi, year, date, joined):
    d = dict(id="x", name="X", rule=TITHI, lunar_month=month, tithi=tithi, priority="kaala_vyapti", kaala="nishita")
    (r,) = festivals([d], year)
    assert ymd(r) == date and (r["priority_applied"], r["kaala_applied"]) == ("kaala_vyapti", "nishita")
    assert "holds 48 min of the nishita kaala of" in r["reasoning"] and joined in r["reasoning"]
    other = r["alternate"]
    assert other is not None and ymd(other) != date


@pytest.mark.parametrize(
    "place,table,month,tithi,date,begins",
    [
        # Pratipada is kshaya at Edison: it begins after the sunrise of 03-03 and ends before the next.
        ((40.5187, -74.4121, 0.0), "America/New_York", 12, 16, (2026, 3, 3), "begins at 06:37 on 2026-03-03"),
        # Navami begins at 00:58 on 09-01, after local midnight and before that day's sunrise.
        ((28.6139, 77.2090, 216.0), "Asia/Kolkata", 6, 9, (2025, 9, 1), "begins at 00:58 on 2025-09-01"),
    ],
)
def test_puurvaviddha_keeps_the_day_the_tithi_begins(place, table, month, tithi, date, begins):
    import datetime as dt

    from almarind.place.zones import transitions_for_dates

    zone = transitions_for_dates(dt.date(date[0], 1, 1), dt.date(date[0], 12, 31), table, margin_days=40)
    (r,) = core.festivals(
        [tithi_def("x", month, tithi, priority="puurvaviddha")], date[0], *place, zone, calendar_system="amant"
    )
    assert (r["year"], r["month"], r["day"]) == date and r["priority_applied"] == "puurvaviddha"
    assert begins in r["reasoning"] and r["alternate"] is None
