"""The shipped observance catalogue: its coverage, and the published dates of
tests/data/published.csv reproduced through the engine (the validation of catalogue files and user
catalogues: test_catalogue_files.py)."""

import dataclasses
import datetime as dt
import re
from functools import lru_cache

import pytest

import almarind._core as core
from almarind.observance.catalogue import EXTENSIONS, LUNAR_MONTHS, NEAREST_BASE, load_catalogue
from conftest import CHENNAI, KOCHI, NEW_DELHI, read_table, ymd

PLACES = {
    "New Delhi": NEW_DELHI,
    "Kolkata": (22.5726, 88.3639, 0.0, 19800),
    "Chennai": CHENNAI,
    "Thiruvananthapuram": (8.5241, 76.9366, 10.0, 19800),
    "Bhubaneswar": (20.2961, 85.8245, 45.0, 19800),
    "Amaravati": (16.5062, 80.6480, 0.0, 19800),
    "Hyderabad": (17.3850, 78.4867, 0.0, 19800),
    "Bengaluru": (12.9716, 77.5946, 0.0, 19800),
    "Gandhinagar": (23.2156, 72.6369, 0.0, 19800),
    "Kathmandu": (27.7172, 85.3240, 0.0, 20700),
    # abroad, at the offset in force on the table's dates there (summer time in London and
    # Sydney in October, none in Birmingham in March)
    "London": (51.5074, -0.1278, 0.0, 3600),
    "Birmingham": (52.4862, -1.8904, 0.0, 0),
    "Sydney": (-33.8688, 151.2093, 0.0, 39600),
}


@pytest.fixture(scope="module")
def catalogue():
    return load_catalogue()


# ---- coverage ----------------------------------------------------------------------------------

NAMED_IN_FULL = """
chaitra_navratri sharad_navratri navratri_dvitiya navratri_tritiya navratri_chaturthi navratri_panchami
navratri_shashthi navratri_saptami durga_ashtami maha_navami dussehra
dhanteras naraka_chaturdashi diwali_lakshmi_puja govardhan_puja bhai_dooj
holika_dahan holi krishna_janmashtami ganesh_chaturthi maha_shivaratri ram_navami hanuman_jayanti
raksha_bandhan karwa_chauth chhath_puja onam pongal makar_sankranti
ugadi gudi_padwa puthandu vishu pohela_boishakh bestu_varas
mahalaya durga_puja_shashthi durga_puja_saptami vijaya_dashami kojagari_lakshmi_puja
sankashti_chaturthi shukla_pradosh krishna_pradosh masik_shivaratri purnima amavasya masik_durgashtami
padmini_ekadashi_adhik parama_ekadashi_adhik
""".split()


def test_shipped_catalogue_covers_the_observances_people_keep(catalogue):
    assert len(catalogue) >= 150
    assert [i for i in NAMED_IN_FULL if i not in catalogue] == []
    kinds = {e.kind for e in catalogue}
    assert {"festival", "jayanti", "new_year", "vrat", "ekadashi", "sankranti"} <= kinds
    assert sum(e.kind == "jayanti" for e in catalogue) >= 15
    assert sorted(e.sankranti_index for e in catalogue if e.kind == "sankranti") == list(range(12))
    for e in catalogue:
        assert e.name and e.devanagari and e.description and e.textual_rule and e.regions


def test_every_month_has_both_ekadashis_named_in_both_reckonings(catalogue):
    nija = {(e.lunar_month, e.tithi): e for e in catalogue if e.rule == "ekadashi" and e.lunar_month}
    assert sorted(nija) == [(m, t) for m in range(1, 13) for t in (11, 26)]
    for (month, tithi), e in nija.items():
        # A dark-half ekadashi of amanta month M is that of M + 1 in the purnimanta reckoning.
        assert e.purnimanta_month == (month if tithi == 11 else month % 12 + 1)
        assert LUNAR_MONTHS[month - 1] in e.textual_rule
    assert nija[(9, 26)].id == "saphala_ekadashi" and nija[(9, 26)].purnimanta_month == 10
    adhika = [e for e in catalogue if e.rule == "ekadashi" and e.adhika_maasa == "adhika_only"]
    assert sorted((e.id, e.tithi) for e in adhika) == [("padmini_ekadashi_adhik", 11), ("parama_ekadashi_adhik", 26)]
    definitions = catalogue.ekadashi_definitions()
    assert [d["month"] for d in definitions] == list(range(1, 13))
    assert all(d["shukla_name"] and d["krishna_name"] for d in definitions)


def test_entries_beyond_the_base_vocabulary_name_what_they_need(catalogue):
    needs = {e.id: e.extensions for e in catalogue if e.extensions}
    assert needs["diwali_lakshmi_puja"] == ("kaala_vyapti",)
    assert needs["karwa_chauth"] == ("tithi_at_moonrise",)
    assert needs["sankashti_chaturthi"] == ("tithi_at_moonrise",)
    assert needs["holika_dahan"] == ("kaala_vyapti", "avoid_bhadra")
    assert needs["govardhan_puja"] == ("kaala_vyapti", "joined_with_previous")
    assert needs["naraka_chaturdashi"] == ("tithi_at_moonrise", "before_dawn")
    assert needs["dussehra"] == ("kaala_vyapti", "star_yoga")
    assert needs["onam"] == ("in_solar_month", "last_in_solar_month")
    assert needs["thaipusam"] == ("in_solar_month", "near_full_moon")
    assert needs["karthigai_deepam"] == ("in_solar_month", "near_full_moon", "evening")
    assert needs["onam_uthradom"] == ("in_solar_month", "last_in_solar_month", "day_offset")
    assert needs["varalakshmi_vratam"] == ("weekday_before",)
    assert needs["saraswati_avahan"] == ("nakshatra_in_fortnight",)
    assert needs["sreekrishna_jayanthi"] == ("kaala_vyapti", "tithi_in_solar_month")
    assert needs["makar_sankranti"] == ("punya_kaala",)
    assert needs["bhogi"] == ("punya_kaala", "day_offset")
    assert catalogue["bhogi"].festival_definitions() == [
        dict(id="bhogi", name="Bhogi", rule="sankranti", sankranti_index=0, punya_kaala=True, day_offset=-1)
    ]
    assert {label for labels in needs.values() for label in labels} == set(EXTENSIONS)
    # The engine knows every extension: the entries give definitions in its vocabulary.
    assert NEAREST_BASE == {} and all(not catalogue[i].approximated for i in needs)
    assert catalogue["holika_dahan"].festival_definitions() == [
        dict(
            id="holika_dahan",
            name="Holika Dahan",
            rule="tithi_at_sunrise",
            lunar_month=12,
            tithi=15,
            priority="kaala_vyapti",
            kaala="pradosha",
            avoid_bhadra=True,
        )
    ]
    sankashti = catalogue["sankashti_chaturthi"].festival_definitions()
    assert len(sankashti) == 24 and {d["rule"] for d in sankashti} == {"tithi_at_moonrise"}
    assert catalogue["onam"].festival_definitions()[0]["in_solar_month"] is True
    assert catalogue["pongal"].festival_definitions() == [
        dict(id="pongal", name="Thai Pongal", rule="solar_month_start", sankranti_index=0, solar_calendar="tamil")
    ]


def test_the_engine_accepts_every_base_definition(catalogue):
    definitions = catalogue.festival_definitions()
    results = core.py_compute_festivals(definitions, 2025, *NEW_DELHI)
    ids = {r["festival_id"].split(":")[0] for r in results}
    base = {e.id for e in catalogue if e.in_base_vocabulary and e.rule != "ekadashi"}
    assert base - ids == set()
    ekadashis = core.py_compute_ekadashis(catalogue.ekadashi_definitions(), 2025, *NEW_DELHI)
    assert len(ekadashis) == 25  # 2025 has no adhika month; Pausha Putrada falls in January and December
    assert {r["name"] for r in ekadashis} == {e.id for e in catalogue if e.rule == "ekadashi" and e.lunar_month}


@pytest.mark.parametrize("year,adhika", [(2025, []), (2026, [("Jyeshtha", "2026-05-31")])])
def test_monthly_observances_are_kept_in_adhika_months(catalogue, year, adhika):
    results = core.py_compute_festivals(catalogue["purnima"].festival_definitions(), year, *NEW_DELHI)
    extra = [(r["lunar_month_name"], ymd(r)) for r in results if r["is_adhik_month"]]
    assert extra == adhika
    assert all(r["festival_id"] == f"purnima:adhika:{r['lunar_month_name']}" for r in results if r["is_adhik_month"])
    assert len(results) == 12 + len(adhika)
    assert all(r["tithi_at_sunrise"] == 15 for r in results)


def test_adhika_month_ekadashis_only_in_a_year_with_an_adhika_month(catalogue):
    definitions = (
        catalogue["padmini_ekadashi_adhik"].festival_definitions()
        + catalogue["parama_ekadashi_adhik"].festival_definitions()
    )
    assert core.py_compute_festivals(definitions, 2025, *NEW_DELHI) == []
    results = core.py_compute_festivals(definitions, 2026, *NEW_DELHI)
    assert [(r["festival_id"], r["is_adhik_month"], r["tithi_at_sunrise"]) for r in results] == [
        ("padmini_ekadashi_adhik:Jyeshtha", True, 11),
        ("parama_ekadashi_adhik:Jyeshtha", True, 26),
    ]


def test_select_by_tradition_and_region(catalogue):
    vaishnava = catalogue.select(traditions="vaishnava")
    assert "radha_ashtami" in vaishnava and "shankaracharya_jayanti" not in vaishnava and "holi" in vaishnava
    tamil = catalogue.select(regions=["tamil_nadu"])
    assert "puthandu" in tamil and "holi" in tamil and "pohela_boishakh" not in tamil
    with pytest.raises(ValueError, match="traditions"):
        catalogue.select(traditions=["vaishnav"])
    with pytest.raises(ValueError, match="regions"):
        catalogue.select(regions="tamilnadu")


@pytest.mark.parametrize(
    "query, id_",
    [
        ("holi", "holi"),
        ("Karva Chauth", "karwa_chauth"),
        ("karwa chauth", "karwa_chauth"),
        ("Deepavali", "diwali_lakshmi_puja"),
        ("Diwali", "diwali_lakshmi_puja"),
        ("Dipawali", "diwali_lakshmi_puja"),
        ("Janmastami", "krishna_janmashtami"),
        ("Prabodhini Ekadashi", "devutthana_ekadashi"),
        ("Vaisakhi", "baisakhi"),
    ],
)
def test_find_takes_ids_names_aliases_and_their_common_spellings(catalogue, query, id_):
    assert catalogue.find(query).id == id_


@pytest.mark.parametrize(
    "query, says",
    [
        ("aja", "no observance 'aja' in the catalogue; did you mean aja_ekadashi"),
        ("Karwa Chouth", "did you mean karwa_chauth"),
        ("xyzzy", "no observance 'xyzzy'"),
    ],
)
def test_an_unknown_name_is_a_lookup_error_naming_the_closest(catalogue, query, says):
    with pytest.raises(LookupError, match=re.escape(says)):
        catalogue.find(query)
    with pytest.raises(LookupError, match=re.escape(says)):
        catalogue.select(ids=["holi", query])


def test_select_by_kind_and_id_and_search(catalogue):
    ekadashis = catalogue.select(kinds="ekadashi")
    assert len(ekadashis) == 26 and {e.kind for e in ekadashis} == {"ekadashi"}
    assert {e.id for e in catalogue.select(kinds=["monthly"])} >= {"purnima", "sankashti_chaturthi"}
    assert [e.id for e in catalogue.select(ids=["deepavali", "holi"], kinds="festival")] == [
        "holi",
        "diwali_lakshmi_puja",
    ]  # catalogue order
    assert not len(catalogue.select(ids="holi", kinds="ekadashi"))
    with pytest.raises(ValueError, match="kinds: unknown"):
        catalogue.select(kinds="ekadasi")
    assert [e.id for e in catalogue.search("karwa")] == ["karwa_chauth"]
    assert {e.id for e in catalogue.search("Deepavali")} == {"diwali_lakshmi_puja", "dev_deepawali"}
    assert not len(catalogue.search("xyzzy"))


# ---- published dates ---------------------------------------------------------------------------


def base_rules(entry):
    """The entry with each extension replaced by the nearest base rule: how the engine placed it
    before it knew the extensions (a solar month's first day: the civil day of its ingress)."""
    changes = dict(
        avoid_bhadra=False, punya_kaala=False, in_solar_month=False, last_in_solar_month=False, month_rule=None
    )
    if entry.priority == "kaala_vyapti":
        changes["priority"] = "vyapti"
    if entry.rule == "tithi_at_moonrise":
        changes["rule"] = "tithi_at_sunrise"
    if entry.rule == "solar_month_start":
        changes.update(rule="sankranti", solar_calendar=None)
    return dataclasses.replace(entry, **changes)


@lru_cache(maxsize=None)
def engine_dates(observance, place, year, tradition, base=False):
    catalogue = load_catalogue()
    entry = base_rules(catalogue[observance]) if base else catalogue[observance]
    lat, lng, alt, offset = PLACES[place]
    if entry.rule == "ekadashi" and entry.lunar_month:
        results = core.py_compute_ekadashis(ekadashi_definitions(), year, lat, lng, alt, offset)
        prefix = "vaishnava_" if tradition == "vaishnava" else "smartha_"
        return [ymd(r, prefix) for r in results if r["name"] == observance]
    results = core.py_compute_festivals(entry.festival_definitions(), year, lat, lng, alt, offset)
    if entry.rule == "ekadashi":  # an adhika month's: its day by the festival rule, its fasts from that day
        prefix = "vaishnava_" if tradition == "vaishnava" else "smartha_"
        fasts = (
            core.ekadashi_fasts(r["year"], r["month"], r["day"], entry.tithi, lat, lng, alt, [(0.0, offset)])
            for r in results
        )
        return [ymd(f, prefix) for f in fasts if f is not None]
    return [ymd(r) for r in results]


@lru_cache(maxsize=None)
def ekadashi_definitions():
    return load_catalogue().ekadashi_definitions()


def published_cases():
    catalogue = load_catalogue()
    for row in read_table("published.csv"):
        needs = catalogue[row["observance"]].approximated
        marks = []
        if needs:
            reason = "needs " + ", ".join(needs) + (f"; {row['reason']}" if row["reason"] else "")
            marks = [pytest.mark.xfail(reason=reason, strict=False)]
        elif row["reason"]:
            marks = [pytest.mark.xfail(reason=row["reason"], strict=True)]
        yield pytest.param(
            row, marks=marks, id=f"{row['observance']}-{row['place']}-{row['date']}-{row['tradition'] or 'day'}"
        )


def test_the_published_table_is_well_formed(catalogue):
    rows = read_table("published.csv")
    assert list(rows[0]) == ["observance", "place", "year", "date", "tradition", "source", "reason"]
    for row in rows:
        assert row["observance"] in catalogue and row["place"] in PLACES and row["source"]
        assert row["date"].startswith(row["year"] + "-")
        assert row["tradition"] in ("", "smartha", "vaishnava")
        assert (row["tradition"] != "") == (catalogue[row["observance"]].kind == "ekadashi")
    assert len({tuple(r.values())[:5] for r in rows}) == len(rows)


@pytest.mark.parametrize("row", list(published_cases()))
def test_published_date(row):
    dates = engine_dates(row["observance"], row["place"], int(row["year"]), row["tradition"])
    assert row["date"] in dates


# ---- the rule extensions against the base rules -------------------------------------------------


@pytest.mark.parametrize(
    "observance,place,year,published,base",
    [
        # Amavasya fills the pradosha of 10-31 and touches 45 minutes of that of 11-01: the day it
        # pervades more, where plain vyapti takes the later day.
        ("diwali_lakshmi_puja", "New Delhi", 2024, "2024-10-31", "2024-11-01"),
        ("diwali_lakshmi_puja", "New Delhi", 2025, "2025-10-20", "2025-10-21"),
        # Bhadra (the first half of Purnima, to 01:48 on 08-09) covers all of Purnima in the aparahna
        # of 08-08: the day it holds outside Bhadra, where vyapti alone gives 08-08.
        ("raksha_bandhan", "New Delhi", 2025, "2025-08-09", "2025-08-08"),
        # Makara ingress at 21:06 on 2027-01-14, after Chennai's sunset: Thai 1 is the next day.
        ("pongal", "Chennai", 2027, "2027-01-15", "2027-01-14"),
        # The Mesha ingress at 03:21 on 14 April 2025 comes after the middle of the night: Boishakh 1 is two
        # days after the Hindu day (from sunrise on the 13th) that holds it, not the ingress's day.
        ("pohela_boishakh", "Kolkata", 2025, "2025-04-15", "2025-04-14"),
    ],
)
def test_an_extension_gives_the_published_date_where_the_base_rule_does_not(observance, place, year, published, base):
    assert engine_dates(observance, place, year, "") == [published]
    assert engine_dates(observance, place, year, "", base=True) == [base]


def moonrise_tithi(date, place):
    raw = core.moon_day(date.year, date.month, date.day, *place)
    if raw["moonrise_jd"] is None:
        return None
    elongation = (
        core.py_tropical_longitude(raw["moonrise_jd"], core.PLANET_MOON)
        - core.py_tropical_longitude(raw["moonrise_jd"], core.PLANET_SUN)
    ) % 360.0
    return int(elongation // 12) + 1


def test_sankashti_is_kept_on_the_day_whose_moonrise_holds_chaturthi(catalogue):
    definitions = catalogue["sankashti_chaturthi"].festival_definitions()
    moved = 0
    for year in (2025, 2026):
        base = {
            r["festival_id"]: ymd(r)
            for r in core.py_compute_festivals(
                base_rules(catalogue["sankashti_chaturthi"]).festival_definitions(), year, *NEW_DELHI
            )
        }
        for r in core.py_compute_festivals(definitions, year, *NEW_DELHI):
            day = dt.date.fromisoformat(ymd(r))
            before = day - dt.timedelta(days=1)
            assert r["priority_applied"] == "tithi_at_moonrise"
            if moonrise_tithi(day, NEW_DELHI) != 19:
                # Neither moonrise holds it: the day at whose sunrise it prevails.
                assert moonrise_tithi(before, NEW_DELHI) != 19 and ymd(r) == base[r["festival_id"]]
            elif ymd(r) != base[r["festival_id"]]:
                moved += 1  # the moonrise of the day before the sunrise day holds it
                assert (day + dt.timedelta(days=1)).isoformat() == base[r["festival_id"]]
    assert moved >= 5  # the base rule misses these: 2025-03-17, 2025-04-16, 2025-06-14, ...


@pytest.mark.parametrize(
    "observance,place,month_rasi,nakshatra,year,base",
    [
        # Thiruvonam at sunrise on 2025-08-09 lies before the Simha ingress (08-17): the base rule's
        # nearest day is in Karkidakam, the Onam of Chingam is 2025-09-05.
        ("onam", KOCHI, 5, 22, 2025, "2025-08-09"),
        ("thaipusam", CHENNAI, 10, 8, 2026, "2026-01-05"),
        ("panguni_uttiram", CHENNAI, 12, 12, 2026, "2026-03-05"),
    ],
)
def test_a_nakshatra_day_inside_its_solar_month(catalogue, observance, place, month_rasi, nakshatra, year, base):
    entry = catalogue[observance]
    (r,) = core.py_compute_festivals(entry.festival_definitions(), year, *place)
    (b,) = core.py_compute_festivals(base_rules(entry).festival_definitions(), year, *place)
    assert ymd(b) == base and ymd(r) != base
    sun = core.sun_sign(r["year"], r["month"], r["day"], *place)
    assert sun["rasi"]["number"] == month_rasi  # the Sun in the month's rasi at that sunrise
    raw = core.py_compute_almarind(r["year"], r["month"], r["day"], *place, 0)
    assert raw["nakshatra"]["number"] == nakshatra
