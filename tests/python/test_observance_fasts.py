"""A year's ekadashi fasts: the Smartha and the Vaishnava fast of one fortnight, the parana window
of each (pratah kaala, aparahna, a third of the daytime, the end of Dvadashi) inside its daytime,
and the adhika-month ekadashis' fasts as the engine's ekadashi rule gives them."""

import datetime as dt

import pytest

import almarind._core as core
from almarind import NEW_DELHI, Place, day, observances
from almarind.observance.catalogue import load_catalogue
from almarind.place.zones import transitions_for_dates
from test_observances import the, year_at

# ---- Smartha and Vaishnava ---------------------------------------------------------------------


@pytest.mark.parametrize(
    "id_,smartha,vaishnava",
    [
        ("yogini_ekadashi", dt.date(2026, 7, 10), dt.date(2026, 7, 11)),
        ("devutthana_ekadashi", dt.date(2026, 11, 20), dt.date(2026, 11, 21)),
    ],
)
def test_the_vaishnava_fast_one_day_after_the_smartha_one(id_, smartha, vaishnava):
    events = year_at(2026, NEW_DELHI)
    s, v = the(events, id_, "smartha"), the(events, id_, "vaishnava")
    assert (s.date, v.date) == (smartha, vaishnava)
    assert (s.smartha_date, s.vaishnava_date) == (v.smartha_date, v.vaishnava_date) == (smartha, vaishnava)
    assert (s.alternate_date, v.alternate_date) == (vaishnava, smartha)
    assert s.limb == v.limb and s.limb.name.endswith("Ekadashi")
    assert (s.parana.date, v.parana.date) == (smartha + dt.timedelta(days=1), vaishnava + dt.timedelta(days=1))
    only = observances(2026, NEW_DELHI, traditions="vaishnava")
    assert [e.date for e in only if e.id == id_] == [vaishnava]
    assert not any(e.tradition == "smartha" for e in only)


# ---- parana ------------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "id_,year,tradition,opens,closes",
    [
        # Smartha: Dvadashi runs through the forenoon: the pratah kaala, from sunrise.
        ("shattila_ekadashi", 2025, "both", "sunrise", "pratah"),
        # Dvadashi ends in the early morning of the parana day (published 07:15-08:21).
        ("pausha_putrada_ekadashi", 2025, "both", "sunrise", "dvadashi"),
        # The Trisprsa of 2025-11-02: the Smartha fast the day before, broken in that Dvadashi after
        # Hari Vasara, in the aparahna (the Smartha list of tests/data/published.csv keeps 11-01); the
        # Vaishnava fast on the Trisprsa day, whose Dvadashi ends at 05:07 on 11-03, before that sunrise.
        ("devutthana_ekadashi", 2025, "smartha", "aparahna", "aparahna"),
        ("devutthana_ekadashi", 2025, "vaishnava", "sunrise", "third"),
        # Hari Vasara outlasts the pratah kaala: the aparahna (published 13:43-16:30).
        ("nirjala_ekadashi", 2025, "smartha", "aparahna", "aparahna"),
        ("papmochani_ekadashi", 2025, "smartha", "aparahna", "aparahna"),
        # Vaishnava: to one third of the daytime, or the end of Dvadashi (published 05:22-07:17).
        ("nirjala_ekadashi", 2025, "vaishnava", "sunrise", "dvadashi"),
        ("papmochani_ekadashi", 2025, "vaishnava", "sunrise", "third"),
    ],
)
def test_parana_window(id_, year, tradition, opens, closes):
    fast = the(year_at(year, NEW_DELHI), id_, tradition)
    parana = fast.parana
    after = day(parana.date, NEW_DELHI, extras=True)
    rise, set_ = after.extras.visible_sun.sunrise, after.extras.visible_sun.sunset  # the parana's daytime
    fifth = (set_ - rise) / 5
    assert parana.date == fast.date + dt.timedelta(days=1)
    # Dvadashi from the days' spans; one that begins and ends between two sunrises lies between
    # the end of Ekadashi and the start of Trayodashi.
    spans = day(parana.date - dt.timedelta(days=1), NEW_DELHI).tithis + after.tithis
    dvadashi = [(t.start, t.end) for t in spans if t.number == fast.limb.number + 1]
    start, end = (
        dvadashi[0] if dvadashi else (fast.limb.end, next(t.start for t in spans if t.number == fast.limb.number + 2))
    )
    hari_vasara_end = start + (end - start) / 4
    expected_start = {"sunrise": rise, "aparahna": rise + 3 * fifth}[opens]
    expected_end = {
        "pratah": rise + fifth,
        "dvadashi": end,
        "third": rise + (set_ - rise) / 3,
        "aparahna": rise + 4 * fifth,
    }[closes]
    tolerance = dt.timedelta(seconds=1)
    assert abs(parana.start - expected_start) <= tolerance and abs(parana.end - expected_end) <= tolerance
    assert parana.start < parana.end and parana.start >= rise - tolerance and parana.end <= set_
    if end < rise:
        assert "before sunrise" in parana.rule
    else:
        assert hari_vasara_end - tolerance <= parana.start and parana.end <= end + tolerance
    assert parana.rule.endswith(f"on {parana.date.isoformat()}.")
    assert parana.start.tzinfo is NEW_DELHI.zone


def test_every_parana_lies_in_its_day():
    for year in (2025, 2026):
        for e in year_at(year, NEW_DELHI):
            if e.kind == "ekadashi":
                p = e.parana
                assert p.date == e.date + dt.timedelta(days=1)
                assert p.start.date() == p.end.date() == p.date and p.start < p.end, (e.id, str(p), p.rule)


def test_a_fast_without_a_parana_window_says_why():
    # Helsinki, Saphala Ekadashi 2000: Ekadashi holds the sunrises of 1 and 2 January, the Smartha
    # fast is the first; Dvadashi begins on the 2nd after sunrise and its first quarter (Hari
    # Vasara) outlasts that short day, so no window is left in its daylight.
    helsinki = Place.find("Helsinki")
    fast = the(year_at(2000, helsinki), "saphala_ekadashi", "smartha")
    assert fast.date == dt.date(2000, 1, 1) and fast.parana is None
    after = day(dt.date(2000, 1, 2), helsinki, extras=True)
    dvadashi = next(t for t in after.tithis if t.number == 27)
    hari_vasara_end = dvadashi.start + (dvadashi.end - dvadashi.start) / 4
    assert hari_vasara_end > after.extras.visible_sun.sunset
    assert fast.reasoning.endswith(
        f"No parana window for the fast: Hari Vasara (the first quarter of Dvadashi) lasts to "
        f"{hari_vasara_end:%H:%M}, past sunset ({after.extras.visible_sun.sunset:%H:%M}) on 2000-01-02: "
        "no daylight of Dvadashi is left after it."
    )
    assert all("No parana window" not in e.reasoning for e in year_at(2025, NEW_DELHI))


def test_a_trisprsa_keeps_the_smartha_fast_where_the_day_before_has_no_parana():
    # Helsinki, Pausha Putrada 1990: 28 December is a Trisprsa; a fast on the 27th would find no
    # daylight of Dvadashi after Hari Vasara on the 28th, so both fasts are the Trisprsa day's.
    helsinki = Place.find("Helsinki")
    fast = next(e for e in year_at(1990, helsinki) if e.id == "pausha_putrada_ekadashi" and e.date.month == 12)
    assert fast.date == dt.date(1990, 12, 28) and fast.tradition == "both" and fast.parana is not None
    after = day(fast.date, helsinki, extras=True)
    dvadashi = next(t for t in after.tithis if t.number == 12)
    assert fast.limb.end == dvadashi.start and dvadashi.end.date() == fast.date + dt.timedelta(days=1)
    assert dvadashi.start + (dvadashi.end - dvadashi.start) / 4 > after.extras.visible_sun.sunset
    assert "on 1990-12-27, the day on which Ekadashi begins, could not be broken in Dvadashi" in fast.reasoning


def test_the_adhika_ekadashis_fasts_are_the_engines_fasts():
    # The adhika-month ekadashis are placed by the festival rule, their two fasts by the engine's
    # ekadashi rule from that day: from each regular ekadashi's first candidate day (the day before
    # a Smartha fast that moved to the second day) that rule gives the regular fasts and words.
    definitions = load_catalogue().ekadashi_definitions()
    where = (NEW_DELHI.latitude, NEW_DELHI.longitude, NEW_DELHI.altitude)
    rules = set()
    for year in (2024, 2025, 2026):
        zone = transitions_for_dates(dt.date(year - 1, 11, 1), dt.date(year + 1, 2, 1), NEW_DELHI.zone)
        for r in core.ekadashis(definitions, year, *where, zone):
            smartha = dt.date(r["smartha_year"], r["smartha_month"], r["smartha_day"])
            moved = "so the Smartha fast moves to" in r["reasoning"]
            before = "so the Smartha fast is kept on" in r["reasoning"]  # the day before a Trisprsa
            first = smartha + dt.timedelta(days=-1 if moved else 1 if before else 0)
            f = core.ekadashi_fasts(
                first.year, first.month, first.day, 11 if r["paksha"] == "Shukla" else 26, *where, zone
            )
            assert {k: v for k, v in f.items() if k != "rule"} == {
                k: r[k]
                for k in (
                    "smartha_year",
                    "smartha_month",
                    "smartha_day",
                    "vaishnava_year",
                    "vaishnava_month",
                    "vaishnava_day",
                )
            }
            assert f["rule"] + f". Lunar month: {r['lunar_month_name']}." in r["reasoning"]
            rules.add((moved, r["vaishnava_day"] != r["smartha_day"]))
    assert rules >= {(False, True), (False, False)}
