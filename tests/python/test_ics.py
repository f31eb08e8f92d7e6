"""Calendar files as a calendar application reads them back (parsed with icalendar)."""

import datetime as dt
import subprocess
import sys

import pytest

import almarind
from almarind.observance.events import Event, Parana
from almarind.output import ics

icalendar = pytest.importorskip("icalendar")


def sample_events(place, year=2027):
    """A festival and an ekadashi with its parana, as observances() gives them."""
    day = almarind.day(dt.date(year, 1, 14), place)
    tz = place.zone
    parana = Parana(
        dt.date(year, 1, 15),
        dt.datetime(year, 1, 15, 6, 41, tzinfo=tz),
        dt.datetime(year, 1, 15, 10, 5, tzinfo=tz),
        "from sunrise to a third of the day",
        0.0,
        0.0,
    )
    return [
        Event(
            "ekadashi_shukla_pausha",
            "Pausha Putrada Ekadashi",
            "पौष पुत्रदा एकादशी",
            "ekadashi",
            dt.date(year, 1, 14),
            place,
            "smartha",
            ("all_india",),
            "The fast of Pausha's bright half.",
            "Pausha Shukla Ekadashi",
            "Ekadashi prevails at sunrise.",
            limb=day.tithi,
            smartha_date=dt.date(year, 1, 14),
            vaishnava_date=dt.date(year, 1, 14),
            parana=parana,
        ),
        Event(
            "makar_sankranti",
            "Makar Sankranti",
            "मकर संक्रान्ति",
            "sankranti",
            dt.date(year, 1, 15),
            place,
            "both",
            ("all_india",),
            "The Sun enters Makara.",
            "Makara sankranti",
            "The Sun's ingress falls before sunset.",
            moment=dt.datetime(year, 1, 15, 3, 10, tzinfo=tz),
        ),
        Event(
            "vasant_panchami",
            "Vasant Panchami",
            "वसन्त पञ्चमी",
            "festival",
            dt.date(year, 2, 11),
            place,
            "both",
            ("north_india", "bengal"),
            "Sarasvati's day.",
            "Magha Shukla Panchami",
            "Panchami prevails at sunrise.",
            alternate_date=dt.date(year, 2, 10),
            alternate_reason="the tithi touches the earlier day's forenoon",
        ),
    ]


def parse(data):
    return icalendar.Calendar.from_ical(data)


def vevents(cal):
    return [c for c in cal.walk("VEVENT")]


def test_observances_are_all_day_events_with_stable_uids():
    events = sample_events(almarind.CHENNAI)
    data = ics.calendar(events, almarind.CHENNAI)
    assert data == ics.calendar(list(reversed(events)), almarind.CHENNAI)  # same bytes, any order
    assert b"DTSTART;VALUE=DATE:20270114" in data and b"\r\n" in data
    items = [i for i in vevents(parse(data)) if "parana" not in i["categories"].cats]
    assert [str(i["summary"]) for i in items] == [e.name for e in events]
    for item, event in zip(items, events):
        start, end = item.decoded("dtstart"), item.decoded("dtend")
        assert type(start) is dt.date and start == event.date and end - start == dt.timedelta(days=1)
        assert str(item["uid"]).startswith(f"{event.id}-{event.date:%Y%m%d}-")
        assert item.decoded("dtstamp").tzinfo is not None  # required, and derived, not the clock
    # Another place gives other UIDs (both imported side by side); the same place the same ones.
    houston = ics.calendar(sample_events(almarind.HOUSTON), almarind.HOUSTON)
    uids = {str(i["uid"]) for i in items}
    assert uids.isdisjoint(str(i["uid"]) for i in vevents(parse(houston)))
    assert len(uids) == len(items)
    # Without a timed event (a parana, a tithi, an eclipse) no VTIMEZONE is needed.
    assert not parse(ics.calendar(events[1:], almarind.CHENNAI)).walk("VTIMEZONE")


def test_ekadashi_description_has_the_parana_window_and_alternate_dates_are_named():
    items = vevents(parse(ics.calendar(sample_events(almarind.CHENNAI), almarind.CHENNAI)))
    ekadashi = str(items[0]["description"])
    assert "parana" in ekadashi and "2027-01-15" in ekadashi and "06:41" in ekadashi
    assert "10:05" in ekadashi and "Asia/Kolkata" in ekadashi
    tithi = sample_events(almarind.CHENNAI)[0].limb
    assert f"from {tithi.start:%a %d %b %Y %H:%M} to {tithi.end:%a %d %b %Y %H:%M}" in ekadashi
    sankranti = next(i for i in items if "sankranti" in i["categories"].cats)
    assert "The ingress at Fri 15 Jan 2027 03:10 (Asia/Kolkata)" in str(sankranti["description"])
    assert "2027-02-10" in str(items[2]["description"])


def test_tithis_are_timed_events_in_the_zone_without_gaps_or_repeats():
    place = almarind.HOUSTON  # daylight saving begins on 14 March 2027
    days = [almarind.day(dt.date(2027, 3, 1) + dt.timedelta(i), place) for i in range(31)]
    tithis = [t for d in days for t in d.tithis]
    data = ics.calendar([], place, tithis)
    cal = parse(data)
    assert [str(z["tzid"]) for z in cal.walk("VTIMEZONE")] == ["America/Chicago"]
    items = vevents(cal)
    starts = [i.decoded("dtstart") for i in items]
    ends = [i.decoded("dtend") for i in items]
    assert all(
        s.tzinfo is not None and str(i["dtstart"].params["TZID"]) == "America/Chicago" for s, i in zip(starts, items)
    )
    assert starts == sorted(starts) and len({str(i["uid"]) for i in items}) == len(items)
    # Consecutive tithis share their boundary instant: no gap, no overlap in the calendar. (A tithi
    # that begins and ends between two sunrises may be missing until days() gives every span.)
    numbers = [int(str(i["summary"]).rsplit(" ", 1)[1].rstrip(")")) for i in items]
    pairs = [(e, s) for e, s, a, b in zip(ends, starts[1:], numbers, numbers[1:]) if b == a % 30 + 1]
    assert len(pairs) >= len(items) - 2 and all(e == s for e, s in pairs)
    assert {s.utcoffset() for s in starts} == {dt.timedelta(hours=-6), dt.timedelta(hours=-5)}


def test_a_second_export_from_the_terminal_is_byte_identical(tmp_path):
    args = [sys.executable, "-m", "almarind", "month", "2027-01", "--place", "Chennai", "--format", "ics", "--tithis"]
    first = subprocess.run(args + ["-o", str(tmp_path / "a.ics")], capture_output=True, timeout=120)
    second = subprocess.run(args, capture_output=True, timeout=120)
    assert first.returncode == 0 and second.returncode == 0, first.stderr + second.stderr
    assert (tmp_path / "a.ics").read_bytes() == second.stdout
    cal = parse(second.stdout)
    assert cal.walk("VTIMEZONE") and len(vevents(cal)) >= 29


@pytest.mark.parametrize("lead, trigger", [("12h", "-PT12H"), ("1d12h", "-P1DT12H"), ("30m", "-PT30M")])
def test_two_years_of_ekadashis_with_parana_and_reminders_for_a_calendar_app(tmp_path, lead, trigger):
    """A family in Houston imports 2026 and 2027: each fast as an all-day event, its parana as a
    timed event in America/Chicago (daylight saving on both sides), each with its reminder."""
    path = tmp_path / "f.ics"
    done = subprocess.run(
        [
            sys.executable,
            "-m",
            "almarind",
            "ekadashis",
            "--from",
            "2026",
            "--to",
            "2027",
            "--place",
            "Houston",
            "--format",
            "ics",
            "--remind",
            lead,
            "-o",
            str(path),
        ],
        capture_output=True,
        text=True,
        timeout=120,
    )
    assert done.returncode == 0, done.stderr
    data = path.read_bytes()
    cal = parse(data)
    assert [str(z["tzid"]) for z in cal.walk("VTIMEZONE")] == ["America/Chicago"]
    houston = almarind.Place.find("Houston")
    expected = [e for y in (2026, 2027) for e in almarind.observances(y, houston, kinds="ekadashi")]
    items = vevents(cal)
    fasts = [i for i in items if "ekadashi" in i["categories"].cats]
    paranas = [i for i in items if "parana" in i["categories"].cats]
    assert [(i.decoded("dtstart"), str(i["summary"])) for i in fasts] == [(e.date, e.title) for e in expected]
    assert len(paranas) == len(expected) and all(e.parana is not None for e in expected)
    for item, e in zip(paranas, expected):
        start, end = item.decoded("dtstart"), item.decoded("dtend")
        assert str(item["dtstart"].params["TZID"]) == "America/Chicago" == str(item["dtend"].params["TZID"])
        second = dt.timedelta(seconds=1)
        assert abs(start - e.parana.start) <= second and abs(end - e.parana.end) <= second
        assert str(item["summary"]) == f"Parana: {e.title}"
    assert {i.decoded("dtstart").utcoffset() for i in paranas} == {dt.timedelta(hours=-6), dt.timedelta(hours=-5)}
    for item in fasts + paranas:
        (alarm,) = item.walk("VALARM")
        assert str(alarm["action"]) == "DISPLAY" and alarm["trigger"].to_ical().decode() == trigger
    # The fixing tithi's span in each fast's description; the two Aja fasts of September 2026.
    for item, e in zip(fasts, expected):
        assert (
            f"{e.limb.name} (tithi {e.limb.number}) from {e.limb.start:%a %d %b %Y %H:%M} to "
            f"{e.limb.end:%a %d %b %Y %H:%M}" in str(item["description"])
        )
    aja = [str(i["summary"]) for i in fasts if i.decoded("dtstart") in (dt.date(2026, 9, 6), dt.date(2026, 9, 7))]
    assert aja == ["Aja Ekadashi (Smartha)", "Aja Ekadashi (Vaishnava)"]
    # The year command with --only gives the same events.
    same = subprocess.run(
        [
            sys.executable,
            "-m",
            "almarind",
            "year",
            "--from",
            "2026",
            "--to",
            "2027",
            "--only",
            "ekadashi",
            "--place",
            "Houston",
            "--format",
            "ics",
            "--remind",
            lead,
        ],
        capture_output=True,
        timeout=120,
    )
    assert same.returncode == 0 and [c.to_ical() for c in vevents(parse(same.stdout))] == [c.to_ical() for c in items]


def test_a_negative_reminder_is_refused():
    with pytest.raises(ValueError, match="remind"):
        ics.calendar([], almarind.CHENNAI, remind=-dt.timedelta(hours=1))
