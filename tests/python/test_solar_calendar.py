"""The Sun's rasi, ayana and ritu; the Tamil, Malayalam, Bengali and Odia solar dates; samvat years."""

import datetime as dt

import pytest

import almarind._core as core
from conftest import BHUBANESWAR, CHENNAI, KOLKATA, NEW_DELHI, PLACES, SAN_FRANCISCO, SECOND, SYDNEY, local, read_table

CALENDARS = ["tamil", "malayalam", "bengali", "odia"]
# How many civil days after the sankranti's own a month may begin, by calendar.
# (Bengali: two after for a sankranti between the middle of the night and the clock's midnight,
# none for one between the clock's midnight and a later middle of the night.)
FIRST_DAY_AFTER = {"tamil": (0, 1), "malayalam": (0, 1), "bengali": (0, 1, 2), "odia": (0,)}


def solar(calendar, date, place):
    return core.solar_date(calendar, date.year, date.month, date.day, *place)


@pytest.mark.parametrize("row", read_table("solar-calendar.csv"), ids=lambda r: f"{r['calendar']}-{r['date']}")
def test_published_first_days_of_months(row):
    date = dt.date.fromisoformat(row["date"])
    got = solar(row["calendar"], date, PLACES[row["place"]])
    assert (got["month"], got["day"]) == (row["month"], 1)
    assert got["year"] == (int(row["year"]) if row["year"] else None)
    before = solar(row["calendar"], date - dt.timedelta(days=1), PLACES[row["place"]])
    assert before["day"] >= 29 and before["month"] != got["month"]


@pytest.mark.parametrize(
    "date, minutes, first_day",
    [
        # Meena sankranti 2021 about 6 minutes before Chennai's sunset: Panguni begins that day.
        ("2021-03-14", -5.8, "2021-03-14"),
        # Vrishabha sankranti 2028 about 7 minutes after sunset: Vaikasi begins the next day.
        ("2028-05-14", 7.3, "2028-05-15"),
    ],
)
def test_tamil_month_begins_by_the_sunset_cut_off(date, minutes, first_day):
    d = dt.date.fromisoformat(date)
    sunset = core.py_compute_sun_data(d.year, d.month, d.day, *CHENNAI)["sunset_jd"]
    (s,) = [s for s in core.py_compute_sankrantis(d.year) if local(s["jd"], CHENNAI[3])[:3] == (d.year, d.month, d.day)]
    assert (s["jd"] - sunset) * 1440 == pytest.approx(minutes, abs=0.2)
    first = dt.date.fromisoformat(first_day)
    assert solar("tamil", first, CHENNAI)["day"] == 1
    assert solar("tamil", first - dt.timedelta(days=1), CHENNAI)["day"] >= 29
    assert abs(solar("tamil", first, CHENNAI)["sankranti_jd"] - s["jd"]) < SECOND


@pytest.mark.parametrize(
    "date, minutes, odia, others",
    [
        # Kumbha sankranti 2037 about 8 minutes before Bhubaneswar's midnight: Phalguna begins that
        # day; the Tamil month (after sunset) and the Bengali one begin the next.
        ("2037-02-12", -7.7, "Phalguna", {"tamil": 1, "bengali": 1}),
        # Karka sankranti 2030 about 7 minutes after midnight: Shrabana begins that day, as does the
        # Tamil month (before sunset); the Bengali month the next day.
        ("2030-07-17", 7.5, "Shrabana", {"tamil": 0, "bengali": 1}),
    ],
)
def test_odia_month_begins_on_the_sankrantis_civil_day_by_the_midnight_cut_off(date, minutes, odia, others):
    d = dt.date.fromisoformat(date)
    midnight = dt.datetime.combine(d + dt.timedelta(days=1 if minutes < 0 else 0), dt.time())
    (s,) = [
        s for s in core.py_compute_sankrantis(d.year) if local(s["jd"], BHUBANESWAR[3])[:3] == (d.year, d.month, d.day)
    ]
    moment = dt.datetime(*local(s["jd"], BHUBANESWAR[3])[:6])
    assert (moment - midnight).total_seconds() / 60 == pytest.approx(minutes, abs=0.2)
    got = solar("odia", d, BHUBANESWAR)
    assert (got["month"], got["day"], got["year"]) == (odia, 1, None)
    assert abs(got["sankranti_jd"] - s["jd"]) < SECOND
    assert solar("odia", d - dt.timedelta(days=1), BHUBANESWAR)["day"] >= 29
    for calendar, later in others.items():
        assert solar(calendar, d + dt.timedelta(days=later), BHUBANESWAR)["day"] == 1, calendar


@pytest.mark.parametrize(
    "date, first_day",
    [
        # Mesha sankranti at 23:49 on 13 April 2001, after Kolkata's middle of the night (23:36):
        # Boishakh 1 is the day after the next, 15 April (the clock's midnight would give the 14th).
        ("2001-04-13", "2001-04-15"),
        # Karka sankranti at 23:35 on 16 July 2026, before the middle of the night (23:42): the next day.
        ("2026-07-16", "2026-07-17"),
        # Mesha sankranti at 03:21 on 14 April 2025, the night of the 13th: 15 April, as West Bengal kept it.
        ("2025-04-14", "2025-04-15"),
    ],
)
def test_bengali_month_begins_by_the_middle_of_the_night(date, first_day):
    """The month begins with the sunrise that ends the first night whose middle (halfway from
    sunset to sunrise) comes after the sankranti."""
    d, first = dt.date.fromisoformat(date), dt.date.fromisoformat(first_day)
    (s,) = [s for s in core.py_compute_sankrantis(d.year) if local(s["jd"], KOLKATA[3])[:3] == (d.year, d.month, d.day)]

    def middle_of_night_after(day):
        after = day + dt.timedelta(days=1)
        dusk = core.py_compute_sun_data(day.year, day.month, day.day, *KOLKATA)["sunset_jd"]
        return (dusk + core.py_compute_sun_data(after.year, after.month, after.day, *KOLKATA)["sunrise_jd"]) / 2

    assert (
        middle_of_night_after(first - dt.timedelta(days=2))
        <= s["jd"]
        < middle_of_night_after(first - dt.timedelta(days=1))
    )
    assert solar("bengali", first, KOLKATA)["day"] == 1
    assert solar("bengali", first - dt.timedelta(days=1), KOLKATA)["day"] >= 29


@pytest.mark.parametrize("place", [CHENNAI, SYDNEY, SAN_FRANCISCO], ids=["chennai", "sydney", "san_francisco"])
@pytest.mark.parametrize("calendar", CALENDARS)
def test_a_year_of_solar_dates_runs_day_by_day(calendar, place):
    date = dt.date(2026, 1, 1)
    prev = solar(calendar, date - dt.timedelta(days=1), place)
    lengths = []
    for _ in range(366):
        got = solar(calendar, date, place)
        if got["day"] == 1:
            assert got["month_number"] == prev["month_number"] % 12 + 1
            assert got["rasi"] == prev["rasi"] % 12 + 1
            lengths.append(prev["day"])
            # The first day is the sankranti's civil day or one or two after, by the calendar.
            sankranti_day = dt.date(*local(got["sankranti_jd"], place[3])[:3])
            assert (date - sankranti_day).days in FIRST_DAY_AFTER[calendar]
        else:
            assert (got["month"], got["day"], got["year"]) == (prev["month"], prev["day"] + 1, prev["year"])
        prev, date = got, date + dt.timedelta(days=1)
    assert len(lengths) == 12 and all(29 <= n <= 32 for n in lengths)


def test_era_years_turn_with_their_first_months():
    assert solar("malayalam", dt.date(2025, 8, 16), (9.9312, 76.2673, 0.0, 19800))["year"] == 1200
    assert solar("malayalam", dt.date(2026, 1, 20), (9.9312, 76.2673, 0.0, 19800))["year"] == 1201
    assert solar("bengali", dt.date(2026, 1, 20), (22.5726, 88.3639, 9.0, 19800))["year"] == 1432
    assert solar("bengali", dt.date(2025, 4, 14), (22.5726, 88.3639, 9.0, 19800))["year"] == 1431


def test_keys_and_a_misspelt_calendar():
    got = solar("tamil", dt.date(2027, 1, 15), CHENNAI)
    assert list(got) == ["calendar", "month", "month_number", "day", "year", "rasi", "sankranti_jd", "samvatsara"]
    with pytest.raises(ValueError) as e:
        core.solar_date("Tamil", 2027, 1, 15, *CHENNAI)
    assert str(e.value) == "calendar must be 'tamil', 'malayalam', 'bengali' or 'odia', not 'Tamil'"
    with pytest.raises(ValueError, match="^day must be"):
        core.solar_date("tamil", 2027, 2, 30, *CHENNAI)


@pytest.mark.parametrize(
    "date, rasi, ayana, ritu",
    [
        ("2025-01-14", "Dhanu", "Dakshinayana", "Hemanta"),  # the Makara ingress comes after sunrise
        ("2025-01-15", "Makara", "Uttarayana", "Shishira"),
        ("2025-04-15", "Mesha", "Uttarayana", "Vasanta"),
        ("2025-06-20", "Mithuna", "Uttarayana", "Grishma"),
        ("2025-07-20", "Karka", "Dakshinayana", "Varsha"),
        ("2025-10-20", "Tula", "Dakshinayana", "Sharad"),
    ],
)
@pytest.mark.parametrize("place", [NEW_DELHI, SYDNEY], ids=["new_delhi", "sydney"])
def test_sun_rasi_ayana_and_ritu(date, rasi, ayana, ritu, place):
    d = dt.date.fromisoformat(date)
    got = core.sun_sign(d.year, d.month, d.day, *place)
    assert list(got) == ["rasi", "ayana", "ritu", "ritu_number"]
    assert (got["rasi"]["name"], got["ayana"], got["ritu"]) == (rasi, ayana, ritu)
    assert got["ritu_number"] == ["Vasanta", "Grishma", "Varsha", "Sharad", "Hemanta", "Shishira"].index(ritu) + 1
    sankrantis = [s["jd"] for y in (d.year, d.year + 1) for s in core.py_compute_sankrantis(y)]
    assert min(abs(got["rasi"]["end_jd"] - s) for s in sankrantis) < SECOND
    assert got["rasi"]["at_jd"] < got["rasi"]["end_jd"] < got["rasi"]["at_jd"] + 32


@pytest.mark.parametrize("row", read_table("samvat.csv"), ids=lambda r: r["date"])
@pytest.mark.parametrize("place", [NEW_DELHI, SAN_FRANCISCO], ids=["new_delhi", "san_francisco"])
def test_published_new_years_and_samvatsaras(row, place):
    d = dt.date.fromisoformat(row["date"])
    if place is SAN_FRANCISCO:
        # Far west the new moon falls a day earlier by the clock: the year may begin a day earlier,
        # never later, and names the same samvatsara.
        assert core.samvat(d.year, d.month, d.day, *place)["vikram_samvat"] == int(row["vikram_samvat"])
        return
    got = core.samvat(d.year, d.month, d.day, *place)
    assert list(got) == ["vikram_samvat", "shaka_samvat", "samvatsara_index", "samvatsara", "new_year_jd"]
    assert (got["vikram_samvat"], got["shaka_samvat"], got["samvatsara"]) == (
        int(row["vikram_samvat"]),
        int(row["shaka_samvat"]),
        row["samvatsara"],
    )
    before = core.samvat(*(d - dt.timedelta(days=1)).timetuple()[:3], *place)
    assert before["vikram_samvat"] == got["vikram_samvat"] - 1
    assert before["samvatsara_index"] == (got["samvatsara_index"] - 1) % 60
    assert got["samvatsara_index"] == core.py_jovian_cycle_index(d.year, 1987)


def test_the_new_year_is_the_amanta_chaitra_of_the_lunar_months():
    for year in range(2020, 2031):
        (chaitra,) = [m for m in core.py_compute_lunar_months(year) if m["name"] == "Chaitra" and not m["is_adhik"]]
        got = core.samvat(year, 6, 1, *NEW_DELHI)["new_year_jd"]
        assert got == pytest.approx(chaitra["start_jd"], abs=SECOND)


def test_the_new_years_of_one_mesha_sankranti_by_each_calendars_rule():
    # Mesha sankranti 2025 at about 03:30 on 14 April in India, before sunrise: the Odia, Tamil and
    # Malayalam years begin that day, the Bengali one the next; the festival rule places them so.
    defs = [dict(id=c, name=c, rule="solar_month_start", sankranti_index=3, solar_calendar=c) for c in CALENDARS]
    got = {r["festival_id"]: r for r in core.py_compute_festivals(defs, 2025, *BHUBANESWAR)}
    dates = {c: f"{r['year']}-{r['month']:02d}-{r['day']:02d}" for c, r in got.items()}
    assert dates == {"tamil": "2025-04-14", "malayalam": "2025-04-14", "bengali": "2025-04-15", "odia": "2025-04-14"}
    assert "Odia rule: the month begins on the ingress's own civil day: Baisakha 1 is" in got["odia"]["reasoning"]
    for c, date in dates.items():
        assert solar(c, dt.date.fromisoformat(date), BHUBANESWAR)["day"] == 1


@pytest.mark.parametrize(
    "date, tamil_year, chaitradi",
    [
        # The Tamil years as Tamil Nadu's new-year (Puthandu, Chithirai 1) announcements name them:
        # Shobhakrit (Sobhakiruthu) 2023-24, Krodhi 2024-25, Vishvavasu 2025-26, Parabhava from 2026.
        ("2024-04-12", "Shobhakrit", "Krodhi"),  # Panguni: Chaitra's year has begun, Chithirai's not
        ("2024-04-14", "Krodhi", "Krodhi"),  # Chithirai 1
        ("2025-04-14", "Vishvavasu", "Vishvavasu"),
        ("2026-04-10", "Vishvavasu", "Parabhava"),
        ("2027-01-15", "Parabhava", "Parabhava"),  # Thai 1: the year begun in the April before
    ],
)
def test_the_tamil_year_is_named_from_chithirai(date, tamil_year, chaitradi):
    d = dt.date.fromisoformat(date)
    assert solar("tamil", d, CHENNAI)["samvatsara"] == tamil_year
    assert core.samvat(d.year, d.month, d.day, *CHENNAI)["samvatsara"] == chaitradi
    assert {solar(c, d, CHENNAI)["samvatsara"] for c in CALENDARS[1:]} == {None}
