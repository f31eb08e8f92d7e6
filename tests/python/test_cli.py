"""The terminal's subcommands, places, formats and errors, as its user meets them."""

import csv
import datetime as dt
import io
import json
import subprocess
import sys

import pytest

import almarind
import almarind._core as core
from almarind.__main__ import main
from almarind.output.progress import progress, working
from test_ics import sample_events

icalendar = pytest.importorskip("icalendar")


def run(*args):
    return subprocess.run([sys.executable, "-m", "almarind", *args], capture_output=True, text=True, timeout=120)


def strict_json(text):
    def refuse(name):
        raise AssertionError(f"{name} in JSON")

    return json.loads(text, parse_constant=refuse)


def hhmm(jd, offset):
    return "{:02d}:{:02d}".format(*core.py_jd_to_datetime(jd + offset / 86400)[3:5])


def test_coordinates_alone_take_the_zone_there_and_say_so():
    done = run("day", "2027-01-15", "--lat", "40.5187", "--lng", "-74.4121", "--format", "json")
    assert done.returncode == 0
    assert json.loads(done.stdout)["place"]["timezone"] == "America/New_York"
    assert "America/New_York from the coordinates" in done.stderr


def test_coordinates_with_a_zone_give_the_zones_clock_times():
    # Chennai by coordinates: UTC+05:30, not the hour zone of the longitude (+05:00).
    done = run("day", "2027-01-15", "--lat", "13.08", "--lng", "80.27", "--tz", "Asia/Kolkata")
    assert done.returncode == 0 and done.stderr == ""
    sun = core.py_compute_sun_data(2027, 1, 15, 13.08, 80.27, 0.0, 19800)
    assert f"Sunrise      {hhmm(sun['sunrise_jd'], 19800)}" in done.stdout
    assert "UTC+05:30" in done.stdout


def test_daylight_saving_is_in_force_in_summer_at_a_named_place():
    done = run("day", "2026-07-04", "--place", "Houston, US", "--format", "json")
    assert done.returncode == 0, done.stderr
    day = strict_json(done.stdout)
    assert day["place"]["timezone"] == "America/Chicago" and day["sun"]["sunrise"].endswith("-05:00")


@pytest.mark.parametrize(
    "date, place",
    [
        ("2026-06-21", "Longyearbyen"),  # the Sun does not set
        ("2026-12-21", "Longyearbyen"),  # it does not rise
    ],
)
def test_json_of_a_polar_day_is_strict_json_with_nulls(date, place):
    done = run(date, "--place", place, "--format", "json")
    assert done.returncode == 0, done.stderr
    day = strict_json(done.stdout)
    assert day["sun"] == {"sunrise": None, "sunset": None, "day_length": None, "sunrise_jd": None, "sunset_jd": None}
    assert day["windows"] == [] and day["choghadiya"] == [] and day["tithi"]["end"]
    month = run("month", date[:7], "--place", place, "--format", "json")
    assert month.returncode == 0 and len(strict_json(month.stdout)["days"]) in (30, 31)


@pytest.mark.parametrize(
    "query, name, zone",
    [
        ("Hyderabad", "Hyderabad, IN", "Asia/Kolkata"),  # the most populous first
        ("Hyderabad, PK", "Hyderabad, PK", "Asia/Karachi"),
        ("São Paulo", "São Paulo, BR", "America/Sao_Paulo"),
        ("sao paulo", "São Paulo, BR", "America/Sao_Paulo"),  # accents and case do not matter
        ("Zürich", "Zürich, ZH, CH", "Europe/Zurich"),
    ],
)
def test_places_by_name(query, name, zone):
    done = run("day", "2027-01-01", "--place", query, "--format", "json")
    assert done.returncode == 0, done.stderr
    assert strict_json(done.stdout)["place"] | {"latitude": 0, "longitude": 0} == {
        "latitude": 0,
        "longitude": 0,
        "altitude": 0.0,
        "timezone": zone,
        "name": name,
    }


def test_given_coordinates_and_zone_win_over_the_named_place():
    done = run("day", "2027-01-01", "--place", "Chennai", "--lat", "12.9", "--tz", "UTC", "--format", "json")
    place = strict_json(done.stdout)["place"]
    assert (place["latitude"], place["timezone"], place["name"]) == (12.9, "UTC", None)
    assert abs(place["longitude"] - 80.28) < 0.01


@pytest.mark.parametrize(
    "args, says",
    [
        (["--place", "Atlantisvillezz"], "no place 'Atlantisvillezz'"),
        (["--place", "Hyderabad, ZZ"], "close matches: Hyderabad, IN"),
        (["--lat", "40.7", "--tz", "UTC"], "give both"),
        (["--tz", "Asia/Calcuta"], "Asia/Calcutta"),
        (["2024-02-30"], "not a date"),
        (["month", "2027-13"], "YYYY-MM"),
        (["year", "27"], "YYYY"),
        (["day", "--format", "html"], "invalid choice"),
        (["shraddha"], "DEATH-DATE"),
        (["shraddha", "2020-05-10", "--year", "2027", "--timeline"], "not allowed"),
        (["day", "9000-01-01"], "lies outside the dates"),
        (["day", "2027-01-01", "-o", "/nonexistent/dir/x.txt"], "cannot write"),
        (
            ["day", "--ayanamsa", "Lahiri"],
            "argument --ayanamsa: invalid choice: 'Lahiri' (choose from "
            "'lahiri', 'raman', 'krishnamurti', 'true_chitra', 'pushya', "
            "'fagan_bradley')",
        ),
        (["month", "2027-01", "--ayanamsa", "sayana"], "argument --ayanamsa: invalid choice: 'sayana'"),
        (["ekadashis", "--from", "2026"], "--from and --to: give both"),
        (["ekadashis", "2026", "--from", "2026", "--to", "2027"], "either the year (2026) or a range"),
        (["year", "--from", "2027", "--to", "2026"], "--to: 2026 is before --from 2027"),
        (["year", "2026", "--only", "ekadasi"], "--only: unknown kind 'ekadasi'; known: festival,"),
        (["festivals", "2026", "--only", "ekadashi"], "use the year command for ekadashi"),
        (
            ["year", "2026", "--ids", "holi,aja"],
            "--ids: no observance 'aja' in the catalogue; did you mean aja_ekadashi",
        ),
        (["catalogue", "xyzzy"], "catalogue: no observance 'xyzzy'"),
        (["ekadashis", "2026", "--remind", "12"], "expected a lead time such as 12h"),
        (["ekadashis", "2026", "--remind", "40d"], "at most 30 days"),
        (["ekadashis", "2026", "--remind", "12h"], "--remind: reminders go in calendar files"),
        (["month", "2026-01", "--machine"], "--machine: chooses the form of a CSV file"),
        (["shraddha", "2020-05-10", "--machine"], "unrecognized arguments: --machine"),
        (["year", "0000"], "the year 0000 does not exist"),
        (["shraddha", "2020-01-01", "--year", "0000"], "the year 0000 does not exist"),
        (["month", "0000-01"], "the year 0000 does not exist"),
        (["month", "9999-12"], "year: expected 1..3000, got 9999"),
        (["shraddha", "2995-01-01", "--timeline"], "past the ephemeris range"),
        (["shraddha", "2020-01-01", "--year", "3001"], "outside the ephemeris range"),
        (["--tz", "localtime"], "'localtime' names no place's civil time"),
        (["--tz", "Factory"], "'Factory' names no place's civil time"),
        (["--place", "\x1b]0;pwned\x07"], "no place '\\x1b]0;pwned\\x07'"),
        (["day", "-o", "/"], "-o: cannot write '/': Is a directory"),
    ],
)
def test_errors_are_one_line_and_exit_status_2(args, says):
    done = run(*args)
    assert done.returncode == 2 and done.stdout == "", done.stderr
    assert len(done.stderr.splitlines()) == 1 and says in done.stderr and "Traceback" not in done.stderr


def test_the_first_month_is_the_one_almarind_month_gives():
    done = run("month", "0001-01", "--format", "json")
    assert done.returncode == 0, done.stderr
    days = strict_json(done.stdout)["days"]
    assert [d["date"] for d in days] == [d.date.isoformat() for d in almarind.month(1, 1, almarind.NEW_DELHI)]


def test_a_failed_write_leaves_the_old_file_whole(tmp_path, monkeypatch, capsys):
    import errno
    import os

    target = tmp_path / "day.json"
    target.write_text("old contents\n")
    os.chmod(target, 0o640)

    def full(fd):
        raise OSError(errno.ENOSPC, "No space left on device")

    monkeypatch.setattr(os, "fsync", full)
    assert main(["day", "2027-01-01", "--format", "json", "-o", str(target)]) == 2
    err = capsys.readouterr().err
    assert err.count("\n") == 1 and "No space left on device" in err
    assert target.read_text() == "old contents\n" and os.listdir(tmp_path) == ["day.json"]
    monkeypatch.undo()
    assert main(["day", "2027-01-01", "--format", "json", "-o", str(target)]) == 0
    assert strict_json(target.read_text())["date"] == "2027-01-01"
    assert os.listdir(tmp_path) == ["day.json"] and target.stat().st_mode & 0o777 == 0o640


@pytest.mark.parametrize(
    "shell, status, says",
    [
        ('exec "$@" >/dev/full', 2, "cannot write the output: No space left on device"),
        ('exec "$@" >&-', 2, "standard output is closed"),
    ],
)
def test_an_output_that_cannot_be_written_is_one_line(shell, status, says):
    done = subprocess.run(
        ["sh", "-c", shell, "sh", sys.executable, "-m", "almarind", "day", "2027-01-01"],
        capture_output=False,
        stderr=subprocess.PIPE,
        text=True,
        timeout=120,
    )
    assert done.returncode == status and done.stderr.count("\n") == 1 and says in done.stderr, done.stderr


def test_a_closed_pipe_ends_quietly():
    # The reader is gone before the first byte: the write fails with EPIPE.
    script = (
        "import os, sys\nr, w = os.pipe()\nos.close(r)\nos.dup2(w, 1)\n"
        "from almarind.__main__ import main\nsys.exit(main(['year', '2027', '--format', 'json']))"
    )
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert done.returncode == 141 and done.stderr == ""


def test_table_inputs_that_fail_are_one_line(tmp_path):
    bad = tmp_path / "places.csv"
    bad.write_bytes(b"name,latitude,longitude,timezone\n\xff\xfe,1,2,UTC\n")
    done = run("table", "--places", str(bad), "--from", "2025-01-01", "--to", "2025-01-02", "-o", str(tmp_path / "t"))
    assert done.returncode == 2 and done.stderr.count("\n") == 1 and "not UTF-8" in done.stderr
    good = tmp_path / "good.csv"
    good.write_text("name,latitude,longitude,timezone\nX,1,2,UTC\n")
    done = run(
        "table",
        "--places",
        str(good),
        "--from",
        "2025-01-01",
        "--to",
        "2025-01-02",
        "-o",
        str(tmp_path / "t"),
        "--scheduler",
        "tcp://127.0.0.1:9",
    )
    assert done.returncode == 2 and done.stderr.count("\n") == 1, done.stderr
    assert "--scheduler: cannot reach 'tcp://127.0.0.1:9'" in done.stderr


def test_table_places_by_coordinates_alone_say_the_zone_they_took(tmp_path, capsys):
    from almarind.cli.table import _table_places

    path = tmp_path / "places.csv"
    path.write_text(
        "name,latitude,longitude,timezone\nKwajalein,8.72,167.73,\nBombay,,,\n"
        "Edison,40.5187,-74.4121,America/New_York\n"
    )
    assert [p.timezone for p in _table_places(str(path))] == ["Pacific/Kwajalein", "Asia/Kolkata", "America/New_York"]
    assert capsys.readouterr().err == (
        f"almarind: {path} line 2: the zone Pacific/Kwajalein from the coordinates "
        "(a timezone column to give another)\n"
    )


def test_the_default_is_todays_day_at_new_delhi():
    before = dt.datetime.now(almarind.NEW_DELHI.zone).date()
    done = run()
    after = dt.datetime.now(almarind.NEW_DELHI.zone).date()
    assert done.returncode == 0 and "New Delhi" in done.stdout
    assert any(f"{d.day} {d:%B} {d.year}" in done.stdout for d in (before, after))
    assert run("day", "--place", "Chennai").stdout.count("Chennai") == 1
    version = run("--version")
    assert version.returncode == 0 and version.stdout.startswith("almarind ")


def test_month_as_text_and_csv_has_a_row_per_day():
    text = run("month", "2027-02", "--place", "Chennai")
    assert text.returncode == 0 and text.stdout.startswith("February 2027: Chennai")
    rows = list(
        csv.DictReader(
            io.StringIO(run("month", "2027-02", "--place", "Chennai", "--format", "csv", "--machine").stdout)
        )
    )
    assert [r["date"] for r in rows] == [f"2027-02-{d:02d}" for d in range(1, 29)]
    day = almarind.day(dt.date(2027, 2, 3), almarind.Place.find("Chennai"))
    assert rows[2]["sunrise"] == day.sun.sunrise.isoformat()
    assert rows[2]["tithi_end"].split(" | ") == [t.end.isoformat() for t in day.tithis]
    assert rows[2]["rahu_kalam_start"] and "T" in rows[2]["yama_gandam_end"]


def test_shraddha_of_a_year_and_its_timeline_use_the_places_zone():
    args = ["shraddha", "2020-05-10", "--place", "Houston, US"]
    one = strict_json(run(*args, "--year", "2026", "--format", "json").stdout)
    # In May Houston keeps daylight time, UTC-05:00.
    assert one == core.py_compute_shraddha(2020, 5, 10, 2026, 29.76328, -95.36327, 0.0, -18000)
    text = run(*args, "--year", "2026")
    assert text.returncode == 0 and "2026-05-05" in text.stdout and one["reasoning"] in text.stdout
    line = run(*args, "--timeline", "--format", "json")
    assert strict_json(line.stdout) == core.py_compute_shraddha_timeline(
        2020, 5, 10, 29.76328, -95.36327, 0.0, -18000, 12, 10, 10
    )
    rows = list(csv.DictReader(io.StringIO(run(*args, "--timeline", "--format", "csv").stdout)))
    assert [r["rite"] for r in rows[:3]] == ["teesra", "dashama", "terahvin"]
    assert {r["rite"] for r in rows[3:]} == {"monthly_shraddhas", "annual_shraddhas", "pitru_paksha_dates"}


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


def out_of(capsys, *args):
    assert main(list(args)) == 0
    return capsys.readouterr().out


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


class _Terminal(io.StringIO):
    def isatty(self):
        return True


def test_progress_is_drawn_on_a_terminal_only_after_a_second(monkeypatch):
    clock = iter(range(0, 100))
    monkeypatch.setattr("almarind.output.progress.time.monotonic", lambda: next(clock) * 0.4)
    quick, slow, piped = _Terminal(), _Terminal(), io.StringIO()
    assert list(progress(range(2), 2, "days", quick)) == [0, 1] and quick.getvalue() == ""
    assert list(progress(range(5), 5, "days", slow)) == list(range(5))
    assert slow.getvalue().endswith("] 5/5\n") and "\rdays [" in slow.getvalue()
    assert list(progress(range(5), 5, "days", piped)) == list(range(5)) and piped.getvalue() == ""


def test_uncounted_work_says_so_on_a_terminal_once_it_takes_long():
    quick, slow, piped = _Terminal(), _Terminal(), io.StringIO()
    with working("observances", quick):
        pass
    with working("observances", slow, after=0.0) as w:
        w.timer.join()  # the work outlasted the delay
    with working("observances", piped, after=0.0) as w:
        assert w.timer is None
    assert quick.getvalue() == "" and piped.getvalue() == ""
    assert slow.getvalue() == "observances ...\r\x1b[K"


def test_the_visible_sunrise_on_request(capsys):
    # New Delhi, 21 June 2025: the centre of the disc rises at 05:28, the upper limb visibly at 05:23.
    args = ("day", "2025-06-21", "--place", "New Delhi")
    plain = out_of(capsys, *args)
    assert "Sunrise      05:28" in plain and "visible" not in plain.split("Day length")[0]
    visible = out_of(capsys, *args, "--rising", "visible")
    assert "Sunrise      05:23" in visible and "Sunset       19:22" in visible
    assert "the almanac's (centre of the disc) 05:28 - 19:17" in visible
    # The limbs and windows stay the almanac's.
    assert visible.split("Day length")[1].split("Limbs")[1] == plain.split("Day length")[1].split("Limbs")[1]
    month = out_of(capsys, "month", "2025-06", "--place", "New Delhi", "--rising", "visible")
    assert "Sat 21   05:23   19:22" in month
    rows = list(csv.DictReader(io.StringIO(out_of(capsys, *args, "-f", "csv"))))
    assert (rows[0]["sunrise"], rows[0]["visible_sunrise"]) == ("05:28", "05:23")
    assert strict_json(out_of(capsys, *args, "-f", "json"))["extras"]["visible_sun"]["sunrise"].startswith(
        "2025-06-21T05:23"
    )
