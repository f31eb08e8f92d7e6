"""Observing as at home: the solar-calendar observances on the dates of another place's almanac,
shown in the local time; every other observance as the place keeps it."""

import datetime as dt
import json

import pytest

import almarind
from almarind import Place
from almarind.__main__ import main
from almarind.observance.catalogue import REGIONS, load_catalogue
from almarind.observances import HOME_PLACES, SOLAR_RULES

EDISON = Place(40.5187, -74.4121, 30.0, "America/New_York", "Edison, NJ")


def by_id(events, ident):
    return [e for e in events if e.id == ident]


@pytest.mark.parametrize("home", ["tamil_nadu", "Chennai", almarind.CHENNAI])
def test_thai_pongal_at_edison_as_in_chennai(home):
    local = by_id(almarind.observances(2027, EDISON), "pongal")
    kept = by_id(almarind.observances(2027, EDISON, observe_as=home), "pongal")
    assert [e.date for e in local] == [dt.date(2027, 1, 14)]  # the ingress before Edison's sunset
    assert [e.date for e in kept] == [dt.date(2027, 1, 15)]  # after Chennai's sunset
    pongal = kept[0]
    assert pongal.place == EDISON and pongal.moment == local[0].moment
    assert pongal.moment.tzinfo == EDISON.zone and pongal.moment.hour == 10
    assert "Observed as in Chennai" in pongal.reasoning


def test_solar_observances_follow_home_and_the_others_stay_across_decades():
    solar = {e.id for e in load_catalogue() if e.rule in SOLAR_RULES}
    for year in range(2000, 2041, 8):
        local = almarind.observances(year, EDISON)
        kept = almarind.observances(year, EDISON, observe_as="kerala")
        home = almarind.observances(year, HOME_PLACES["kerala"])
        assert [e for e in kept if e.id not in solar] == [e for e in local if e.id not in solar]
        assert [(e.id, e.date) for e in kept if e.id in solar] == [(e.id, e.date) for e in home if e.id in solar], year
        assert all(e.place == EDISON for e in kept)
        for e in kept:
            instants = [e.moment] + ([e.limb.start, e.limb.end] if e.limb else [])
            assert all(i is None or i.tzinfo == EDISON.zone for i in instants), e.id
        assert [e.date for e in kept] == sorted(e.date for e in kept)


def test_home_places_are_regions():
    assert set(HOME_PLACES) <= REGIONS


@pytest.mark.parametrize(
    "home, error, text",
    [
        (5, TypeError, "observe_as: expected an almarind.Place"),
        ("tamilnadu", ValueError, "observe_as: 'tamilnadu' is neither a region"),
    ],
)
def test_a_wrong_home_is_an_error_naming_it(home, error, text):
    with pytest.raises(error, match=text):
        almarind.observances(2027, EDISON, observe_as=home)


def test_the_terminal_observes_as_at_home(capsys):
    args = ["festivals", "2027", "--place", "Edison, NJ", "--ids", "pongal", "--format", "json"]
    assert main([*args, "--observe-as", "tamil_nadu"]) == 0
    assert [e["date"] for e in json.loads(capsys.readouterr().out)] == ["2027-01-15"]
    assert main(args) == 0
    assert [e["date"] for e in json.loads(capsys.readouterr().out)] == ["2027-01-14"]
    assert main([*args, "--observe-as", "Atlantisvillezz"]) == 2
    assert "--observe-as: 'Atlantisvillezz' is neither a region" in capsys.readouterr().err


def test_a_tithi_of_a_solar_month_is_kept_as_at_home():
    # Kerala's Sreekrishna Jayanthi, the Krishna Ashtami of its solar month Chingam at midnight: at
    # Edison on 13 September 2025 by the local reckoning, on 14 September as Kerala keeps it (the
    # Government of Kerala's list).
    local = by_id(almarind.observances(2025, EDISON), "sreekrishna_jayanthi")
    kept = by_id(almarind.observances(2025, EDISON, observe_as="kerala"), "sreekrishna_jayanthi")
    home = by_id(almarind.observances(2025, HOME_PLACES["kerala"]), "sreekrishna_jayanthi")
    assert [e.date for e in local] == [dt.date(2025, 9, 13)]
    assert [e.date for e in kept] == [e.date for e in home] == [dt.date(2025, 9, 14)]
    assert kept[0].limb is not None and kept[0].limb.start.tzinfo == EDISON.zone
