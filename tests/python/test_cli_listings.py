"""The terminal's listings as their user meets them: a year's observances, festivals and
ekadashis in every format and language, the catalogue, and the day's, month's and year's extras."""

import csv
import datetime as dt
import io
import json

import pytest

import almarind
from almarind.__main__ import main
from test_cli import out_of, strict_json
from test_ics import sample_events

icalendar = pytest.importorskip("icalendar")


@pytest.fixture
def catalogue(monkeypatch):
    """observances() as the catalogue gives it, with the calls it received."""
    calls = []

    def observances(year, place, traditions=None, regions=None, kinds=None, ids=None):
        calls.append((year, place, traditions, regions))
        return [e for e in sample_events(place, year) if kinds is None or e.kind in kinds]

    monkeypatch.setattr(almarind, "observances", observances, raising=False)
    return calls


@pytest.mark.parametrize(
    "command, names",
    [
        ("year", ["Pausha Putrada Ekadashi", "Makar Sankranti", "Vasant Panchami"]),
        ("festivals", ["Vasant Panchami"]),
        ("ekadashis", ["Pausha Putrada Ekadashi"]),
    ],
)
def test_observance_listings(catalogue, capsys, command, names):
    assert main([command, "2027", "--place", "Chennai", "--format", "json"]) == 0
    shown = json.loads(capsys.readouterr().out)
    assert [e["name"] for e in shown] == names
    assert catalogue[0][0] == 2027 and catalogue[0][1].timezone == "Asia/Kolkata"
    assert main([command, "2027", "--place", "Chennai", "--format", "csv"]) == 0
    rows = list(csv.DictReader(io.StringIO(capsys.readouterr().out)))
    assert [r["name"] for r in rows] == names
    assert main([command, "2027", "--place", "Chennai"]) == 0
    text = capsys.readouterr().out
    assert all(n in text for n in names)


def test_observance_filters_reach_the_catalogue_and_ekadashis_show_the_parana(catalogue, capsys):
    assert main(["ekadashis", "2027", "--tradition", "vaishnava", "--region", "bengal", "--region", "odisha"]) == 0
    assert catalogue == [(2027, almarind.NEW_DELHI, ["vaishnava"], ["bengal", "odisha"])]
    assert "parana 15 Jan 06:41 - 10:05" in capsys.readouterr().out


def test_the_month_lists_its_observances(catalogue, capsys, tmp_path):
    out = tmp_path / "jan.html"
    assert main(["month", "2027-01", "--place", "Chennai", "--format", "html", "-o", str(out)]) == 0
    page = out.read_text(encoding="utf-8")
    assert "Makar Sankranti" in page and "Vasant Panchami" not in page  # February's
    assert main(["month", "2027-01", "--place", "Chennai", "--format", "ics"]) == 0
    ics = capsys.readouterr().out
    # The two observances and the ekadashi's parana, a timed event in the place's zone.
    assert ics.count("BEGIN:VEVENT") == 3 and "DTSTART;TZID=Asia/Kolkata:20270115T064100" in ics


@pytest.mark.parametrize(
    "args, lines",
    [
        # 6 September 2026 at Houston: Dashami at Arunodaya, so each tradition keeps its own day.
        (
            ["--format", "text"],
            [
                "Sun 06 Sep 2026   Aja Ekadashi (Smartha)",
                "Mon 07 Sep 2026   Aja Ekadashi (Vaishnava)",
                "Tue 22 Sep 2026   Parsva Ekadashi   ",
            ],
        ),
    ],
)
def test_where_the_traditions_differ_each_date_says_whose_it_is(capsys, args, lines):
    shown = out_of(capsys, "ekadashis", "2026", "--place", "Houston", "--ids", "aja_ekadashi,Parsva Ekadashi", *args)
    assert all(line in shown for line in lines), shown


def test_csv_for_people_has_weekdays_clock_times_and_traditions_and_the_data_form_stays(capsys):
    args = ("ekadashis", "2026", "--place", "Houston", "--ids", "aja_ekadashi", "--format", "csv")
    people = list(csv.DictReader(io.StringIO(out_of(capsys, *args))))
    aja = almarind.observances(2026, almarind.Place.find("Houston"), ids="aja_ekadashi")
    assert [(r["date"], r["weekday"], r["name"], r["tradition"]) for r in people] == [
        ("2026-09-06", "Sunday", "Aja Ekadashi (Smartha)", "smartha"),
        ("2026-09-07", "Monday", "Aja Ekadashi (Vaishnava)", "vaishnava"),
    ]
    for row, e in zip(people, aja):
        assert (row["parana_date"], row["parana_from"], row["parana_until"]) == (
            e.parana.date.isoformat(),
            f"{e.parana.start:%H:%M}",
            f"{e.parana.end:%H:%M}",
        )
        assert (row["fixed_by"], row["also_kept"]) == ("Krishna Ekadashi", e.alternate_date.isoformat())
    # The tithi began the day before the Vaishnava fast: its date is named.
    assert (people[1]["fixed_from"], people[1]["fixed_until"]) == (
        f"{aja[1].limb.start:%d %b %H:%M}",
        f"{aja[1].limb.end:%H:%M}",
    )
    data = list(csv.DictReader(io.StringIO(out_of(capsys, *args, "--machine"))))
    assert [r["parana_start"] for r in data] == [e.parana.start.isoformat() for e in aja]
    assert [r["name"] for r in data] == ["Aja Ekadashi"] * 2 and "devanagari" in data[0]
    day = list(csv.DictReader(io.StringIO(out_of(capsys, "day", "2026-09-06", "--place", "Houston", "-f", "csv"))))[0]
    houston = almarind.day(dt.date(2026, 9, 6), almarind.Place.find("Houston"))
    assert (day["weekday"], day["sunrise"], day["rahu_kalam_start"]) == (
        "Sunday",
        f"{houston.sun.sunrise:%H:%M}",
        f"{houston.rahu_kalam.start:%H:%M}",
    )


# A temple's list in two languages: with --english the CSV for people in another script has the
# English title beside each name, row by row (the tradition too where the two keep different days);
# without it, one name column.
@pytest.mark.parametrize(
    "lang, english, names",
    [
        ("te", True, ["హోలీ", "అజా ఏకాదశి (స్మార్త)", "అజా ఏకాదశి (వైష్ణవ)"]),
        ("ta", True, ["ஹோலி", "அஜா ஏகாதசி (ஸ்மார்த்தம்)", "அஜா ஏகாதசி (வைணவம்)"]),
        ("te", False, ["హోలీ", "అజా ఏకాదశి (స్మార్త)", "అజా ఏకాదశి (వైష్ణవ)"]),
    ],
)
def test_csv_for_people_in_a_script_with_the_english_title_beside(capsys, lang, english, names):
    args = ("year", "2026", "--place", "Houston", "--ids", "aja_ekadashi,holi", "--format", "csv", "--lang", lang)
    rows = list(csv.DictReader(io.StringIO(out_of(capsys, *args, *["--english"] * english))))
    assert [r["name"] for r in rows] == names
    titles = ["Holi", "Aja Ekadashi (Smartha)", "Aja Ekadashi (Vaishnava)"]
    assert [r.get("english") for r in rows] == (titles if english else [None] * 3)
    assert list(rows[0])[2:4] == (["name", "english"] if english else ["name", "kind"])


@pytest.mark.parametrize(
    "extra",
    [["--lang", "te"], ["--lang", "te", "-f", "ics"], ["-f", "csv"], ["--lang", "te", "-f", "csv", "--machine"]],
)
def test_english_titles_without_a_csv_for_people_in_another_language_are_refused(capsys, extra):
    assert main(["ekadashis", "2026", "--english", *extra]) == 2
    assert "--english: " in capsys.readouterr().err


def test_the_catalogue_lists_every_entry_and_finds_common_spellings(capsys):
    rows = list(csv.DictReader(io.StringIO(out_of(capsys, "catalogue", "--format", "csv"))))
    from almarind.observance.catalogue import load_catalogue

    assert [r["id"] for r in rows] == [e.id for e in load_catalogue()]
    diwali = next(r for r in rows if r["id"] == "diwali_lakshmi_puja")
    assert (diwali["kind"], diwali["tradition"], diwali["regions"]) == ("festival", "both", "all_india")
    assert "Deepavali" in diwali["aliases"].split(" | ")
    assert {r["kind"] for r in rows} == {"festival", "jayanti", "new_year", "monthly", "ekadashi", "sankranti", "vrat"}
    for query, id_ in (
        ("karva", "karwa_chauth"),
        ("Karwa Chauth", "karwa_chauth"),
        ("deepavali", "diwali_lakshmi_puja"),
    ):
        assert id_ in out_of(capsys, "catalogue", query)


# The umbral phase of the total lunar eclipse of 2025-09-07 (the same instants wherever the Moon is
# up; published for India in local time: see tests/data/eclipse-local.csv).
UMBRA = (
    dt.datetime(2025, 9, 7, 16, 27, tzinfo=dt.timezone.utc),
    dt.datetime(2025, 9, 7, 19, 56, tzinfo=dt.timezone.utc),
)


@pytest.mark.parametrize(
    "date, place, tamil, eclipse",
    [
        ("2027-01-15", "Chennai", ("Thai", 1), None),  # Pongal, a published Thai 1
        ("2025-09-07", "Chennai", ("Avani", 22), ("total lunar", True)),  # seen in India that night
        ("2025-09-08", "Sydney", None, ("total lunar", True)),  # seen before dawn there
        ("2025-09-07", "San Francisco", None, ("total lunar", False)),  # the Moon is down far west
    ],
)
def test_the_day_in_every_format_shows_its_extras(capsys, date, place, tamil, eclipse):
    where = almarind.Place.find(place)
    day = almarind.day(dt.date.fromisoformat(date), where, extras=True)
    x = day.extras
    args = ("day", date, "--place", place)

    (row,) = csv.DictReader(io.StringIO(out_of(capsys, *args, "--format", "csv", "--machine")))
    assert (row["tamil_month"], int(row["tamil_day"])) == (x.tamil.month, x.tamil.day)
    assert tamil is None or (x.tamil.month, x.tamil.day) == tamil
    assert row["moonrise"] == (x.moon.moonrise.isoformat() if x.moon.moonrise else "")
    assert (row["moon_rasi"], row["sun_rasi"], row["ritu"], row["samvatsara"]) == (
        x.moon.rasi,
        x.sun.rasi,
        x.sun.ritu,
        x.samvat.samvatsara,
    )
    assert (int(row["malayalam_year"]), int(row["bengali_year"]), row["ayanamsa"]) == (
        x.malayalam.year,
        x.bengali.year,
        "lahiri",
    )
    assert (row["odia_month"], int(row["odia_day"]), row["odia_year"]) == (x.odia.month, x.odia.day, "")
    assert row["durmuhurtam_start"].split(" | ") == [p.start.isoformat() for p in x.muhurtas.durmuhurtam]
    assert row["hora_lords"].split(" | ") == [h.lord for h in x.horas] and len(x.horas) == 24
    assert row["eclipse"] == (eclipse[0] if eclipse else "")
    assert row["eclipse_visible"] == ("" if eclipse is None else "yes" if eclipse[1] else "no")

    data = strict_json(out_of(capsys, *args, "--format", "json"))
    assert data["extras"] == json.loads(json.dumps(x.to_dict())) and data["ayanamsa"] == "lahiri"
    assert [(f"{e['type']} {e['kind']}", e["visible"]) for e in data["eclipses"]] == ([eclipse] if eclipse else [])

    text = out_of(capsys, *args)
    assert f"Tamil {x.tamil.month} {x.tamil.day};" in text and f"; Odia {x.odia.month} {x.odia.day}\n" in text
    assert ("Eclipse" in text) == bool(eclipse) and ("not visible here" in text) == (bool(eclipse) and not eclipse[1])
    assert "  Hora   day, from sunrise" in text and f"{x.horas[12].lord}" in text

    items = [
        c
        for c in icalendar.Calendar.from_ical(out_of(capsys, *args, "--format", "ics").encode()).walk("VEVENT")
        if "eclipse" in str(c.get("categories").cats)
    ]
    if not (eclipse and eclipse[1]):
        assert items == []  # nothing to see at the place: no event
        return
    (item,) = items
    assert str(item["summary"]) == "Total lunar eclipse"
    start, end = item.decoded("dtstart"), item.decoded("dtend")
    # The whole umbral phase is seen at both places, on each one's clock.
    assert abs(start - UMBRA[0]) < dt.timedelta(minutes=2) and abs(end - UMBRA[1]) < dt.timedelta(minutes=2)
    assert start.tzinfo.key == where.timezone
    assert "Sutak from 2025-09-0" in str(item["description"])


def test_the_month_shows_its_extras_when_asked(catalogue, capsys):
    args = ("month", "2025-09", "--place", "Chennai")
    plain = list(csv.DictReader(io.StringIO(out_of(capsys, *args, "--format", "csv", "--machine"))))
    assert "moonrise" not in plain[0] and "eclipses" not in strict_json(out_of(capsys, *args, "-f", "json"))
    assert "moonrise" not in out_of(capsys, *args)

    rows = list(csv.DictReader(io.StringIO(out_of(capsys, *args, "--extras", "--format", "csv", "--machine"))))
    assert [r["date"] for r in rows] == [f"2025-09-{d:02d}" for d in range(1, 31)]
    assert [{k: r[k] for k in plain[0]} for r in rows] == plain  # the same columns first
    days = almarind.days(dt.date(2025, 9, 1), dt.date(2025, 9, 30), almarind.Place.find("Chennai"), extras=True)
    assert [(r["tamil_month"], int(r["tamil_day"])) for r in rows] == [
        (d.extras.tamil.month, d.extras.tamil.day) for d in days
    ]
    # The lunar eclipse runs past midnight: both dates show it; the solar one falls on the 22nd here.
    assert [r["date"] for r in rows if r["eclipse"]] == ["2025-09-07", "2025-09-08", "2025-09-22"]

    data = strict_json(out_of(capsys, *args, "--extras", "--format", "json"))
    assert [(e["kind"], e["type"]) for e in data["eclipses"]] == [("lunar", "total"), ("solar", "partial")]
    assert all(d["extras"]["moon"]["rasi"] for d in data["days"])
    ics = icalendar.Calendar.from_ical(out_of(capsys, *args, "--extras", "-f", "ics").encode())
    assert [str(c["summary"]) for c in ics.walk("VEVENT")] == ["Total lunar eclipse"]  # the solar one is not seen
    text = out_of(capsys, *args, "--extras")
    assert text.splitlines()[2].split()[:7] == ["date", "rise", "set", "moonrise", "moonset", "moon", "tamil"]
    assert "Avani 22" in text and "total lunar eclipse" in text and "partial solar eclipse (not visible)" in text
    page = out_of(capsys, *args, "--extras", "-f", "html")
    assert "&#9790; 18:03 &middot; Avani 22" in page and "Total lunar eclipse 21:57&ndash;08 Sep 01:26" in page

    # Another ayanamsa moves the sidereal extras (and implies them); the limbs stay.
    raman = list(csv.DictReader(io.StringIO(out_of(capsys, *args, "--ayanamsa", "raman", "-f", "csv", "--machine"))))
    assert {r["ayanamsa"] for r in raman} == {"raman"}
    assert [r["tithi"] for r in raman] == [r["tithi"] for r in rows]
    assert raman[0]["sun_rasi_until"] != rows[0]["sun_rasi_until"]
    assert raman[0]["moonrise"] == rows[0]["moonrise"]


@pytest.mark.parametrize(
    "place, seen",
    [
        # As tests/data/eclipses.csv has them: the total lunar eclipse of September at New Delhi; far
        # west the one of March (on the evening before, by the clock there), neither solar one.
        ("New Delhi", ["2025-09-07"]),
        ("San Francisco", ["2025-03-13"]),
    ],
)
def test_a_years_calendar_adds_the_eclipses_seen_when_asked(catalogue, capsys, place, seen):
    args = ("year", "2025", "--place", place, "--format", "ics")
    items = icalendar.Calendar.from_ical(out_of(capsys, *args, "--eclipses").encode()).walk("VEVENT")
    shown = [i for i in items if "eclipse" in str(i.get("categories").cats)]
    assert [f"{i.decoded('dtstart'):%Y-%m-%d}" for i in shown] == seen
    observed = [i for i in items if i.get("categories").cats[0] not in ("eclipse", "parana")]
    assert len(observed) == len(sample_events(almarind.NEW_DELHI))  # the observances stay
    assert "eclipse" not in out_of(capsys, *args)
