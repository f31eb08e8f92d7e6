"""Ancestral rites: the shraddha date of a target year and the whole timeline after a death."""

import datetime
import re

import pytest

import almarind._core as core
from conftest import NEW_DELHI, SYDNEY

SHRADDHA_KEYS = ["tithi", "lunar_month", "lunar_month_name", "year", "month", "day", "sunrise_jd", "reasoning"]
TIMELINE_KEYS = [
    "death_date",
    "death_tithi",
    "death_tithi_number",
    "death_paksha",
    "death_nakshatra",
    "death_masa",
    "teesra",
    "dashama",
    "terahvin",
    "monthly_shraddhas",
    "annual_shraddhas",
    "pitru_paksha_dates",
]
OCCURRENCE_KEYS = ["date", "tithi_name", "tithi_number", "paksha", "nakshatra_name", "masa", "vara"]
LISTS = ("monthly_shraddhas", "annual_shraddhas", "pitru_paksha_dates")
WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def shraddha(death, target, place):
    lat, lng, alt, offset = place
    return core.py_compute_shraddha(*death, target, lat, lng, alt, offset)


def timeline(death, place, monthly, annual, pitru):
    lat, lng, alt, offset = place
    return core.py_compute_shraddha_timeline(*death, lat, lng, alt, offset, monthly, annual, pitru)


def day_of(text):
    return datetime.date.fromisoformat(text)


def limbs_on(text, place):
    d = day_of(text)
    lat, lng, alt, offset = place
    return core.py_compute_almarind(d.year, d.month, d.day, lat, lng, alt, offset, (d.weekday() + 1) % 7)


# Death on Krishna Tritiya in Bhadrapada, New Delhi: the pitru paksha day of that tithi each year.
@pytest.fixture(scope="module")
def tritiya():
    return timeline((2024, 9, 20), NEW_DELHI, 13, 3, 3)


@pytest.fixture(scope="module")
def sydney():
    return timeline((2024, 9, 20), SYDNEY, 3, 2, 2)


# ---- the shraddha date ------------------------------------------------------------------------


def test_shraddha_of_a_bright_fortnight_death_in_phalguna():
    # 2020-03-05 lies after the new moon that opens Phalguna but before the Meena ingress.
    r = shraddha((2020, 3, 5), 2025, NEW_DELHI)
    assert list(r) == SHRADDHA_KEYS
    sun = core.py_compute_sun_data(2025, 3, 9, *NEW_DELHI)
    assert r == {
        "tithi": 10,
        "lunar_month": 12,
        "lunar_month_name": "Phalguna",
        "year": 2025,
        "month": 3,
        "day": 9,
        "sunrise_jd": sun["sunrise_jd"],
        "reasoning": "Shraddha for death on 2020-03-05 (Tithi 10 Shukla Paksha, Phalguna month). "
        "In 2025, this Tithi prevails at sunrise on 2025-03-09.",
    }
    assert type(r["sunrise_jd"]) is float and type(r["tithi"]) is int


@pytest.mark.parametrize(
    "death, target, tithi, month, name, date",
    [
        # Krishna Tritiya of Bhadrapada: the pitru paksha day.
        ((2024, 9, 20), 2025, 18, 6, "Bhadrapada", (2025, 9, 10)),
        # Bhadrapada Amavasya: the month's own new-moon day, not the Shravana Amavasya on which
        # Bhadrapada opens.
        ((2024, 10, 2), 2025, 30, 6, "Bhadrapada", (2025, 9, 21)),
        # Before the year's Makar ingress: the month of the Dhanu ingress of the year before.
        ((2024, 1, 5), 2025, 24, 9, "Margashirsha", (2025, 12, 13)),
        # The Margashirsha of a year is the one holding that year's Dhanu ingress (December), not
        # the one still running on 1 January.
        ((2024, 1, 5), 2027, 24, 9, "Margashirsha", (2027, 12, 21)),
        ((2024, 1, 5), 2024, 24, 9, "Margashirsha", (2024, 12, 24)),
        # Krishna Navami of the 2026 Margashirsha falls on 2027-01-01: none in 2026.
        ((2024, 1, 5), 2026, 24, 9, "Margashirsha", None),
    ],
)
def test_shraddha_dates(death, target, tithi, month, name, date):
    r = shraddha(death, target, NEW_DELHI)
    if date is None:
        assert r is None
        return
    assert (r["tithi"], r["lunar_month"], r["lunar_month_name"]) == (tithi, month, name)
    assert (r["year"], r["month"], r["day"]) == date
    paksha = "Shukla" if tithi < 16 else "Krishna"
    within = tithi if tithi < 16 else tithi - 15
    y, m, d = death
    assert r["reasoning"] == (
        f"Shraddha for death on {y}-{m:02d}-{d:02d} (Tithi {within} {paksha} Paksha, {name} month). "
        f"In {target}, this Tithi prevails at sunrise on {date[0]}-{date[1]:02d}-{date[2]:02d}."
    )


def test_shraddha_of_an_amavasya_death():
    r = shraddha((2024, 10, 2), 2026, NEW_DELHI)
    assert (r["tithi"], r["lunar_month_name"]) == (30, "Bhadrapada")
    assert r["reasoning"].startswith(
        "Shraddha for death on 2024-10-02 (Tithi 15 Krishna Paksha, Bhadrapada month). "
        "In 2026, this Tithi prevails at sunrise on "
    )
    assert r["reasoning"].endswith(f"{r['year']}-{r['month']:02d}-{r['day']:02d}.")


# ---- the timeline -----------------------------------------------------------------------------


def test_timeline_shape_and_death_details(tritiya):
    assert list(tritiya) == TIMELINE_KEYS
    assert {k: tritiya[k] for k in TIMELINE_KEYS[:9]} == {
        "death_date": "2024-09-20",
        "death_tithi": "Krishna Tritiya",
        "death_tithi_number": 18,
        "death_paksha": "Krishna",
        "death_nakshatra": limbs_on("2024-09-20", NEW_DELHI)["nakshatra"]["name"],
        "death_masa": "Bhadrapada",
        "teesra": "2024-09-22",
        "dashama": "2024-09-29",
        "terahvin": "2024-10-02",
    }
    for key in LISTS:
        assert type(tritiya[key]) is list and tritiya[key]
        for o in tritiya[key]:
            assert list(o) == OCCURRENCE_KEYS
            # Every rite carries the death tithi, whatever holds at its own sunrise.
            assert (o["tithi_name"], o["tithi_number"], o["paksha"]) == ("Krishna Tritiya", 18, "Krishna")


def test_pitru_paksha_days_from_the_year_of_death(tritiya):
    # The Tritiya shraddha of the published pitru pakshas of 2024, 2025 and 2026.
    assert [o["date"] for o in tritiya["pitru_paksha_dates"]] == ["2024-09-20", "2025-09-10", "2026-09-29"]
    assert {o["masa"] for o in tritiya["pitru_paksha_dates"]} == {"Bhadrapada"}


def test_annual_rites_follow_the_shraddha_date(tritiya):
    dates = [o["date"] for o in tritiya["annual_shraddhas"]]
    expected = []
    for year in (2025, 2026, 2027):
        r = shraddha((2024, 9, 20), year, NEW_DELHI)
        expected.append(f"{r['year']}-{r['month']:02d}-{r['day']:02d}")
    assert dates == expected
    assert {o["masa"] for o in tritiya["annual_shraddhas"]} == {"Bhadrapada"}


def test_monthly_rites_one_per_lunar_month(tritiya):
    monthly = tritiya["monthly_shraddhas"]
    assert len(monthly) == 13
    days = [day_of(o["date"]) for o in monthly]
    assert 13 <= (days[0] - day_of("2024-09-20")).days <= 48
    assert all(26 <= (b - a).days <= 33 for a, b in zip(days, days[1:]))
    assert all(a["masa"] != b["masa"] for a, b in zip(monthly, monthly[1:]))
    for o in monthly[:3] + tritiya["pitru_paksha_dates"][:1]:
        limbs = limbs_on(o["date"], NEW_DELHI)
        assert limbs["tithi"]["number"] == 18
        assert o["nakshatra_name"] == limbs["nakshatra"]["name"]


def test_far_east_of_utc_reports_the_weekday_of_the_local_date(sydney):
    # Sydney's sunrise falls on the previous UT date.
    entries = [o for key in LISTS for o in sydney[key]]
    assert len(entries) == 7
    for o in entries:
        assert o["vara"] == WEEKDAYS[day_of(o["date"]).weekday()]
    assert [o["date"] for o in sydney["pitru_paksha_dates"]] == ["2024-09-20", "2025-09-10"]


def test_amavasya_death_timeline():
    t = timeline((2024, 10, 2), NEW_DELHI, 0, 0, 2)
    assert (t["death_tithi"], t["death_tithi_number"], t["death_paksha"]) == ("Krishna Amavasya", 30, "Krishna")
    # Mahalaya Amavasya closes pitru paksha.
    assert [o["date"] for o in t["pitru_paksha_dates"]] == ["2024-10-02", "2025-09-21"]


def test_bright_fortnight_death_has_no_pitru_paksha_days():
    t = timeline((2020, 3, 5), NEW_DELHI, 0, 1, 5)
    assert (t["death_tithi"], t["death_masa"]) == ("Shukla Dashami", "Phalguna")
    assert t["pitru_paksha_dates"] == [] and t["monthly_shraddhas"] == []
    assert [(o["date"], o["masa"]) for o in t["annual_shraddhas"]] == [("2021-03-24", "Phalguna")]


@pytest.mark.parametrize(
    "death, teesra, dashama, terahvin",
    [
        ((2023, 12, 30), "2024-01-01", "2024-01-08", "2024-01-11"),
        ((2024, 2, 27), "2024-02-29", "2024-03-07", "2024-03-10"),
        ((2023, 2, 27), "2023-03-01", "2023-03-08", "2023-03-11"),
    ],
)
@pytest.mark.parametrize("place", [NEW_DELHI, SYDNEY], ids=["new_delhi", "sydney"])
def test_day_count_rites_by_calendar_arithmetic(death, teesra, dashama, terahvin, place):
    t = timeline(death, place, 0, 0, 0)
    assert (t["teesra"], t["dashama"], t["terahvin"]) == (teesra, dashama, terahvin)
    assert all(t[key] == [] for key in LISTS)


def test_death_before_the_first_sankranti_takes_the_month_before():
    t = timeline((2024, 1, 5), NEW_DELHI, 1, 0, 0)
    assert t["death_masa"] == "Margashirsha"
    # The next Krishna Navami, in the month of the Makar ingress.
    assert [(o["date"], o["masa"]) for o in t["monthly_shraddhas"]] == [("2024-02-04", "Pausha")]


# ---- counts -----------------------------------------------------------------------------------


@pytest.mark.parametrize("counts", [(10**12, 0, 0), (0, 10**12, 0), (0, 0, 10**12), (2**31 - 1, 0, 0)])
def test_counts_beyond_the_ephemeris_are_refused_before_memory_is_reserved(counts):
    with pytest.raises(ValueError, match="carries the timeline past the ephemeris range"):
        timeline((2024, 9, 20), NEW_DELHI, *counts)


@pytest.mark.parametrize(
    "counts, message",
    [
        ((30000, 0, 0), "monthly_count must be at most 2500 (two centuries of rites), got 30000"),
        ((0, 2900, 0), "annual_years must be at most 200 (two centuries of rites), got 2900"),
        ((0, 0, 201), "pitru_paksha_years must be at most 200 (two centuries of rites), got 201"),
    ],
)
def test_counts_beyond_two_centuries_are_refused(counts, message):
    with pytest.raises(ValueError, match=f"^{re.escape(message)}$"):
        timeline((5, 1, 10), NEW_DELHI, *counts)


@pytest.mark.parametrize("position, name", [(0, "monthly_count"), (1, "annual_years"), (2, "pitru_paksha_years")])
def test_counts_must_be_non_negative_integers(position, name):
    counts = [0, 0, 0]
    counts[position] = -1
    with pytest.raises(OverflowError):
        timeline((2024, 9, 20), NEW_DELHI, *counts)
    counts[position] = 1.0
    with pytest.raises(TypeError, match="^" + re.escape(f"argument '{name}': ")):
        timeline((2024, 9, 20), NEW_DELHI, *counts)


def test_pitru_paksha_late_in_october_is_found():
    # In 2191 the Krishna Trayodashi of nija Bhadrapada falls on 16 October (the ingresses move
    # later through the calendar over the centuries): every year asked for has its date.
    t = core.py_compute_shraddha_timeline(2188, 1, 26, 0.0, 37.0, 0.0, 7200, 0, 0, 4)
    assert [d["date"] for d in t["pitru_paksha_dates"]] == ["2188-09-19", "2189-10-08", "2190-09-27", "2191-10-16"]
    assert all(d["masa"] == "Bhadrapada" and d["tithi_number"] == 28 for d in t["pitru_paksha_dates"])


@pytest.mark.parametrize(
    "death", [datetime.date(2024, 12, 31), datetime.date(2024, 9, 20), datetime.date(1990, 1, 5)], ids=str
)
def test_every_anniversary_of_a_year_is_one_of_the_lunar_years_rites(death):
    import almarind

    place = almarind.Place(28.6139, 77.2090, 0.0, "Asia/Kolkata", "New Delhi")
    rites = [
        o["date"]
        for o in core.py_compute_shraddha_timeline(
            death.year, death.month, death.day, *NEW_DELHI[:3], NEW_DELHI[3], 0, 10, 0
        )["annual_shraddhas"]
    ]
    found = []
    for year in range(death.year, death.year + 12):
        each = almarind.anniversaries(death, year, place)
        assert all(a.date.year == year and a.date > death for a in each)
        assert [a.date for a in each] == sorted(a.date for a in each)
        one = shraddha((death.year, death.month, death.day), year, NEW_DELHI)
        if one is not None and year > death.year:  # the year's one date is among them
            assert datetime.date(one["year"], one["month"], one["day"]) in [a.date for a in each]
        found += [a.date.isoformat() for a in each]
    # Together, the years' anniversaries are the timeline's rites, one a lunar year.
    assert found[:10] == rites


def test_a_year_with_two_anniversaries_and_one_with_none():
    import almarind

    death = datetime.date(2024, 12, 31)
    assert almarind.anniversaries(death, 2026, almarind.NEW_DELHI) == []
    two = almarind.anniversaries(death, 2027, almarind.NEW_DELHI)
    assert [a.date for a in two] == [datetime.date(2027, 1, 8), datetime.date(2027, 12, 28)]
    assert {(a.tithi, a.lunar_month_name) for a in two} == {(1, "Pausha")}
    assert all(
        a.sunrise.date() == a.date and a.sunrise.utcoffset() == datetime.timedelta(hours=5, minutes=30) for a in two
    )


@pytest.mark.parametrize(
    "args, error, message",
    [
        ((datetime.date(2024, 12, 31), 2023), ValueError, "^year: 2023 lies before the death"),
        (("2024-12-31", 2025), TypeError, "^death: "),
        ((datetime.date(2024, 12, 31), 3001), ValueError, "^year: "),
    ],
)
def test_anniversaries_name_the_bad_argument(args, error, message):
    import almarind

    with pytest.raises(error, match=message):
        almarind.anniversaries(*args, almarind.NEW_DELHI)


@pytest.mark.parametrize(
    "death, year",
    [(datetime.date(2020, 3, 5), 2025), (datetime.date(2024, 12, 31), 2026), (datetime.date(1990, 1, 5), 2001)],
    ids=str,
)
def test_the_typed_shraddha_and_rites_are_the_raw_ones_at_a_fixed_zone(death, year):
    import almarind

    place = almarind.Place(*NEW_DELHI[:3], "Asia/Kolkata", "New Delhi")  # +05:30 since 1945
    ymd = (death.year, death.month, death.day)
    one, raw = almarind.yearly_shraddha(death, year, place), core.py_compute_shraddha(*ymd, year, *NEW_DELHI)
    assert (one is None) == (raw is None)
    if one is not None:
        assert (
            one.date,
            one.death,
            one.tithi,
            one.lunar_month,
            one.lunar_month_name,
            one.sunrise_jd,
            one.reasoning,
        ) == (
            datetime.date(raw["year"], raw["month"], raw["day"]),
            death,
            raw["tithi"],
            raw["lunar_month"],
            raw["lunar_month_name"],
            raw["sunrise_jd"],
            raw["reasoning"],
        )
        assert one.sunrise.tzinfo is place.zone and one.sunrise.date() == one.date
    rites, raw = (
        almarind.shraddha_rites(death, place, monthly=3, annual=4, pitru=2),
        core.py_compute_shraddha_timeline(*ymd, *NEW_DELHI, 3, 4, 2),
    )
    assert [
        rites.death.isoformat(),
        rites.tithi,
        rites.tithi_number,
        rites.paksha,
        rites.nakshatra,
        rites.lunar_month,
        *(d.isoformat() for d in (rites.teesra, rites.dashama, rites.terahvin)),
    ] == list(raw.values())[:9]
    for days, key in (
        (rites.monthly, "monthly_shraddhas"),
        (rites.annual, "annual_shraddhas"),
        (rites.pitru_paksha, "pitru_paksha_dates"),
    ):
        assert [
            (d.date.isoformat(), d.tithi, d.tithi_number, d.paksha, d.nakshatra, d.lunar_month, d.weekday) for d in days
        ] == [tuple(r.values()) for r in raw[key]]


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda a: a.yearly_shraddha("2020-05-10", 2026, a.NEW_DELHI), TypeError, "^death: "),
        (lambda a: a.yearly_shraddha(datetime.date(2020, 5, 10), 2026.0, a.NEW_DELHI), TypeError, "^year: "),
        (lambda a: a.yearly_shraddha(datetime.date(2020, 5, 10), 2026, (28.6, 77.2)), TypeError, "^place: "),
        (lambda a: a.shraddha_rites(datetime.date(2020, 5, 10), a.NEW_DELHI, annual=True), TypeError, "^annual: "),
    ],
)
def test_the_typed_shraddha_names_the_bad_argument(call, error, message):
    import almarind

    with pytest.raises(error, match=message):
        call(almarind)


@pytest.mark.parametrize(
    "death", [datetime.date(2024, 12, 31), datetime.date(2020, 5, 10), datetime.date(1990, 1, 5)], ids=str
)
def test_the_years_shraddha_is_one_of_its_anniversaries_and_the_rites_are_dates(death):
    import almarind

    place = almarind.HOUSTON  # a zone with daylight saving: every date read on its own clock
    for year in (death.year + 1, death.year + 3):
        one = almarind.yearly_shraddha(death, year, place)
        assert one is None or one in almarind.anniversaries(death, year, place)
    rites = almarind.shraddha_rites(death, place, monthly=2, annual=2, pitru=1)
    days = [
        rites.teesra,
        rites.dashama,
        rites.terahvin,
        *(d.date for d in rites.monthly + rites.annual + rites.pitru_paksha),
    ]
    assert all(type(d) is datetime.date for d in days) and days[:3] == sorted(days[:3]) and death < days[0]
    assert rites.to_dict()["annual"][0]["date"] == rites.annual[0].date.isoformat()
