"""Catalogue files: the strict validation of every entry and file (each error a ValueError naming
the file, the entry and the field), and user catalogues added to or replacing the shipped one."""

import re

import pytest

from almarind.observance.catalogue import load_catalogue

# ---- validation --------------------------------------------------------------------------------

GOOD = dict(
    id="bad",
    name="Test",
    devanagari="परीक्षा",
    kind="festival",
    rule="tithi_at_sunrise",
    lunar_month="Bhadrapada",
    tithi="Shukla Chaturthi",
    tradition="both",
    regions=["all_india"],
    description="A test entry.",
    textual_rule="Bhadrapada Shukla Chaturthi at sunrise",
)
NAKSHATRA = dict(GOOD, rule="nakshatra_at_sunrise", nakshatra="Shravana", sankranti_index=7)
del NAKSHATRA["lunar_month"], NAKSHATRA["tithi"]


def toml_value(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, list):
        return "[" + ", ".join(toml_value(x) for x in v) + "]"
    if isinstance(v, dict):
        return "{" + ", ".join(f"{k} = {toml_value(x)}" for k, x in v.items()) + "}"
    text = v.replace("\\", "\\\\").replace('"', '\\"')
    return '"' + re.sub("[\x00-\x1f\x7f-\x9f]", lambda m: f"\\u{ord(m.group()):04x}", text) + '"'


def write_catalogue(path, *entries, head="schema = 1\n"):
    body = "".join(
        "[[observance]]\n" + "".join(f"{k} = {toml_value(v)}\n" for k, v in e.items()) + "\n" for e in entries
    )
    path.write_text(head + "\n" + body, encoding="utf-8")
    return path


def changed(base=GOOD, drop=(), **changes):
    entry = dict(base, **changes)
    for key in drop:
        del entry[key]
    return entry


@pytest.mark.parametrize(
    "entry,field,message",
    [
        (changed(kala="nishita"), "kala", "unknown key"),
        (changed(rule="tithi_at_sunrse"), "rule", "unknown value 'tithi_at_sunrse'"),
        (changed(lunar_month="Bhadrapad"), "lunar_month", "unknown name"),
        (changed(lunar_month=13), "lunar_month", "1..12"),
        (changed(lunar_month=True), "lunar_month", "1..12"),
        (changed(tithi="Shukla Chaturthy"), "tithi", "unknown name"),
        (changed(tithi=31), "tithi", "1..30"),
        (changed(NAKSHATRA, nakshatra="Shravan"), "nakshatra", "unknown name"),
        (changed(NAKSHATRA, nakshatra=28), "nakshatra", "1..27"),
        (changed(tradition="vaishnav"), "tradition", "unknown value"),
        (changed(kind="feast"), "kind", "unknown value"),
        (changed(priority="vyapti", kaala="midnight"), "kaala", "unknown value 'midnight'"),
        (changed(kaala="aparahna"), "kaala", "only with priority"),
        (changed(priority="vyapti"), "kaala", "missing"),
        (changed(priority="vyapty", kaala="madhyahna"), "priority", "unknown value"),
        (changed(adhika_maasa="both"), "adhika_maasa", "unknown value"),
        (
            changed(tithi="Krishna Ekadashi", lunar_month="Margashirsha", purnimanta_month="Margashirsha"),
            "purnimanta_month",
            "expected Pausha",
        ),
        (changed(sankranti_index=3), "sankranti_index", "does not apply"),
        (changed(punya_kaala=True), "punya_kaala", "does not apply"),
        (
            changed(rule="sankranti", drop=["lunar_month", "tithi"], sankranti_index=0, punya_kaala=1),
            "punya_kaala",
            "true or false",
        ),
        (changed(NAKSHATRA, sankranti_index=12), "sankranti_index", "0..11"),
        (changed(avoid_bhadra="yes"), "avoid_bhadra", "true or false"),
        (changed(avoid_bhadra=True), "avoid_bhadra", "only with priority"),
        (changed(joined_with_previous=1), "joined_with_previous", "true or false"),
        (changed(joined_with_previous=True), "joined_with_previous", "only with priority"),
        (changed(before_dawn=True), "before_dawn", "does not apply"),
        (changed(star_yoga="Shravana"), "star_yoga", "only with priority"),
        (changed(priority="vyapti", kaala="aparahna", star_yoga="Shravan"), "star_yoga", "unknown name"),
        (changed(rule="tithi_at_moonrise", before_dawn="yes"), "before_dawn", "true or false"),
        (
            changed(NAKSHATRA, rule="solar_month_start", drop=["nakshatra"], solar_calendar="tamizh"),
            "solar_calendar",
            "unknown value 'tamizh'",
        ),
        (changed(NAKSHATRA, rule="solar_month_start", drop=["nakshatra"]), "solar_calendar", "required by rule"),
        (changed(NAKSHATRA, solar_calendar="tamil"), "solar_calendar", "does not apply"),
        (changed(NAKSHATRA, last_in_solar_month=True), "last_in_solar_month", "only with in_solar_month"),
        (changed(last_in_solar_month=True), "last_in_solar_month", "does not apply"),
        (changed(NAKSHATRA, near_full_moon=True), "near_full_moon", "only with in_solar_month"),
        (
            changed(NAKSHATRA, in_solar_month=True, last_in_solar_month=True, near_full_moon=True),
            "near_full_moon",
            "exclude each other",
        ),
        (changed(NAKSHATRA, in_solar_month=True, evening=True), "evening", "only with near_full_moon"),
        (
            changed(NAKSHATRA, rule="nakshatra_in_fortnight", drop=["sankranti_index"], lunar_month="Ashwin"),
            "fortnight",
            "required by rule",
        ),
        (
            changed(
                NAKSHATRA,
                rule="nakshatra_in_fortnight",
                drop=["sankranti_index"],
                lunar_month="Ashwin",
                fortnight="bright",
            ),
            "fortnight",
            "unknown value 'bright'",
        ),
        (changed(NAKSHATRA, fortnight="shukla"), "fortnight", "does not apply"),
        (
            changed(rule="tithi_in_solar_month", drop=["lunar_month"], sankranti_index=7),
            "solar_calendar",
            "required by rule",
        ),
        (
            changed(rule="tithi_in_solar_month", sankranti_index=7, solar_calendar="malayalam"),
            "lunar_month",
            "does not apply",
        ),
        (changed(day_offset=0), "day_offset", "other than 0"),
        (changed(day_offset=40), "day_offset", "-31..31"),
        (changed(day_offset=True), "day_offset", "whole number"),
        (changed(weekday_before="Friday "), "weekday_before", "unknown name"),
        (changed(weekday_before=7), "weekday_before", "0..6"),
        (changed(rule="monthly", drop=["lunar_month"], day_offset=1), "day_offset", "does not apply"),
        (changed(regions=["tamilnadu"]), "regions", "unknown region"),
        (changed(aliases="Test day"), "aliases", "list of names"),
        (changed(aliases=["Test day", " Test"]), "aliases", "list of names"),
        (changed(aliases=["Test\x1b[31mday"]), "aliases", "control character '\\x1b'"),
        (changed(regions=[]), "regions", "non-empty"),
        (changed(drop=["devanagari"]), "devanagari", "missing"),
        (changed(devanagari="Pariksha"), "devanagari", "no Devanagari"),
        (changed(drop=["tithi"]), "tithi", "required by rule"),
        (changed(name=" Test"), "name", "one line"),
        (changed(id="Bad-Id"), "id", "snake_case"),
        (changed(rule="ekadashi", tithi="Shukla Dashami", purnimanta_month="Bhadrapada"), "tithi", "Ekadashi"),
        (changed(rule="ekadashi", tithi="Shukla Ekadashi"), "purnimanta_month", "missing"),
        (changed(rule="ekadashi", tithi="Shukla Ekadashi", adhika_maasa="adhika_only"), "lunar_month", "give no month"),
        (changed(rule="monthly", drop=["lunar_month"], month_rule="at_moonrise"), "month_rule", "unknown value"),
        (
            changed(
                rule="monthly",
                drop=["lunar_month"],
                month_rule="tithi_at_moonrise",
                priority="kaala_vyapti",
                kaala="pradosha",
            ),
            "priority",
            "does not apply to month_rule",
        ),
        # Values of the wrong shape are refused as values, never as a TypeError.
        (changed(regions=[{"a": 1}]), "regions", "unknown region {'a': 1}"),
        (changed(rule=[1]), "rule", "unknown value [1]"),
        (changed(priority={"a": 1}, kaala="madhyahna"), "priority", "unknown value {'a': 1}"),
        (changed(kind=["festival"]), "kind", "unknown value"),
        # Texts that would carry control characters into a terminal, a CSV or an ICS file.
        (changed(name="Test\x1b[2J"), "name", "control character '\\x1b'"),
        (changed(description="one\rtwo"), "description", "control character '\\r'"),
        (changed(textual_rule="a\x00b"), "textual_rule", "control character '\\x00'"),
    ],
)
def test_a_bad_entry_is_refused_naming_file_entry_and_field(tmp_path, entry, field, message):
    path = write_catalogue(tmp_path / "mine.toml", entry)
    with pytest.raises(ValueError) as err:
        load_catalogue(path)
    text = str(err.value)
    assert text.startswith(f"{path}: observance ")
    assert entry.get("id", "#1") in text and f"field {field!r}" in text and message in text


@pytest.mark.parametrize(
    "head,entries,message",
    [
        ("", [GOOD], "field 'schema'"),
        ("schema = 1\nsource = 'me'\n", [GOOD], "unknown top-level key"),
        ("schema = 1\nid = = 2\n", [], "not valid TOML"),
        ("schema = 1\n", [GOOD, changed(name="Again")], "observance 'bad': field 'id': duplicate id"),
        ("schema = 1\n", [changed(id="makar_sankranti")], "field 'id': already in the shipped catalogue"),
        ("schema = 1\nregions = " + "[" * 3000 + "]" * 3000 + "\n", [], "nested too deeply"),
        ("schema = 1\nregions = [{a = 1}]\n", [GOOD], "field 'regions': a list of snake_case region names"),
    ],
)
def test_a_bad_file_is_refused_naming_it(tmp_path, head, entries, message):
    path = write_catalogue(tmp_path / "mine.toml", *entries, head=head)
    with pytest.raises(ValueError, match=f"^{path}: .*{message}"):
        load_catalogue(path)


def test_an_unreadable_file_is_a_value_error(tmp_path):
    with pytest.raises(ValueError, match="cannot be read"):
        load_catalogue(tmp_path / "absent.toml")
    with pytest.raises(ValueError, match="needs a user_file"):
        load_catalogue(replace=True)


def test_a_user_catalogue_adds_to_or_replaces_the_shipped_one(tmp_path):
    catalogue = load_catalogue()
    own = changed(
        id="village_fair",
        regions=["my_village"],
        lunar_month=2,
        tithi=5,
        priority="earlier",
        textual_rule="Vaishakha Shukla Panchami, the day it begins",
    )
    path = write_catalogue(tmp_path / "mine.toml", own, head='schema = 1\nregions = ["my_village"]\n')
    added = load_catalogue(path)
    assert len(added) == len(catalogue) + 1 and "holi" in added
    entry = added["village_fair"]
    assert (entry.source, entry.lunar_month, entry.tithi, entry.priority) == (str(path), 2, 5, "puurvaviddha")
    assert entry.festival_definitions() == [
        dict(id="village_fair", name="Test", rule="tithi_at_sunrise", lunar_month=2, tithi=5, priority="puurvaviddha")
    ]
    replaced = load_catalogue(path, replace=True)
    assert [e.id for e in replaced] == ["village_fair"]
    assert "village_fair" in replaced.select(regions="my_village")
