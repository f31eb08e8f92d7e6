"""A date's sunrise near the polar circles: a rising on that local date or none, in every function
that takes one."""

import datetime as dt
import math

import pytest

import almarind
import almarind._core as core
from almarind.place.zones import jd_to_datetime
from conftest import NEW_DELHI, local, tithi_at, ymd

TROMSO_SUMMER = (69.65, 18.96, 0.0, 7200)
TROMSO_WINTER = (69.65, 18.96, 0.0, 3600)
SVALBARD_SUMMER = (78.2, 15.6, 0.0, 7200)
SVALBARD_WINTER = (78.2, 15.6, 0.0, 3600)

# Ten days around the end of the midnight sun and around the first and last sunrise of winter.
TRANSITIONS = [
    (TROMSO_SUMMER, dt.date(2027, 7, 18)),
    (TROMSO_WINTER, dt.date(2026, 7, 17)),
    (TROMSO_WINTER, dt.date(2027, 11, 18)),
    (TROMSO_WINTER, dt.date(2027, 1, 14)),
    (SVALBARD_WINTER, dt.date(2027, 8, 18)),
    (SVALBARD_SUMMER, dt.date(2027, 8, 18)),
    (SVALBARD_WINTER, dt.date(2027, 10, 20)),
    (SVALBARD_WINTER, dt.date(2027, 2, 12)),
]


def days(start, n=10):
    return [start + dt.timedelta(days=k) for k in range(n)]


def midnight(d, offset):
    return core.py_datetime_to_jd(d.year, d.month, d.day, 0, 0, 0.0) - offset / 86400


def sun(d, place):
    lat, lng, alt, offset = place
    return core.py_compute_sun_data(d.year, d.month, d.day, lat, lng, alt, offset)


def on_date(jd, d, offset):
    return local(jd, offset)[:3] == (d.year, d.month, d.day)


@pytest.mark.parametrize("place,start", TRANSITIONS)
def test_a_dates_sunrise_is_a_rising_on_that_date_or_none(place, start):
    lat, lng, alt, offset = place
    seen = set()
    for d in days(start):
        s = sun(d, place)
        first = core.py_sunrise_jd(midnight(d, offset), lat, lng, alt)
        if first != 0.0 and on_date(first, d, offset):
            assert s["sunrise_jd"] == first
            assert s["sunrise_jd"] not in seen
            seen.add(s["sunrise_jd"])
            if s["sunset_jd"] != 0.0:
                assert s["day_duration_hours"] > 0.0
        else:
            # The first rising after midnight is the next date's, or there is none.
            assert s["sunrise_jd"] == 0.0 and math.isnan(s["day_duration_hours"])


@pytest.mark.parametrize(
    "place,day,next_rising",
    [
        (TROMSO_SUMMER, dt.date(2027, 7, 22), (2027, 7, 23, 1, 23)),
        (TROMSO_WINTER, dt.date(2026, 7, 21), (2026, 7, 22, 0, 4)),
        (SVALBARD_WINTER, dt.date(2027, 8, 22), (2027, 8, 23, 0, 44)),
    ],
)
def test_the_sun_setting_after_midnight_and_rising_an_hour_later(place, day, next_rising):
    lat, lng, alt, offset = place
    s = sun(day, place)
    assert s["sunrise_jd"] == 0.0 and s["sunset_jd"] != 0.0 and math.isnan(s["day_duration_hours"])
    following = sun(day + dt.timedelta(days=1), place)["sunrise_jd"]
    assert local(following, offset)[:5] == next_rising
    # No sunrise: the five limbs are read at 06:00 local, as on any other date without one.
    r = core.py_compute_almarind(day.year, day.month, day.day, lat, lng, alt, offset, 4)
    six = midnight(day, offset) + 0.25
    for limb in ("tithi", "nakshatra", "yoga", "karana"):
        assert r[limb]["start_jd"] < six < r[limb]["end_jd"], limb
    assert r["sun"] == s or repr(r["sun"]) == repr(s)
    # The batch gives the same day.
    (row,) = [
        x
        for x in core.py_compute_batch_range(
            day.year, day.month, day.day, day.year, day.month, day.day, lat, lng, alt, offset
        )
    ]
    assert repr(row["sun"]) == repr(s) and row["tithi"]["number"] == r["tithi"]["number"]


def observance_sunrises(place, year):
    """(date, sunrise_jd) of every festival, ekadashi, vrat and shraddha rite found at a place."""
    lat, lng, alt, offset = place
    defs = [
        dict(id=f"t{m}_{t}", name=f"T{m} {t}", rule="tithi_at_sunrise", lunar_month=m, tithi=t)
        for m in range(1, 13)
        for t in (4, 15, 23)
    ]
    defs += [dict(id=f"s{i}", name=f"S{i}", rule="sankranti", sankranti_index=i) for i in range(12)]
    out = []
    for f in core.py_compute_festivals(defs, year, lat, lng, alt, offset):
        out.append(((f["year"], f["month"], f["day"]), f["sunrise_jd"]))
    ekadashi_defs = [dict(month=m, shukla_name=f"S{m}", krishna_name=f"K{m}") for m in range(1, 13)]
    for e in core.py_compute_ekadashis(ekadashi_defs, year, lat, lng, alt, offset):
        for side in ("smartha", "vaishnava"):
            out.append(((e[f"{side}_year"], e[f"{side}_month"], e[f"{side}_day"]), e[f"{side}_sunrise_jd"]))
    for v in core.py_compute_vrat_dates(year, lat, lng, alt, offset):
        out.append(((v["year"], v["month"], v["day"]), v["sunrise_jd"]))
    return out


def shraddha_rites(place, year):
    """(death tithi, date) of the monthly and pitru paksha rites after deaths in July and August."""
    lat, lng, alt, offset = place
    out = []
    for month, day in ((7, 22), (8, 25)):
        t = core.py_compute_shraddha_timeline(year - 1, month, day, lat, lng, alt, offset, 14, 1, 1)
        for r in t["monthly_shraddhas"] + t["pitru_paksha_dates"]:
            out.append((t["death_tithi_number"], dt.date.fromisoformat(r["date"])))
    return out


@pytest.mark.parametrize("place,year", [(TROMSO_SUMMER, 2027), (TROMSO_WINTER, 2026), (SVALBARD_WINTER, 2027)])
def test_observances_take_the_sunrise_of_their_own_date(place, year):
    lat, lng, alt, offset = place
    found = observance_sunrises(place, year)
    assert found
    for (y, m, d), jd in found:
        date = dt.date(y, m, d)
        assert jd == 0.0 or on_date(jd, date, offset), (date, jd)
        assert jd == 0.0 or jd == pytest.approx(sun(date, place)["sunrise_jd"], abs=1e-6), (date, jd)
    # A rite falls on a date whose own sunrise holds the death tithi.
    rites = shraddha_rites(place, year)
    assert rites
    for tithi, date in rites:
        sunrise = sun(date, place)["sunrise_jd"]
        assert sunrise != 0.0 and tithi_at(sunrise) == tithi, date


def test_an_ekadashi_on_the_first_date_of_the_polar_night():
    # Svalbard, October 2027: Krishna Ekadashi holds at no sunrise (the last one, on the 24th, is
    # in Dashami); the 25th has none, and its 06:00 local, the moment at which the almanac reads
    # such a date, is in Ekadashi: both fasts are kept that date, its sunrise reported as none.
    lat, lng, alt, offset = SVALBARD_WINTER
    defs = [dict(month=7, shukla_name="S7", krishna_name="K7")]
    (e,) = [e for e in core.py_compute_ekadashis(defs, 2027, lat, lng, alt, offset) if e["paksha"] == "Krishna"]
    assert ymd(e, "smartha_") == ymd(e, "vaishnava_") == "2027-10-25"
    assert e["smartha_sunrise_jd"] == e["vaishnava_sunrise_jd"] == 0.0
    assert tithi_at(midnight(dt.date(2027, 10, 25), offset) + 0.25) == 26
    assert e["reasoning"].startswith(
        "Krishna Ekadashi (Tithi 26) prevails at 06:00 (the date has no sunrise) on 2027-10-25."
    )
    assert "The Sun does not rise on 2027-10-25 at this place (polar day or night)" in e["reasoning"]


MURMANSK = almarind.Place(68.97, 33.08, 0.0, "Europe/Moscow", "Murmansk")
TROMSO = almarind.Place(69.65, 18.96, 0.0, "Europe/Oslo", "Tromso")
LONGYEARBYEN = almarind.Place(78.2232, 15.6267, 0.0, "Arctic/Longyearbyen", "Longyearbyen")


def fortnights(year):
    """The (start, end) UT Julian Days of the fortnights that begin and end within the year."""
    moments = sorted(
        {
            m[k]
            for system in ("amant", "purnimant")
            for y in (year - 1, year, year + 1)
            for m in core.py_compute_lunar_months(y, system)
            for k in ("start_jd", "end_jd")
        }
    )
    bounds = [x for n, x in enumerate(moments) if n == 0 or x - moments[n - 1] > 1.0]  # one per syzygy
    first, last = core.py_datetime_to_jd(year, 1, 2, 0, 0, 0.0), core.py_datetime_to_jd(year, 12, 30, 0, 0, 0.0)
    return [(a, b) for a, b in zip(bounds, bounds[1:]) if first <= a and b <= last]


@pytest.mark.parametrize("place,year", [(MURMANSK, 2026), (TROMSO, 2027), (LONGYEARBYEN, 2026), (LONGYEARBYEN, 2027)])
def test_every_fortnight_has_its_ekadashi_near_the_poles(place, year):
    # Each tradition fasts once a fortnight, adhika months included, also where the Ekadashi falls
    # in the midnight sun or the polar night; such a fast says how its date was read.
    events = almarind.observances(year, place, kinds="ekadashi")
    tz = place.zone
    sunless = 0
    for a, b in fortnights(year):
        start, end = (jd_to_datetime(x, tz).date() for x in (a, b))
        for tradition in ("smartha", "vaishnava"):
            kept = [e for e in events if e.tradition in ("both", tradition) and start <= e.smartha_date <= end]
            assert len(kept) == 1, (tradition, start, end, [(e.id, e.date) for e in kept])
        for e in {e.date: e for e in events if start <= e.smartha_date <= end}.values():
            noon = dt.datetime(e.date.year, e.date.month, e.date.day, 12, tzinfo=tz)
            s = sun(e.date, (place.latitude, place.longitude, place.altitude, int(noon.utcoffset().total_seconds())))
            if s["sunrise_jd"] == 0.0:
                sunless += 1
                assert "The Sun does not rise on " in e.reasoning, e.reasoning
                notes = e.reasoning.split("The Sun does not rise on ")[1:]  # the day's, and the fasts'
                dates = [n.split(" at this place (polar day or night)")[0] for n in notes]
                assert any(e.date.isoformat() in d for d in dates), e.reasoning
    assert sunless > 0  # the case at hand


@pytest.mark.parametrize("place", [MURMANSK, LONGYEARBYEN])
def test_the_monthly_observances_of_days_without_sunrise(place):
    # A tithi kept at sunrise that falls in the midnight sun or the polar night is kept on the
    # date whose 06:00 holds it, once a month as everywhere, with no kaala rule (no daytime).
    ids = ("purnima", "amavasya", "sankashti_chaturthi", "masik_shivaratri", "shukla_pradosh")
    here = almarind.observances(2026, place, ids=ids)
    delhi = almarind.observances(2026, almarind.NEW_DELHI, ids=ids)
    assert sorted(e.name for e in here) == sorted(e.name for e in delhi)
    sunless = [e for e in here if "The Sun does not rise on " + e.date.isoformat() in e.reasoning]
    assert sunless
    for e in sunless:
        # The tithi at that 06:00, or one that holds at no moment read (kshaya) begun that date.
        assert "prevails at 06:00 (the date has no sunrise)" in e.reasoning or " is kshaya, " in e.reasoning
        assert e.limb is not None and e.limb.start.date() <= e.date <= e.limb.end.date()


@pytest.mark.parametrize("place", [TROMSO_WINTER, SVALBARD_WINTER])
def test_the_vrats_of_days_without_sunrise(place):
    # Each nija month has its five vrats near the poles too: a date without a sunrise is read at
    # its 06:00 local, its sunrise reported as 0.0; the list keeps the order of those moments.
    lat, lng, alt, offset = place
    here = core.py_compute_vrat_dates(2026, lat, lng, alt, offset)
    delhi = core.py_compute_vrat_dates(2026, *NEW_DELHI)
    # Every month has its vrats (a tithi that holds at no moment read, kshaya, differs by place).
    assert {v["lunar_month_name"] for v in here} == {v["lunar_month_name"] for v in delhi}
    assert abs(len(here) - len(delhi)) <= 2
    tithis = {"Pradosh Vrat": (13, 28), "Sankashti Chaturthi": (19,), "Amavasya": (30,), "Purnima Vrat": (15,)}
    sunless = [v for v in here if v["sunrise_jd"] == 0.0]
    assert sunless
    for v in sunless:
        date = dt.date(v["year"], v["month"], v["day"])
        assert sun(date, place)["sunrise_jd"] == 0.0
        assert tithi_at(midnight(date, offset) + 0.25) in tithis[v["vrat_type"]], v
    days = [dt.date(v["year"], v["month"], v["day"]) for v in here]
    assert days == sorted(days)
