"""observances(year, place): the catalogue's dates through one call, checked against published
almanacs, the adhika month, the two ekadashi traditions, parana windows, daylight saving time."""

import datetime as dt
import re
from functools import lru_cache

import pytest

import almarind
import almarind._core as core
from almarind import CHENNAI, NEW_DELHI, Place, day, observances
from almarind.observance.catalogue import NEAREST_BASE, load_catalogue
from almarind.observances import FIRST_YEAR, LAST_YEAR
from almarind.place.zones import transitions_for_dates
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
        if entry.rule == "sankranti":
            assert e.limb is None and e.moment.date() == ruled and e.moment.tzinfo is NEW_DELHI.zone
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


# ---- the adhika month --------------------------------------------------------------------------

# ---- days that follow one another, in every year -------------------------------------------------

EDISON = Place(40.5187, -74.4121, 30.0, "America/New_York", "Edison")
SYDNEY = Place(-33.8688, 151.2093, 0.0, "Australia/Sydney", "Sydney")


@pytest.mark.parametrize("year", [1903, 1966, 2026, 2089])
@pytest.mark.parametrize("place", [NEW_DELHI, EDISON, SYDNEY], ids=lambda p: p.name)
def test_days_kept_in_their_order(year, place):
    events = year_at(year, place)
    dates = {}
    for e in events:
        dates.setdefault(e.id, e.date)

    def gap(a, b):
        return (dates[b] - dates[a]).days

    assert gap("holika_dahan", "holi") in (1, 2)  # Dhulandi the morning after the fire, never that day
    assert gap("krishna_janmashtami", "krishna_janmashtami_vaishnava") in (0, 1)
    # one after another, a day apart or the same day; two apart where a tithi holds two sunrises
    assert all(
        0 <= gap(a, b) <= 2
        for a, b in (
            ("navratri_saptami", "durga_ashtami"),
            ("durga_ashtami", "maha_navami"),
            ("maha_navami", "dussehra"),
        )
    )
    assert gap("bhogi", "makar_sankranti") == gap("makar_sankranti", "kanuma") == gap("lohri", "makar_sankranti") == 1
    assert (gap("pongal", "mattu_pongal"), gap("pongal", "kaanum_pongal")) == (1, 2)
    assert [gap("onam", d) for d in ("onam_uthradom", "onam_avittam", "onam_chathayam")] == [-1, 1, 2]
    assert gap("choti_diwali", "diwali_lakshmi_puja") == 1
    # the Friday before the day of Shravana Purnima (at sunrise, as Narali Purnima is kept)
    assert dates["varalakshmi_vratam"].isoweekday() == 5 and 1 <= gap("varalakshmi_vratam", "narali_purnima") <= 7


@pytest.mark.parametrize("year", [1911, 1978, 2025, 2094])
@pytest.mark.parametrize("place", [CHENNAI, SYDNEY], ids=lambda p: p.name)
def test_the_star_of_the_months_full_moon(year, place):
    """Thaipusam and Panguni Uttiram on the day (sunrise to sunrise) of a full moon of their solar
    month that the star touches, else on the star's day at sunrise; Karthigai Deepam on an
    evening the star holds. Once a year, inside the solar month."""
    events = year_at(year, place)
    for id_, month in (("thaipusam", "Thai"), ("panguni_uttiram", "Panguni"), ("karthigai_deepam", "Karthigai")):
        e = the(events, id_)
        today, tomorrow = day(e.date, place), day(e.date + dt.timedelta(days=1), place)
        assert almarind.solar_date(e.date, place).month == month, (id_, e.date)
        star = e.limb
        assert star.number == load_catalogue()[id_].nakshatra
        if id_ == "karthigai_deepam":
            assert star.start < today.sun.sunset + dt.timedelta(hours=2, minutes=24) and star.end > today.sun.sunset
        else:
            assert star.start < tomorrow.sun.sunrise and star.end > today.sun.sunrise
            assert "full moon's day" in e.reasoning


@pytest.mark.parametrize("year", [1953, 2012, 2024, 2025, 2099])
@pytest.mark.parametrize("place", [CHENNAI, SYDNEY], ids=lambda p: p.name)
def test_the_star_within_a_fortnight(year, place):
    """Saraswati Avahan once a year on the day Mula holds at sunrise (or, kshaya, the day it
    begins) in the bright fortnight of nija Ashvina, between its new moon and Maha Navami."""
    events = year_at(year, place)
    e = the(events, "saraswati_avahan")
    assert (e.lunar_month, e.adhika) == ("Ashwin", False)
    today, tomorrow = day(e.date, place), day(e.date + dt.timedelta(days=1), place)
    star = e.limb
    assert star.number == 19
    if "kshaya" in e.reasoning:
        assert today.sun.sunrise < star.start and star.end < tomorrow.sun.sunrise
    else:
        assert star.start <= today.sun.sunrise < star.end
    assert 1 <= today.tithis[0].number <= 15
    assert 0 <= (the(events, "maha_navami").date - e.date).days <= 5


@pytest.mark.parametrize("year", [1961, 2020, 2025, 2083])
def test_a_tithi_within_a_solar_month(year):
    """Kerala's Sreekrishna Jayanthi once a year on a day of Chingam that Krishna Ashtami touches,
    kept by the midnight rule as the lunar Janmashtami is (Ashtami at the midnight of the day)."""
    place = PLACES["Thiruvananthapuram"]
    e = the(year_at(year, place), "sreekrishna_jayanthi")
    assert almarind.solar_date(e.date, place, calendar="malayalam").month == "Chingam"
    today, tomorrow = day(e.date, place), day(e.date + dt.timedelta(days=1), place)
    ashtami = e.limb
    assert ashtami.number == 23 and ashtami.start < tomorrow.sun.sunrise and ashtami.end > today.sun.sunrise
    yesterday = day(e.date - dt.timedelta(days=1), place)

    def at_midnight(a, b):
        return ashtami.start <= a.sun.sunset + (b.sun.sunrise - a.sun.sunset) / 2 < ashtami.end

    # Ashtami at the day's midnight; else at neither midnight, and then the day it holds at sunrise
    assert at_midnight(today, tomorrow) or (
        not at_midnight(yesterday, today) and ashtami.start <= today.sun.sunrise < ashtami.end
    )


def test_adhika_month_ekadashis_and_monthly_observances():
    events = year_at(2026, NEW_DELHI)
    padmini = [e for e in events if e.id == "padmini_ekadashi_adhik"]
    # Ekadashi runs 2026-05-26 05:14 to 05-27 06:24 and holds both sunrises, Dashami holds at the
    # Arunodaya of 05-26: both fasts on the second day, as the regular ekadashis keep it.
    assert [(e.tradition, e.date) for e in padmini] == [("both", dt.date(2026, 5, 27))]
    assert "so the Smartha fast moves to 2026-05-27" in padmini[0].reasoning
    assert all(e.adhika and e.lunar_month == "Jyeshtha" and e.parana and e.vaishnava_parana for e in padmini)
    parama = the(events, "parama_ekadashi_adhik")
    assert (parama.date, parama.tradition, parama.adhika) == (dt.date(2026, 6, 11), "both", True)
    monthly = {e.id for e in events if e.kind == "monthly"}
    in_adhika = {e.id for e in events if e.kind == "monthly" and e.adhika}
    assert len(monthly) == 10 and in_adhika == monthly
    purnima = [e for e in events if e.id == "purnima" and e.adhika]
    assert [(e.date, e.name) for e in purnima] == [(dt.date(2026, 5, 31), "Purnima (Adhika Jyeshtha)")]
    assert not any(e.adhika for e in year_at(2025, NEW_DELHI))


@pytest.mark.parametrize(
    "year,kept",
    [
        # 1963: an adhika Kartika from 10-17, the day after Diwali, right before the kshaya month of
        # 11-16 (the Vrischika and Dhanu ingresses): the samsarpa keeps Kartika's days, the kshaya
        # month Margashirsha's.
        (
            1963,
            {
                "govardhan_puja": (dt.date(1963, 10, 18), ""),
                "bhai_dooj": (dt.date(1963, 10, 19), ""),
                "kartika_purnima": (dt.date(1963, 11, 1), "Kartik (Adhika before a kshaya month, samsarpa"),
                "devutthana_ekadashi": (dt.date(1963, 10, 29), ""),
                "vivah_panchami": (dt.date(1963, 11, 21), "Kshaya, the month of two ingresses"),
                "mokshada_ekadashi": (dt.date(1963, 11, 27), ""),
            },
        ),
        # 1983: the kshaya Pausha of 01-14 (the Makara and Kumbha ingresses) keeps Magha's days too.
        (
            1983,
            {
                "vasant_panchami": (dt.date(1983, 1, 19), ""),
                "ratha_saptami": (dt.date(1983, 1, 21), "Magha (Kshaya, the month of two ingresses"),
                "jaya_ekadashi": (dt.date(1983, 1, 25), ""),
                "maha_shivaratri": (dt.date(1983, 2, 11), ""),
                "mauni_amavasya": (dt.date(1983, 2, 12), "Lunar month Pausha (Nija)"),
            },
        ),
    ],
)
def test_a_year_with_a_kshaya_month(year, kept):
    events = year_at(year, NEW_DELHI)
    for id_, (date, words) in kept.items():
        found = [e for e in events if e.id == id_]
        assert {e.date for e in found} == {date}, id_
        assert words in found[0].reasoning, id_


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
        # Dvadashi ends at 05:07 on 2025-11-03, before that sunrise: the pratah kaala.
        ("devutthana_ekadashi", 2025, "both", "sunrise", "pratah"),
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
            first = smartha - dt.timedelta(days=1) if moved else smartha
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


# Where no test of the kaala decides, the udaya day is kept; its words say why, and that the tithi is
# kshaya where it holds at no sunrise (then the day it begins), never that it prevails at a sunrise.
@pytest.mark.parametrize(
    "id_,year,date,words",
    [
        # Dvitiya from after the aparahna of 4 November to before that of the 5th.
        (
            "bhai_dooj",
            1994,
            dt.date(1994, 11, 5),
            "is present during the aparahna kaala on neither 1994-11-04 nor 1994-11-05. Vyapti rule: in "
            "neither day's kaala, the day at whose sunrise it prevails: 1994-11-05.",
        ),
        # A kshaya Pratipada, after the morning of 28 October and over before the next sunrise.
        (
            "govardhan_puja",
            2019,
            dt.date(2019, 10, 28),
            "Kaala vyapti: in neither day's kaala, the day on which it begins (kshaya, it holds at no sunrise): "
            "2019-10-28.",
        ),
        (
            "ahoi_ashtami",
            2010,
            dt.date(2010, 10, 30),
            "Neither day: the day on which it begins (kshaya, it holds at no sunrise), 2010-10-30.",
        ),
    ],
)
def test_the_day_no_kaala_decides_is_told_truly(id_, year, date, words):
    (e,) = [e for e in observances(year, NEW_DELHI, ids=id_) if e.date.year == year]
    assert e.date == date and e.reasoning.endswith(words)
    sunrise = day(date, NEW_DELHI).sun.sunrise
    kshaya = "kshaya" in words
    assert (sunrise < e.limb.start) == kshaya  # the kshaya tithi begins after that sunrise


def test_durga_ashtami_is_never_the_saptami_viddha_day():
    # Ashtami from 06:57 on 23 October 2020 to 06:59 on the 24th fills more of the 23rd's forenoon,
    # but Saptami holds that sunrise: the day is the 24th, whose sunrise Ashtami holds.
    (e,) = observances(2020, NEW_DELHI, ids="durga_ashtami")
    assert e.date == dt.date(2020, 10, 24)
    assert day(dt.date(2020, 10, 23), NEW_DELHI).tithi.number == 7
    assert day(e.date, NEW_DELHI).tithi.number == 8
