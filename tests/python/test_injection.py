"""Hostile texts through the output formats: a CSV cell is never a formula nor a broken row, and
no control character reaches a CSV, an ICS file or the terminal."""

import csv
import dataclasses
import datetime as dt
import io
import re

import pytest

import almarind
from almarind.output import tables
from almarind.output.common import printable
from test_ics import sample_events

PAYLOADS = [
    '=HYPERLINK("http://x","y")',
    "+1+cmd|' /C calc'!A0",
    "-2+3",
    "@SUM(A1)",
    "\t=1",
    "\r=1",
    "one\rtwo",
    "one\ntwo",
    "one\r\ntwo",
    "nul\x00byte",
    "bell\x07",
    "\x1b[31mred",
    "csi\x9b31m",
    'quote " and, comma',
]
CONTROL = re.compile("[\x00-\x1f\x7f-\x9f]")


def hostile_events():
    # Events made by hand (the dataclass takes any text): the writers still keep them safe.
    base = sample_events(almarind.NEW_DELHI)[1]
    return [dataclasses.replace(base, id=f"e{i}", name=p, description=p, reasoning=p) for i, p in enumerate(PAYLOADS)]


def test_csv_cells_are_text_one_row_each():
    events = hostile_events()
    out = tables.to_csv([tables.event_row(e) for e in events], tables.EVENT_COLUMNS)
    rows = list(csv.DictReader(io.StringIO(out, newline="")))
    assert len(rows) == len(PAYLOADS)  # a carriage return never starts a row
    for row in rows:
        for column in ("name", "description", "reasoning"):
            cell = row[column]
            assert not CONTROL.search(cell), cell
            assert not cell.startswith(("=", "+", "-", "@")), cell
    assert [r["name"] for r in rows][:4] == [
        '\'=HYPERLINK("http://x","y")',
        "'+1+cmd|' /C calc'!A0",
        "'-2+3",
        "'@SUM(A1)",
    ]
    assert rows[13]["name"] == 'quote " and, comma'
    # Numbers stay numbers: a negative longitude is no formula.
    day = almarind.day(dt.date(2027, 1, 14), almarind.NEW_YORK)
    row = next(csv.DictReader(io.StringIO(tables.to_csv([tables.day_row(day)]))))
    assert row["longitude"] == "-74.006"


def test_ics_holds_no_control_character():
    pytest.importorskip("icalendar")
    from almarind.output import ics

    data = ics.calendar(hostile_events(), almarind.NEW_DELHI, (), "almarind")
    assert not re.search(b"[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]", data)
    assert all(line.endswith(b"\r") for line in data.split(b"\n")[:-1])
    import icalendar

    summaries = [str(c["summary"]) for c in icalendar.Calendar.from_ical(data).walk("VEVENT")]
    assert "one\ntwo" in summaries and "bell" in summaries and "[31mred" in summaries


@pytest.mark.parametrize(
    "text, shown",
    [
        ("\x1b]0;title\x07", "\\x1b]0;title\\x07"),
        ("a\x00b", "a\\x00b"),
        ("Pune\udcff", "Pune\\udcff"),
        ("पुणे", "पुणे"),
    ],
)
def test_a_terminal_line_shows_control_characters_as_escapes(text, shown):
    assert printable(text) == shown
