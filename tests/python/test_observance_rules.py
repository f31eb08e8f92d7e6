"""The catalogue's rules across the years: days kept in their order, the stars of a month's full
moon and of a fortnight, a tithi in a solar month, the adhika and kshaya months, and the days no
kaala decides told truly."""

import datetime as dt

import pytest

import almarind
from almarind import CHENNAI, NEW_DELHI, Place, day, observances
from almarind.observance.catalogue import load_catalogue
from test_observances import KOLKATA, PLACES, the, year_at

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
    # the four days of Chhath, one after another, whatever tithis hold their sunrises
    chhath = ("chhath_nahay_khay", "chhath_kharna", "chhath_puja", "chhath_usha_arghya")
    assert [gap(a, b) for a, b in zip(chhath, chhath[1:])] == [1, 1, 1]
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
                # A Trisprsa: the Vaishnava fast (the Smartha one is the day before, 10-28).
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
    events = [e for e in year_at(year, NEW_DELHI) if e.tradition != "smartha"]
    for id_, (date, words) in kept.items():
        found = [e for e in events if e.id == id_]
        assert {e.date for e in found} == {date}, id_
        assert words in found[0].reasoning, id_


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


@pytest.mark.parametrize("year", [1995, 2019, 2020, 2023, 2039])
@pytest.mark.parametrize("place", [NEW_DELHI, KOLKATA, EDISON], ids=lambda p: p.name)
def test_govardhan_puja_is_never_pierced_by_dvitiya(year, place):
    """Govardhan Puja on the morning Pratipada fills (its pratah kaala, the first fifth of the
    daytime); where Dvitiya enters that morning's pratah, on the day before, on which Pratipada
    begins (joined with Amavasya) and whose evening it holds."""
    (e,) = observances(year, place, ids="govardhan_puja")
    today, tomorrow = day(e.date, place), day(e.date + dt.timedelta(days=1), place)

    def pratah_end(d):
        return d.sun.sunrise + (d.sun.sunset - d.sun.sunrise) / 5

    pratipada = e.limb
    if today.tithi.number == 1:
        assert pratipada.end >= pratah_end(today)
    else:
        assert today.sun.sunrise < pratipada.start < today.sun.sunset
        assert pratipada.end < pratah_end(tomorrow)
        assert tomorrow.tithi.number != 1 or "Joined with the previous tithi" in e.reasoning


def test_govardhan_puja_2020_keeps_the_day_pratipada_began():
    # Pratipada from 10:37 on 15 November 2020 to 07:06 on the 16th, inside that morning's pratah.
    (e,) = observances(2020, NEW_DELHI, ids="govardhan_puja")
    assert (e.date, e.alternate_date) == (dt.date(2020, 11, 15), dt.date(2020, 11, 16))
    assert "the next tithi enters the praatah kaala of 2020-11-16 at 07:06" in e.reasoning


@pytest.mark.parametrize(
    "year,kept,why",
    [
        # Dashami in both afternoons, more of the 7th's; Shravana in the 8th's only
        (2019, dt.date(2019, 10, 8), "the later day keeps it (Nirnayasindhu, Dharmasindhu): 2019-10-08."),
        # Dashami in the 4th's afternoon only, to 12:00 on the 5th; Shravana in the 5th's afternoon
        (2022, dt.date(2022, 10, 5), "the later day keeps it (Nirnayasindhu, Dharmasindhu): 2022-10-05."),
        # Shravana in the 4th's afternoon, but Dashami over 65 min after that sunrise
        (2014, dt.date(2014, 10, 3), "Kaala vyapti: the only day it touches: 2014-10-03."),
        # Shravana in the earlier afternoon: the greater share
        (2026, dt.date(2026, 10, 20), "Kaala vyapti: the day it pervades more: 2026-10-20."),
        (2018, dt.date(2018, 10, 19), "Kaala vyapti: the day it pervades more: 2018-10-19."),
    ],
)
def test_vijayadashami_with_shravana(year, kept, why):
    (e,) = observances(year, NEW_DELHI, ids="dussehra")
    assert e.date == kept and why in e.reasoning
    today, dashami = day(kept, NEW_DELHI), e.limb
    if "Shravana holds" in e.reasoning:  # three muhurtas of Dashami after the sunrise, Shravana that afternoon
        assert today.tithi.number == 10 and dashami.end >= today.sun.sunrise + dt.timedelta(minutes=144)
        aparahna = [today.sun.sunrise + (today.sun.sunset - today.sun.sunrise) * k / 5 for k in (3, 4)]
        assert any(n.number == 22 and n.start < aparahna[1] and n.end > aparahna[0] for n in today.nakshatras)


@pytest.mark.parametrize(
    "year,place,kept",
    [
        (2021, NEW_DELHI, dt.date(2021, 11, 4)),  # Chaturdashi 09:02 on the 3rd to 06:03 on the 4th, kshaya
        (2021, CHENNAI, dt.date(2021, 11, 4)),
        (1992, NEW_DELHI, dt.date(1992, 10, 24)),  # kshaya, over at 04:37, before the 25th's moonrise
        (2024, NEW_DELHI, dt.date(2024, 10, 31)),  # at both sunrise and moonrise on the 31st
    ],
)
def test_naraka_chaturdashi_holds_the_moonrise_before_dawn(year, place, kept):
    """The bath of Naraka Chaturdashi while Chaturdashi holds, between the Moon's rising and the
    Sun's: the day whose morning moonrise falls in it; where none does, the day it begins."""
    (e,) = observances(year, place, ids="naraka_chaturdashi")
    assert e.date == kept
    chaturdashi, today = e.limb, day(kept, place, extras=True)
    moonrise = today.extras.moon.moonrise
    held = moonrise is not None and moonrise < today.sun.sunrise and chaturdashi.start <= moonrise < chaturdashi.end
    after = day(kept + dt.timedelta(days=1), place, extras=True).extras.moon.moonrise
    kshaya_unheld = chaturdashi.start > today.sun.sunrise and not chaturdashi.start <= after < chaturdashi.end
    assert held or kshaya_unheld


@pytest.mark.parametrize(
    "year,evening,held_after",
    [
        (2025, dt.date(2025, 10, 27), 6),  # Shashthi holds the sunrises of 27 and 28 October
        (2023, dt.date(2023, 11, 19), 8),  # a kshaya Saptami, from after the 19th's sunrise to before the 20th's
    ],
)
def test_chhath_ends_the_morning_after_its_evening_offering(year, evening, held_after):
    found = {e.id: e.date for e in observances(year, NEW_DELHI, regions="bihar") if e.id.startswith("chhath")}
    assert found["chhath_puja"] == evening and day(evening, NEW_DELHI).tithi.number == 6
    morning = evening + dt.timedelta(days=1)
    assert found["chhath_usha_arghya"] == morning
    assert day(morning, NEW_DELHI).tithi.number == held_after  # a tithi rule would move it
    assert found["chhath_nahay_khay"] == evening - dt.timedelta(days=2)


def test_durga_ashtami_is_never_the_saptami_viddha_day():
    # Ashtami from 06:57 on 23 October 2020 to 06:59 on the 24th fills more of the 23rd's forenoon,
    # but Saptami holds that sunrise: the day is the 24th, whose sunrise Ashtami holds.
    (e,) = observances(2020, NEW_DELHI, ids="durga_ashtami")
    assert e.date == dt.date(2020, 10, 24)
    assert day(dt.date(2020, 10, 23), NEW_DELHI).tithi.number == 7
    assert day(e.date, NEW_DELHI).tithi.number == 8
