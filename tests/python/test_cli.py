"""The terminal's subcommands, places, formats and errors, as its user meets them."""

import argparse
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

icalendar = pytest.importorskip("icalendar")


def run(*args):
    return subprocess.run([sys.executable, "-m", "almarind", *args], capture_output=True, text=True, timeout=120)


def listed_choices(*names):
    """The choices as this Python's argparse lists them in its error: older ones quote each by repr,
    newer ones (3.13) list them bare."""
    parser = argparse.ArgumentParser(exit_on_error=False)
    parser.add_argument("--x", choices=names)
    with pytest.raises(argparse.ArgumentError) as e:
        parser.parse_args(["--x", "?"])
    return str(e.value).split("(choose from ", 1)[1].removesuffix(")")


def strict_json(text):
    def refuse(name):
        raise AssertionError(f"{name} in JSON")

    return json.loads(text, parse_constant=refuse)


def hhmm(jd, offset):
    return "{:02d}:{:02d}".format(*core.py_jd_to_datetime(jd + offset / 86400)[3:5])


def out_of(capsys, *args):
    assert main(list(args)) == 0
    return capsys.readouterr().out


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
            + listed_choices("lahiri", "raman", "krishnamurti", "true_chitra", "pushya", "fagan_bradley")
            + ")",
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
