"""The command-line almanac, read as its user reads it."""

import subprocess
import sys

import pytest

import almarind._core as core
from conftest import NEW_DELHI


def run(*args):
    return subprocess.run([sys.executable, "-m", "almarind", *args], capture_output=True, text=True, timeout=60)


def hhmm(jd, offset):
    return "{:02d}:{:02d}".format(*core.py_jd_to_datetime(jd + offset / 86400)[3:5])


@pytest.fixture(scope="module")
def new_year_2024():
    done = run("2024-01-01")
    assert done.returncode == 0 and done.stderr == ""
    return done.stdout


def test_shows_the_days_almanac_for_new_delhi(new_year_2024):
    out = new_year_2024
    lat, lng, alt, offset = NEW_DELHI
    a = core.py_compute_almarind(2024, 1, 1, lat, lng, alt, offset, 1)
    assert "Monday, 1 January 2024" in out and "New Delhi" in out and "UTC+05:30" in out
    assert "Somavara" in out
    assert hhmm(a["sun"]["sunrise_jd"], offset) in out and hhmm(a["sun"]["sunset_jd"], offset) in out
    assert "10 h 13 min" in out
    lines = out.splitlines()
    for limb in ("tithi", "nakshatra", "yoga", "karana"):
        row = next(line for line in lines if a[limb]["name"] in line and limb.capitalize() in line)
        assert hhmm(a[limb]["end_jd"], offset) in row, limb
        assert hhmm(a[limb]["start_jd"], offset) in row, limb
    # The tithi began on the previous civil day: its date is shown.
    assert "31 Dec " + hhmm(a["tithi"]["start_jd"], offset) in out
    assert "pada 4" in out and "Ketu" in out


def test_shows_the_windows_and_the_sixteen_choghadiya(new_year_2024):
    lat, lng, alt, offset = NEW_DELHI
    sun = core.py_compute_sun_data(2024, 1, 1, lat, lng, alt, offset)
    windows = core.day_windows(1, sun["sunrise_jd"], sun["day_duration_hours"])
    lines = new_year_2024.splitlines()
    for w in windows.values():
        row = next(line for line in lines if w["name"] in line)
        assert f"{hhmm(w['start_jd'], offset)} - {hhmm(w['end_jd'], offset)}" in row
    periods = core.choghadiya(1, sun["sunrise_jd"], sun["sunset_jd"], sun["day_duration_hours"])
    shown = [
        word
        for line in lines
        for word in line.split()
        if word in {"Udveg", "Char", "Labh", "Amrit", "Kaal", "Shubh", "Rog"}
    ]
    # Read row by row: day period i beside night period i.
    assert shown == [periods[k]["name"] for i in range(8) for k in (i, 8 + i)]


def test_other_place_in_its_zone_and_the_deprecated_fixed_offsets():
    place = ["--lat", "40.7128", "--lng", "-74.0060", "2024-03-10"]
    zoned = run(*place, "--tz", "America/New_York")
    assert zoned.returncode == 0 and "74.0060 W" in zoned.stdout and "New Delhi" not in zoned.stdout
    # The clocks went forward at 02:00: the sunrise is on daylight time.
    assert "America/New_York, UTC-04:00" in zoned.stdout
    # The old fixed offsets, in any of their forms, still name a fixed zone.
    outputs = [run(*place, "--utc-offset", form) for form in ("-05:00", "-5", "-5.0")]
    assert all(o.returncode == 0 for o in outputs)
    assert outputs[0].stdout == outputs[1].stdout == outputs[2].stdout
    assert "UTC-05:00" in outputs[0].stdout and outputs[0].stdout != zoned.stdout
    # A fixed offset off the whole hour has no IANA zone: the error points to --tz.
    half = run("2024-01-01", "--utc-offset", "5.5")
    assert half.returncode == 2 and "--tz" in half.stderr and half.stdout == ""


def test_polar_night_is_shown_without_times_of_the_sun():
    done = run("2024-12-21", "--lat", "78.2232", "--lng", "15.6267", "--tz", "Arctic/Longyearbyen")
    assert done.returncode == 0 and done.stderr == ""
    assert "none on this date" in done.stdout and "06:00" in done.stdout
    assert "Krishna" in done.stdout and "Rahu Kalam" not in done.stdout


@pytest.mark.parametrize(
    "args",
    [
        ["2024-02-30"],
        ["01/01/2024"],
        ["--lat", "91"],
        ["--lng", "east"],
        ["--utc-offset", "5:75"],
        ["--utc-offset", "+19:00"],
    ],
)
def test_bad_input_is_one_line_and_exit_code_2(args):
    done = run(*args)
    assert done.returncode == 2 and done.stdout == ""
    assert len(done.stderr.splitlines()) == 1 and "error" in done.stderr
    assert "Traceback" not in done.stderr
