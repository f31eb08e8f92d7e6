"""observances(year, place): the catalogue's dates through one call, checked against published
almanacs; a year's shape, daylight saving time, selection and inputs, polar places and the first
and last years (the rules across the years: test_observance_rules.py; the fasts and their
paranas: test_observance_fasts.py)."""

import datetime as dt
import re
from functools import lru_cache

import pytest

import almarind
import almarind._core as core
from almarind import CHENNAI, NEW_DELHI, Place, day, observances
from almarind.observance.catalogue import NEAREST_BASE, load_catalogue
from almarind.observances import FIRST_YEAR, LAST_YEAR
from test_catalogue import published_cases  # the table's rows, marked where a rule cannot reach them

KOLKATA = Place(22.5726, 88.3639, 0.0, "Asia/Kolkata", "Kolkata")
CHICAGO = Place(41.8781, -87.6298, 181.0, "America/Chicago", "Chicago")
PLACES = {
    "New Delhi": NEW_DELHI,
    "Kolkata": KOLKATA,
    "Chennai": CHENNAI,
    "Thiruvananthapuram": Place(8.5241, 76.9366, 10.0, "Asia/Kolkata", "Thiruvananthapuram"),
    "Bhubaneswar": Place(20.2961, 85.8245, 45.0, "Asia/Kolkata", "Bhubaneswar"),
    "Amaravati": Place(16.5062, 80.6480, 0.0, "Asia/Kolkata", "Amaravati"),
    "Hyderabad": Place(17.3850, 78.4867, 0.0, "Asia/Kolkata", "Hyderabad"),
    "Bengaluru": Place(12.9716, 77.5946, 0.0, "Asia/Kolkata", "Bengaluru"),
    "Gandhinagar": Place(23.2156, 72.6369, 0.0, "Asia/Kolkata", "Gandhinagar"),
    "Kathmandu": Place(27.7172, 85.3240, 0.0, "Asia/Kathmandu", "Kathmandu"),
    "London": Place(51.5074, -0.1278, 0.0, "Europe/London", "London"),
    "Birmingham": Place(52.4862, -1.8904, 0.0, "Europe/London", "Birmingham"),
    "Sydney": Place(-33.8688, 151.2093, 0.0, "Australia/Sydney", "Sydney"),
}


@lru_cache(maxsize=None)
def year_at(year, place):
    return tuple(observances(year, place))


def the(events, id_, tradition=None):
    found = [e for e in events if e.id == id_ and tradition in (None, e.tradition)]
    assert len(found) == 1, [str(e) for e in found]
    return found[0]


# ---- published dates ---------------------------------------------------------------------------


@pytest.mark.parametrize("row", list(published_cases()))
def test_published_date(row):
    events = year_at(int(row["year"]), PLACES[row["place"]])
    traditions = {row["tradition"], "both"} if row["tradition"] else {"smartha", "vaishnava", "both"}
    dates = {e.date.isoformat() for e in events if e.id == row["observance"] and e.tradition in traditions}
    assert row["date"] in dates


# ---- the shape of the year ---------------------------------------------------------------------


def test_a_year_is_sorted_local_and_explained():
    events = year_at(2025, NEW_DELHI)
    catalogue = load_catalogue()
    assert [e.date for e in events] == sorted(e.date for e in events)
    assert len(events) > 250 and len({e.id for e in events}) >= 150
    assert all(e.date.year == 2025 for e in events if e.tradition != "vaishnava")
    for e in events:
        entry = catalogue[e.id]
        assert e.reasoning and e.place is NEW_DELHI and e.kind in almarind.observance.events.EVENT_KINDS
        ruled = (e.smartha_date or e.date) - dt.timedelta(days=entry.day_offset)  # the rule's own day
        if entry.rule == "sankranti":  # the ingress's day, or with its punya kaala a day beside a night
            shift = (ruled - e.moment.date()).days
            assert e.limb is None and e.moment.tzinfo is NEW_DELHI.zone
            assert shift in ((-1, 0, 1) if entry.punya_kaala else (0,))
            continue
        if entry.rule == "solar_month_start":  # the month's first day: the ingress's day or the next
            assert e.limb is None and (ruled - e.moment.date()).days in (0, 1)
            continue
        assert e.moment is None and e.limb.start < e.limb.end
        assert e.limb.start.utcoffset() == dt.timedelta(hours=5, minutes=30)
        assert e.limb.number == (entry.nakshatra if entry.rule.startswith("nakshatra_") else entry.tithi)
        if entry.weekday_before is not None:  # that weekday, within the week before the limb
            assert (
                e.date.isoweekday() % 7 == entry.weekday_before
                and e.date < e.limb.end.date() <= e.date + dt.timedelta(days=8)
            )
            continue
        # The date's day (sunrise to sunrise) meets the limb, or the limb begins the next day
        # (the day it begins, for a rule that keeps that day); a Vaishnava fast follows its Ekadashi.
        sunrise = day(ruled, NEW_DELHI).sun.sunrise
        assert e.limb.start < sunrise + dt.timedelta(days=2) and e.limb.end > sunrise - dt.timedelta(hours=1)
    kinds = {e.kind for e in events}
    assert kinds == {"festival", "jayanti", "new_year", "monthly", "ekadashi", "sankranti", "vrat"}
    assert sum(e.kind == "sankranti" for e in events) == 12


def test_limbs_are_the_engines_spans():
    events = year_at(2025, NEW_DELHI)
    ganesh = the(events, "ganesh_chaturthi")
    assert ganesh.limb == day(ganesh.date, NEW_DELHI).tithi
    assert ganesh.limb.name == "Shukla Chaturthi" and ganesh.lunar_month == "Bhadrapada"


def test_an_entry_is_placed_by_its_own_rule_and_says_how():
    events = year_at(2025, NEW_DELHI)
    karwa = the(events, "karwa_chauth")
    assert karwa.approximated == () and "moonrise 20:13 on 2025-10-10" in karwa.reasoning
    diwali = the(events, "diwali_lakshmi_puja")
    assert (diwali.date, diwali.alternate_date) == (dt.date(2025, 10, 20), dt.date(2025, 10, 21))
    assert "holds 144 min of the pradosha kaala of 2025-10-20 and 14 min" in diwali.reasoning
    pongal = the(year_at(2027, CHENNAI), "pongal")
    assert pongal.date == dt.date(2027, 1, 15) and pongal.moment.date() == dt.date(2027, 1, 14)


def test_an_extension_the_engine_lacks_is_approximated_and_says_so(monkeypatch):
    monkeypatch.setitem(NEAREST_BASE, "tithi_at_moonrise", (dict(month_rule=None), "the tithi at sunrise"))
    events = observances(2025, NEW_DELHI)
    karwa = the(events, "karwa_chauth")
    assert karwa.approximated == ("tithi_at_moonrise",)
    assert karwa.reasoning.endswith(
        "Provisional: placed by the nearest base rule (tithi_at_moonrise: the tithi at sunrise)."
    )
    assert the(events, "ganesh_chaturthi").approximated == ()


# ---- daylight saving time ----------------------------------------------------------------------


@pytest.mark.parametrize(
    "id_,offset_hours",
    [
        ("shattila_ekadashi", -6),
        ("jaya_ekadashi", -6),
        ("yogini_ekadashi", -5),
        ("shravana_putrada_ekadashi", -5),
        ("utpanna_ekadashi", -6),
        ("makar_sankranti", -6),
        ("karka_sankranti", -5),
    ],
)
def test_clock_times_in_a_daylight_saving_zone(id_, offset_hours):
    events = [e for e in year_at(2026, CHICAGO) if e.id == id_ and e.tradition != "vaishnava"]
    event = min(events, key=lambda e: e.date)
    if event.moment is not None:
        moment = event.moment
        assert f"on {event.date.isoformat()} at {moment:%H:%M}." in event.reasoning
    else:
        moment = day(event.date, CHICAGO).sun.sunrise
        # The engine writes the sunrise of the day in its reasoning: CDT in summer, CST in winter.
        assert re.search(rf"prevails at sunrise \({moment:%H:%M}\) on {event.date.isoformat()}", event.reasoning)
        assert event.limb.start.utcoffset() == dt.timedelta(hours=offset_hours)
    assert moment.utcoffset() == dt.timedelta(hours=offset_hours)


def test_a_daylight_saving_year_has_each_observance_once():
    events = year_at(2026, CHICAGO)
    keys = [(e.id, e.date, e.tradition) for e in events]
    assert len(keys) == len(set(keys))
    assert sum(e.kind == "sankranti" for e in events) == 12
    delhi = {(e.id, e.lunar_month, e.adhika) for e in year_at(2026, NEW_DELHI) if e.kind == "monthly"}
    chicago = {(e.id, e.lunar_month, e.adhika) for e in events if e.kind == "monthly"}
    assert len(chicago ^ delhi) <= 4  # a day's difference may move one across the year's ends


# ---- selection and validation ------------------------------------------------------------------


def test_traditions_regions_and_a_user_catalogue(tmp_path):
    bengal = observances(2026, KOLKATA, regions="bengal")
    ids = {e.id for e in bengal}
    assert {"durga_puja_saptami", "pohela_boishakh", "holi"} <= ids and "puthandu" not in ids
    path = tmp_path / "mine.toml"
    path.write_text(
        'schema = 1\nregions = ["my_village"]\n\n[[observance]]\nid = "village_fair"\n'
        'name = "Village Fair"\ndevanagari = "मेला"\nkind = "festival"\nrule = "tithi_at_sunrise"\n'
        'lunar_month = "Vaishakha"\ntithi = "Shukla Panchami"\ntradition = "both"\n'
        'regions = ["my_village"]\ndescription = "A fair."\n'
        'textual_rule = "Vaishakha Shukla Panchami at sunrise"\n',
        encoding="utf-8",
    )
    own = observances(2025, NEW_DELHI, catalogue=load_catalogue(path, replace=True))
    assert [(e.id, e.date, e.limb.name) for e in own] == [("village_fair", dt.date(2025, 5, 2), "Shukla Panchami")]


@pytest.mark.parametrize(
    "args,kwargs,error,field",
    [
        (("2025", NEW_DELHI), {}, TypeError, "year"),
        ((2025.0, NEW_DELHI), {}, TypeError, "year"),
        ((True, NEW_DELHI), {}, TypeError, "year"),
        ((0, NEW_DELHI), {}, ValueError, "year"),
        ((3001, NEW_DELHI), {}, ValueError, "year"),
        ((2025, (28.6, 77.2, 0.0, 19800)), {}, TypeError, "place"),
        ((2025, NEW_DELHI), dict(traditions=["vaishnav"]), ValueError, "traditions"),
        ((2025, NEW_DELHI), dict(traditions=[]), ValueError, "traditions"),
        ((2025, NEW_DELHI), dict(regions="tamilnadu"), ValueError, "regions"),
        ((2025, NEW_DELHI), dict(regions=3), ValueError, "regions"),
        ((2025, NEW_DELHI), dict(catalogue="observances.toml"), TypeError, "catalogue"),
    ],
)
def test_bad_arguments_name_the_field(args, kwargs, error, field):
    with pytest.raises(error, match=f"^{field}: "):
        observances(*args, **kwargs)


def test_a_polar_place_lists_each_observance_once_a_day():
    # In Tromso the Sun does not rise from late November and does not set from late May: the
    # Amavasya of Vaishakha (6 June 2024) and of Kartik (1 December) holds at no sunrise. The
    # engine's nearest sunrise with that tithi is the previous month's Amavasya, which keeps
    # its own name alone.
    tromso = Place(69.6492, 18.9553, 0.0, "Europe/Oslo", "Tromso")
    events = observances(2024, tromso)
    days = [(e.id, e.date, e.tradition) for e in events]
    assert len(days) == len(set(days))
    amavasya = {e.date: e.name for e in events if e.id == "amavasya"}
    assert amavasya[dt.date(2024, 5, 8)] == "Amavasya (Chaitra)"
    assert amavasya[dt.date(2024, 11, 1)] == "Amavasya (Ashwin)"


@pytest.mark.parametrize("year", [FIRST_YEAR, LAST_YEAR])
def test_the_first_and_last_years(year):
    # The engine reaches into the years either side (year 0, year 3001) for their lunar months
    # and ingresses; every event of the year is dated in it (a Vaishnava fast may be 1 January
    # after) and its ingress is the one that fixes it: far from the present era the Makara
    # ingress of a year's list falls in the December before, and Thai opens with the next one.
    catalogue = load_catalogue()
    for place in (NEW_DELHI, Place(68.97, 33.08, 50.0, "Europe/Moscow", "Murmansk")):
        events = observances(year, place)
        assert {e.date.year for e in events} == {year}
        assert len(events) > 200
        for e in events:
            if e.moment is not None:  # on the rule's day, or the one before it
                ruled = e.date - dt.timedelta(days=catalogue[e.id].day_offset)
                assert abs((e.moment.date() - ruled).days) <= 2, (e.id, e.date, e.moment)
            if e.limb is not None:
                assert e.limb.start < e.limb.end
                assert -8 <= (e.date - e.limb.start.date()).days and (e.limb.end.date() - e.date).days >= -8


ENTRY = {"id": "x", "rule": "tithi_at_sunrise", "tradition": "both", "tithi": 1}
DEFINITION = {"id": "x", "name": "X", "rule": "tithi_at_sunrise", "lunar_month": 1, "tithi": 1}


@pytest.mark.parametrize(
    "entries, definitions, error, words",
    [
        ([ENTRY | {"rule": "tithi_at_dusk"}], [DEFINITION], ValueError, 'entry "x": unknown rule "tithi_at_dusk"'),
        ([ENTRY | {"tradition": "vaishnav"}], [DEFINITION], ValueError, 'tradition: expected "both"'),
        ([ENTRY | {"tithi": 31}], [DEFINITION], ValueError, 'entry "x": rule "tithi_at_sunrise" needs a tithi'),
        ([ENTRY, ENTRY], [DEFINITION], ValueError, 'entry "x": given twice'),
        ([ENTRY], [DEFINITION | {"id": "y"}], ValueError, 'festival definition "y": names no entry'),
        ([{"rule": "tithi_at_sunrise"}], [DEFINITION], KeyError, "id"),
        ([ENTRY], ({"id": "x"},), TypeError, "festival_defs"),
        ("x", [DEFINITION], TypeError, "entries"),
    ],
)
def test_the_native_year_of_observances_checks_its_entries(entries, definitions, error, words):
    table = [(2460310.5, 19800)]
    with pytest.raises(error, match=re.escape(words)):
        core.observances(entries, definitions, [], 2024, 28.6, 77.2, 0.0, table)
