"""The printable month page: self-contained, and one A4 landscape page in a real browser."""

import datetime as dt
import os
import re
import shutil
import subprocess
import sys

import pytest

import almarind
from almarind.output import html
from almarind.output.common import clock
from test_ics import sample_events

CHENNAI = almarind.CHENNAI


def month(year, month_, place, extras=False):
    first = dt.date(year, month_, 1)
    count = ((first + dt.timedelta(days=32)).replace(day=1) - first).days
    return [almarind.day(first + dt.timedelta(i), place, extras=extras) for i in range(count)]


@pytest.fixture(scope="module")
def january():
    days = month(2027, 1, CHENNAI)
    return days, html.month_page(days, sample_events(CHENNAI), pages=2)


def cell(page, date):
    return re.search(rf'<div class="cell" data-date="{date}">(.*?)</div></div>', page).group(0)


def test_the_page_needs_nothing_outside_itself(january):
    _, page = january
    assert page.startswith("<!DOCTYPE html>") and '<meta charset="utf-8">' in page
    assert not re.search(r"(?i)<link|<script|<img|@import|url\(|https?://|src=", page)
    assert "@page { size: A4 landscape" in page


def test_each_day_cell_has_sun_limbs_windows_and_observances(january):
    days, page = january
    assert page.count('<div class="cell" data-date=') == 31
    # 1 January 2027 is a Friday: five empty cells before it, Sunday first.
    assert page.split('<div class="cell" data-date="2027-01-01">')[0].count("cell empty") == 5
    for day in days:
        text = cell(page, day.date.isoformat())
        assert f"{day.sun.sunrise:%H:%M}" in text and f"{day.sun.sunset:%H:%M}" in text
        # Each span with its end, in the cell of the last day it holds at sunrise or ends in.
        for limbs in (day.tithis, day.nakshatras, day.yogas, day.karanas):
            for limb in limbs if day is days[-1] else limbs[: max(1, len(limbs) - 1)]:
                assert f"{limb.name} &rarr;{clock(limb.end, day.date)}" in text
        assert f"Rahu {day.rahu_kalam.start:%H:%M}&ndash;{day.rahu_kalam.end:%H:%M}" in text
        assert f"Yama {day.yama_gandam.start:%H:%M}&ndash;{day.yama_gandam.end:%H:%M}" in text
        gulika = day.gulika_kalam
        assert f"Gulika {gulika.start:%H:%M}&ndash;{gulika.end:%H:%M}" in text
    assert "Pausha Putrada Ekadashi" in cell(page, "2027-01-14")
    assert "Makar Sankranti" in cell(page, "2027-01-15")
    assert page.count('<div class="page">') == 2


def test_the_one_page_cell_holds_the_days_tithi_nakshatra_rahu_kalam_and_observances(january):
    days, _ = january
    page = html.month_page(days, sample_events(CHENNAI))
    assert page.count('<div class="page">') == 1
    for day in days:
        text = cell(page, day.date.isoformat())
        # The spans that end before the next sunrise; the last one is the next cell's first.
        for limbs in (day.tithis, day.nakshatras):
            for limb in limbs[: max(1, len(limbs) - 1)]:
                assert f"{limb.name} &rarr;" in text
            if len(limbs) > 1 and day is not days[-1]:
                assert f"{limbs[-1].name} &rarr;" not in text or limbs[-1].name == limbs[0].name
        assert f"Rahu {day.rahu_kalam.start:%H:%M}" in text
        assert "Yama" not in text and "Gulika" not in text and ">Y " not in text and ">K " not in text
    assert "Pausha Putrada Ekadashi" in cell(page, "2027-01-14")


def test_a_tamil_page_adds_the_tamil_dates_yama_gandam_and_gulika_kalam():
    days = month(2027, 1, CHENNAI, extras=True)
    page = html.month_page(days, [], tamil=True)
    assert "<h1>January 2027 &middot; Margazhi &ndash; Thai &middot; Parabhava</h1>" in page
    for day in days:
        text = cell(page, day.date.isoformat())
        assert f"&middot; {day.extras.tamil.month} {day.extras.tamil.day}</span>" in text
        for label, w in (("Rahu", day.rahu_kalam), ("Yama", day.yama_gandam), ("Gulika", day.gulika_kalam)):
            assert f"{label} {w.start:%H:%M}&ndash;{w.end:%H:%M}" in text
    with pytest.raises(ValueError, match="extras"):
        html.month_page(month(2027, 1, CHENNAI), [], tamil=True)
    with pytest.raises(ValueError, match="pages"):
        html.month_page(days, [], pages=3)


def test_a_polar_night_month_has_cells_without_sun_times():
    days = month(2026, 12, almarind.Place(78.2232, 15.6267, 0, "Arctic/Longyearbyen", "Longyearbyen"))
    page = html.month_page(days, [])
    text = cell(page, "2026-12-21")
    assert "&#9728; - &ndash; -" in text and "Rahu" not in text and "T " in text


def _tool(name):
    path = shutil.which(name)
    if path is None:
        pytest.skip(
            f"{name} is not installed (Debian packages chromium and poppler-utils; "
            "make test installs them when run as root)"
        )
    return path


def _printed(tmp_path, args):
    """The PDF that headless Chromium prints of the month page of ``almarind month *args``
    (its HTML beside it, month.html); the test skipped where no browser can print."""
    browser = _tool("chromium")
    page = tmp_path / "month.html"
    done = subprocess.run(
        [sys.executable, "-m", "almarind", "month", *args, "--format", "html", "-o", str(page)],
        capture_output=True,
        text=True,
        timeout=120,
    )
    assert done.returncode == 0, done.stderr
    pdf = tmp_path / "month.pdf"
    printed = subprocess.run(
        [
            browser,
            "--headless",
            "--no-sandbox",
            "--disable-gpu",
            "--no-pdf-header-footer",
            f"--user-data-dir={tmp_path / 'profile'}",
            f"--print-to-pdf={pdf}",
            page.as_uri(),
        ],
        capture_output=True,
        text=True,
        timeout=120,
        # The browser is not ours to run under the sanitizers that `make sanitize` preloads.
        env={k: v for k, v in os.environ.items() if k != "LD_PRELOAD"},
    )
    if not pdf.exists():
        pytest.skip(f"chromium could not print here: {printed.stderr.strip().splitlines()[-1:]}")
    return pdf


@pytest.mark.parametrize(
    "year_month, place, more",
    [
        ("2027-01", "Chennai", ()),
        ("2026-08", "Houston, US", ()),
        ("2025-09", "Chennai", ("--extras",)),  # a line more in each cell, and an eclipse on two
        ("2027-01", "Chennai", ("--tamil",)),
        ("2027-01", "Chennai", ("--pages", "2")),
        ("2026-08", "Houston, US", ("--pages", "2", "--extras")),
    ],
)
def test_chromium_prints_the_month_on_a4_landscape_at_8_points_or_more(tmp_path, year_month, place, more):
    pdfinfo, pdftotext = _tool("pdfinfo"), _tool("pdftotext")
    pdf = _printed(tmp_path, [year_month, "--place", place, *more])
    info = subprocess.run([pdfinfo, str(pdf)], capture_output=True, text=True, check=True).stdout
    every = "--pages" in more
    assert re.search(rf"^Pages:\s+{2 if every else 1}$", info, re.M), info
    width, height = map(float, re.search(r"Page size:\s+([\d.]+) x ([\d.]+)", info).groups())
    assert abs(width - 841.9) < 2 and abs(height - 595.3) < 2  # A4 landscape, in points
    # Every word at 8 pt or more: a word's box is 1.15 times its font's size high.
    boxes = subprocess.run([pdftotext, "-bbox", str(pdf), "-"], capture_output=True, text=True, check=True).stdout
    heights = [float(b) - float(a) for a, b in re.findall(r'yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)"', boxes)]
    assert heights and min(heights) >= 8 * 1.14, min(heights)
    words = subprocess.run([pdftotext, str(pdf), "-"], capture_output=True, text=True, check=True).stdout
    year, month_ = map(int, year_month.split("-"))
    days = month(year, month_, almarind.Place.find(place), extras="--extras" in more or "--tamil" in more)
    flat = " ".join(words.split())
    last = "Gulika" if every or "--tamil" in more else "Rahu"
    for day in days:  # every cell's first and last lines reached the paper
        assert f"{day.sun.sunrise:%H:%M} – {day.sun.sunset:%H:%M}" in flat, day.date
        w = day.window(last.lower() + "_kalam")
        assert f"{last} {w.start:%H:%M}–{w.end:%H:%M}" in flat, day.date
        if day.extras is not None and "--tamil" not in more:
            x = day.extras
            rise = f"{x.moon.moonrise:%H:%M}" if x.moon.moonrise else "-"
            assert f"{rise} · {x.tamil.month} {x.tamil.day}" in flat, day.date
    if year_month == "2025-09":
        # The line may wrap in its cell, and the reading order of wrapped lines beside other cells
        # is pdftotext's guess: the laid-out page keeps each line of the cell whole.
        laid = subprocess.run([pdftotext, "-layout", str(pdf), "-"], capture_output=True, text=True, check=True).stdout
        assert "Total lunar eclipse 21:57–08 Sep 01:26" in flat or "Total lunar eclipse 21:57–08 Sep" in " ".join(
            laid.split()
        )


@pytest.mark.parametrize(
    "lang, script, month_word, heads",
    [
        ("ta", "Tamil", "ஜனவரி", ("ஞாயிறு", "சனி")),
        ("te", "Telugu", "జనవరి", ("ఆదివారం", "శనివారం")),
    ],
)
def test_chromium_prints_a_month_in_the_letters_of_its_script(tmp_path, lang, script, month_word, heads):
    """The Chennai priest's January in Tamil (and in Telugu): the page's fonts are those of the
    script (its letters, not boxes), its words and every cell's first and last line on paper."""
    pdffonts, pdftotext = _tool("pdffonts"), _tool("pdftotext")
    listed = subprocess.run(["fc-list", f":lang={lang}", "family"], capture_output=True, text=True).stdout
    if not listed.strip():
        pytest.skip(f"no {script} font is installed (Debian fonts-noto-core; make test installs it as root)")
    pdf = _printed(tmp_path, ["2027-01", "--place", "Chennai", "--tamil", "--lang", lang])
    source = (tmp_path / "month.html").read_text(encoding="utf-8")
    assert f'<html lang="{lang}">' in source and all(f'<div class="head">{h}</div>' in source for h in heads)
    fonts = subprocess.run([pdffonts, str(pdf)], capture_output=True, text=True, check=True).stdout
    assert any(script in line and " yes " in line for line in fonts.splitlines()), fonts
    words = " ".join(
        subprocess.run([pdftotext, str(pdf), "-"], capture_output=True, text=True, check=True).stdout.split()
    )
    assert month_word in words and "\ufffd" not in words
    for day in month(2027, 1, almarind.Place.find("Chennai")):  # the place --place names
        assert f"{day.sun.sunrise:%H:%M} – {day.sun.sunset:%H:%M}" in words, day.date
        w = day.gulika_kalam
        assert f"{w.start:%H:%M}–{w.end:%H:%M}" in words, day.date
