"""The day extras and eclipses through the typed API: published values at places east and west,
local clocks through daylight saving, strict JSON, checked inputs and the terminal's day page."""

import dataclasses
import datetime as dt
import json
import zoneinfo

import pytest

import almarind
import almarind._core as core
from almarind import CHENNAI, NEW_DELHI, NEW_YORK, Place
from almarind.__main__ import main
from almarind.place.zones import jd_to_datetime, midnight_offset, transitions_for_dates
from almarind.results.extras import Extras, extras_for_dates, extras_from_raw
from conftest import read_table

SAN_FRANCISCO = Place(37.7749, -122.4194, 0.0, "America/Los_Angeles", "San Francisco")
SYDNEY = Place(-33.8688, 151.2093, 0.0, "Australia/Sydney", "Sydney")
KOCHI = Place(9.9312, 76.2673, 0.0, "Asia/Kolkata", "Kochi")
KOLKATA = Place(22.5726, 88.3639, 9.0, "Asia/Kolkata", "Kolkata")
BHUBANESWAR = Place(20.2961, 85.8245, 45.0, "Asia/Kolkata", "Bhubaneswar")
LONGYEARBYEN = Place(78.2232, 15.6267, 0.0, "Arctic/Longyearbyen", "Longyearbyen")
SANTIAGO = Place(-33.4489, -70.6693, 570.0, "America/Santiago", "Santiago")  # its clocks skip midnight
PLACES = {
    "new_delhi": NEW_DELHI,
    "san_francisco": SAN_FRANCISCO,
    "sydney": SYDNEY,
    "chennai": CHENNAI,
    "kochi": KOCHI,
    "kolkata": KOLKATA,
    "bhubaneswar": BHUBANESWAR,
}


def extras(date, place):
    return almarind.day(date, place, extras=True).extras


def moments(value):
    """Every aware datetime inside a result, with the JD field it was made from where there is one."""
    if isinstance(value, (tuple, list)):
        for v in value:
            yield from moments(v)
    elif dataclasses.is_dataclass(value) and not isinstance(value, Place):
        for f in dataclasses.fields(value):
            v = getattr(value, f.name)
            if isinstance(v, dt.datetime):
                yield v, getattr(value, f"{f.name}_jd", None)
            else:
                yield from moments(v)


@pytest.mark.parametrize("row", read_table("samvat.csv"), ids=lambda r: r["date"])
@pytest.mark.parametrize("place", [NEW_DELHI, SAN_FRANCISCO], ids=["new_delhi", "san_francisco"])
def test_published_new_years_name_the_samvat_and_samvatsara(row, place):
    date = dt.date.fromisoformat(row["date"])
    s = extras(date, place).samvat
    assert (s.vikram, s.shaka, s.samvatsara) == (int(row["vikram_samvat"]), int(row["shaka_samvat"]), row["samvatsara"])
    assert s.samvatsara_number == core.py_jovian_cycle_index(date.year, 1987) + 1
    # The new moon that began the year: on the eve of the new year's day, or that day itself.
    assert 0 <= (date - s.new_year.date()).days <= 1
    before = extras(date - dt.timedelta(days=1 if place is NEW_DELHI else 2), place).samvat
    assert before.vikram == s.vikram - 1 and before.samvatsara_number % 60 == s.samvatsara_number - 1


@pytest.mark.parametrize(
    "row",
    read_table("solar-calendar.csv")
    + [
        # Meena sankranti 2021 six minutes before Chennai's sunset: Panguni begins that very day.
        {"calendar": "tamil", "place": "chennai", "date": "2021-03-14", "month": "Panguni", "day": "1", "year": ""},
    ],
    ids=lambda r: f"{r['calendar']}-{r['date']}",
)
def test_published_first_days_of_the_solar_months(row):
    date, place = dt.date.fromisoformat(row["date"]), PLACES[row["place"]]
    got = almarind.solar_date(date, place, calendar=row["calendar"])
    assert (got.calendar, got.date, got.month, got.day) == (row["calendar"], date, row["month"], 1)
    assert got.year == (int(row["year"]) if row["year"] else None)
    assert got.sankranti.date() in (date, date - dt.timedelta(days=1))
    assert getattr(extras(date, place), row["calendar"]) == got
    assert almarind.solar_date(date - dt.timedelta(days=1), place, row["calendar"]).day >= 29


def test_thai_1_of_2027_in_the_southern_hemisphere_and_far_west():
    # Makara sankranti on 14 January 2027 at about 20:10 IST: before sunset far west (Thai 1 on
    # the 14th by the clock there), after it in India and at Sydney.
    assert almarind.solar_date(dt.date(2027, 1, 15), SYDNEY).day == 1
    assert almarind.solar_date(dt.date(2027, 1, 14), SAN_FRANCISCO).day == 1
    assert almarind.solar_date(dt.date(2027, 1, 14), CHENNAI).month == "Margazhi"


def test_the_lunar_eclipse_of_september_2025_as_published_for_india():
    (e,) = [e for e in almarind.eclipses(2025, NEW_DELHI) if e.max.date() == dt.date(2025, 9, 7)]
    assert (e.kind, e.type, e.visible, e.max_visible) == ("lunar", "total", True, True)
    assert e.max.utcoffset() == dt.timedelta(0) and e.local_max.utcoffset() == dt.timedelta(hours=5, minutes=30)
    got = {"visible_begin": e.visible_begin, "visible_end": e.visible_end, "sutak_start": e.sutak.start}
    for row in read_table("eclipse-local.csv"):
        published = dt.datetime.fromisoformat(row["local"]).replace(tzinfo=NEW_DELHI.zone)
        assert abs(got[row["event"]] - published) <= dt.timedelta(minutes=2), row["event"]
    assert e.sutak.end == e.visible_end and not e.sutak.auspicious


@pytest.mark.parametrize("row", read_table("eclipses.csv"), ids=lambda r: f"{r['kind']}-{r['date']}")
def test_eclipses_seen_or_not_on_both_sides_of_the_globe(row):
    for names, seen in ((row["visible_from"], True), (row["not_visible_from"], False)):
        for name in filter(None, names.split(";")):
            place = PLACES[name]
            (e,) = [
                e for e in almarind.eclipses(int(row["date"][:4]), place) if e.max.date().isoformat() == row["date"]
            ]
            assert (e.kind, e.type, e.visible) == (row["kind"], row["type"], seen), name
            assert e.begin < e.max < e.end
            local = (e.local_begin, e.local_max, e.local_end, e.visible_begin, e.visible_end)
            if not seen:
                assert local == (None,) * 5 and e.sutak is None and not e.max_visible
                assert "not visible at" in str(e)
                continue
            # A contact while the body is below the horizon is not the place's: None.
            assert all(t is None or t.tzinfo is place.zone for t in local)
            assert e.visible_begin < e.visible_end and e.local_max is not None
            assert e.local_begin is None or e.local_begin <= e.visible_begin
            assert e.local_end is None or e.visible_end <= e.local_end
            lead = dt.timedelta(hours=12 if e.kind == "solar" else 9)
            assert e.sutak.start == e.visible_begin - lead


def test_a_date_without_moonrise():
    # At New Delhi the Moon rises late on 20 January 2025 and next just after midnight on the 22nd.
    moon = extras(dt.date(2025, 1, 21), NEW_DELHI).moon
    assert moon.moonrise is None and moon.moonrise_jd is None and moon.moonset is not None
    assert extras(dt.date(2025, 1, 20), NEW_DELHI).moon.moonrise.hour == 23
    assert extras(dt.date(2025, 1, 22), NEW_DELHI).moon.moonrise.hour == 0
    assert "moonrise -" in str(moon)


@pytest.mark.parametrize(
    "date, rise",
    [
        # The clocks go forward: the rising 24 h after midnight by standard time is the next date's.
        ("2026-03-08", None),
        ("2026-03-09", "00:41"),
        # The clocks go back: the rising in the date's 25th hour is found.
        ("2026-11-01", "23:13"),
        ("2026-11-02", None),
    ],
)
def test_moonrise_on_the_days_the_clocks_change(date, rise):
    moon = extras(dt.date.fromisoformat(date), NEW_YORK).moon
    assert (moon.moonrise and f"{moon.moonrise:%H:%M}") == rise
    if rise is not None:
        assert moon.moonrise.date() == dt.date.fromisoformat(date)


@pytest.mark.parametrize("date", [dt.date(2025, 7, 4), dt.date(2025, 12, 4)], ids=["summer", "winter"])
def test_every_instant_reads_the_zones_own_clock(date):
    e = extras(date, NEW_YORK)
    zone = zoneinfo.ZoneInfo("America/New_York")
    found = list(moments(e))
    assert len(found) > 40  # the moon, sun, years, solar dates, muhurtas and 24 horas
    for moment, jd in found:
        utc = moment.astimezone(dt.timezone.utc)
        assert moment.replace(tzinfo=None) == utc.astimezone(zone).replace(tzinfo=None)
        assert moment.utcoffset() == zone.utcoffset(moment.replace(tzinfo=None))
        if jd is not None:
            assert moment == jd_to_datetime(jd)
    hours = e.horas
    assert len(hours) == 24 and hours[0].start == almarind.day(date, NEW_YORK).sun.sunrise
    assert all(abs(a.end - b.start) < dt.timedelta(milliseconds=1) for a, b in zip(hours, hours[1:]))
    assert [h.period for h in hours] == ["day"] * 12 + ["night"] * 12


def test_the_typed_extras_are_the_engines_records():
    date, place = dt.date(2025, 9, 7), SYDNEY
    e = extras(date, place)
    args = (
        date.year,
        date.month,
        date.day,
        place.latitude,
        place.longitude,
        place.altitude,
        midnight_offset(date, place.zone),
    )
    moon, sun, periods = core.moon_day(*args), core.sun_sign(*args), core.day_periods(*args)
    assert (e.moon.moonrise_jd, e.moon.moonset_jd, e.moon.rasi_until_jd) == (
        moon["moonrise_jd"],
        moon["moonset_jd"],
        moon["rasi"]["end_jd"],
    )
    assert (e.sun.rasi, e.sun.ayana, e.sun.ritu) == (sun["rasi"]["name"], sun["ayana"], sun["ritu"])
    assert [h.lord for h in e.horas] == [h["lord"] for h in periods["hora"]]
    assert [(p.start_jd, p.nakshatra) for p in e.muhurtas.varjyam] == [
        (w["start_jd"], w["nakshatra_name"]) for w in periods["varjyam"]
    ]
    assert e.muhurtas.brahma_muhurta.end_jd == periods["brahma_muhurta"]["end_jd"]


def test_a_range_of_engine_records_gives_the_same_typed_days():
    # The helper a whole-range days() calls: one day_extras call for a month at a zone of one offset.
    place, start = CHENNAI, dt.date(2025, 4, 1)
    raw = core.day_extras(2025, 4, 1, 2025, 4, 30, place.latitude, place.longitude, place.altitude, 19800)
    for i, r in enumerate(raw):
        d = start + dt.timedelta(days=i)
        assert extras_from_raw(d, place, r) == extras(d, place)


RANGES_OVER_CHANGES = [
    (NEW_YORK, "2026-03-05", "2026-03-11"),
    (NEW_YORK, "2026-10-29", "2026-11-04"),
    (SANTIAGO, "2025-04-03", "2025-04-08"),
    (SANTIAGO, "2025-09-04", "2025-09-09"),
    (LONGYEARBYEN, "2025-10-24", "2025-10-28"),
    (NEW_DELHI, "2025-01-01", "2025-02-15"),
]


@pytest.mark.parametrize("place, start, end", RANGES_OVER_CHANGES, ids=lambda v: v.name if isinstance(v, Place) else v)
def test_the_days_extras_are_each_dates_own_through_the_clock_changes(place, start, end):
    # days() computes the extras with the days in one native call; each date's equal the ones
    # reckoned with the offset of its own midnight, as day_extras gives them.
    start, end = dt.date.fromisoformat(start), dt.date.fromisoformat(end)
    typed, own = [d.extras for d in almarind.days(start, end, place, extras=True)], extras_for_dates(start, end, place)
    assert typed == own
    # The same texts too: each instant on the zone's own clock (the horas are typed natively).
    assert [e.to_dict() for e in typed] == [e.to_dict() for e in own]
    table = transitions_for_dates(start, end, place.zone)
    args = (
        start.year,
        start.month,
        start.day,
        end.year,
        end.month,
        end.day,
        place.latitude,
        place.longitude,
        place.altitude,
        table,
    )
    both = core.days(*args, extras=True)
    # (repr: a polar day's NaN day length is not equal to itself)
    assert repr([{k: v for k, v in d.items() if k != "extras"} for d in both]) == repr(core.days(*args))
    for d in (start, end):
        raw = both[(d - start).days]["extras"]
        assert repr([raw]) == repr(
            core.day_extras(
                d.year,
                d.month,
                d.day,
                d.year,
                d.month,
                d.day,
                place.latitude,
                place.longitude,
                place.altitude,
                midnight_offset(d, place.zone),
            )
        )


@pytest.mark.parametrize("place", [NEW_DELHI, SYDNEY], ids=["new_delhi", "sydney"])
def test_varjyam_and_amrit_kalam_are_counted_in_the_days_own_nakshatra_spans(place):
    # Each window begins a whole number of ghatikas (sixtieths of the span) into one of the
    # nakshatra spans that the day lists from sunrise to the next sunrise, and lasts four.
    for d in almarind.days(dt.date(2025, 5, 1), dt.date(2025, 5, 20), place, extras=True):
        spans = {s.number: s for s in d.nakshatras}
        m = d.extras.muhurtas
        assert m.varjyam or m.amrit_kalam
        for w in (*m.varjyam, *m.amrit_kalam):
            span = spans[next(n for n, s in spans.items() if s.name == w.nakshatra)]
            ghati = (span.end_jd - span.start_jd) / 60.0
            offset = (w.start_jd - span.start_jd) / ghati
            assert abs(offset - round(offset)) < 1e-6 and 10 <= round(offset) <= 56, (d.date, w)
            assert (w.end_jd - w.start_jd) / ghati == pytest.approx(4.0, abs=1e-6)


def test_not_asked_is_none_and_a_polar_day_is_strict_json():
    assert almarind.day(dt.date(2025, 6, 21), NEW_DELHI).extras is None
    assert almarind.day(dt.date(2025, 6, 21), NEW_DELHI).to_dict()["extras"] is None
    for date in (dt.date(2025, 6, 21), dt.date(2025, 12, 21)):
        day = almarind.day(date, LONGYEARBYEN, extras=True)
        assert isinstance(day.extras, Extras) and day.extras.horas == ()
        m = day.extras.muhurtas
        assert m.brahma_muhurta is None and m.pradosha is None and m.durmuhurtam == ()
        data = json.loads(json.dumps(day.to_dict(), allow_nan=False))
        assert data["extras"]["muhurtas"]["brahma_muhurta"] is None
        assert data["extras"]["sun"]["ayana"] in ("Uttarayana", "Dakshinayana")
    data = json.loads(json.dumps(almarind.day(dt.date(2025, 9, 7), NEW_DELHI, extras=True).to_dict(), allow_nan=False))
    assert dt.datetime.fromisoformat(data["extras"]["moon"]["moonrise"]).utcoffset() == dt.timedelta(hours=5.5)
    assert data["extras"]["tamil"] == {
        "calendar": "tamil",
        "date": "2025-09-07",
        "month": "Avani",
        "month_number": 5,
        "day": 22,
        "year": None,
        "sankranti": data["extras"]["tamil"]["sankranti"],
        "sankranti_jd": data["extras"]["tamil"]["sankranti_jd"],
        "samvatsara": "Vishvavasu",
    }
    eclipses = [e.to_dict() for e in almarind.eclipses(2025, NEW_DELHI)]
    assert json.loads(json.dumps(eclipses, allow_nan=False))[0]["sutak"] is None


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda: almarind.day(dt.date(2025, 1, 1), NEW_DELHI, extras="yes"), TypeError, "^extras: "),
        (
            lambda: almarind.solar_date(dt.date(2025, 1, 1), CHENNAI, "Tamil"),
            ValueError,
            r"^calendar: expected one of tamil, malayalam, bengali, odia, got 'Tamil'$",
        ),
        (lambda: almarind.solar_date(dt.date(2025, 1, 1), CHENNAI, None), TypeError, "^calendar: "),
        (lambda: almarind.solar_date(dt.datetime(2025, 1, 1), CHENNAI), TypeError, "^date: "),
        (lambda: almarind.solar_date(dt.date(2025, 1, 1), (13.1, 80.3)), TypeError, "^place: "),
        (lambda: almarind.eclipses("2025", NEW_DELHI), TypeError, "^year: "),
        (lambda: almarind.eclipses(True, NEW_DELHI), TypeError, "^year: "),
        (lambda: almarind.eclipses(3001, NEW_DELHI), ValueError, r"^year: must lie within 2\.\.3000"),
        (lambda: almarind.eclipses(2025, "New Delhi"), TypeError, "^place: "),
    ],
)
def test_bad_inputs_name_the_field(call, error, message):
    with pytest.raises(error, match=message):
        call()


def run(capsys, *args):
    assert main(list(args)) == 0
    return capsys.readouterr().out


def test_the_terminal_day_page_and_its_json(capsys):
    out = run(capsys, "day", "2025-01-21")
    e = extras(dt.date(2025, 1, 21), NEW_DELHI)
    lines = {line.split(None, 1)[0]: line for line in out.splitlines() if line.strip()}
    assert "none on this date" in lines["Moonrise"] and f"{e.moon.moonset:%H:%M}" in lines["Moonset"]
    assert f"in {e.moon.rasi} until" in lines["Moon"]
    assert f"in {e.sun.rasi}" in lines["Sun"] and "Uttarayana, Shishira ritu" in lines["Sun"]
    assert "Vikram 2081, Shaka 1946; samvatsara Krodhi" in lines["Samvat"]
    assert f"Tamil Thai {e.tamil.day}; Malayalam Makaram" in out
    assert f"{e.muhurtas.brahma_muhurta.start:%H:%M} - " in lines["Brahma"]
    shown = {line.split()[0] for line in out.split("More muhurtas")[1].split("\n\n")[0].splitlines() if line.strip()}
    assert shown == {"Brahma", "Durmuhurtam", "Varjyam", "Amrita", "Pradosha"} - (
        set() if e.muhurtas.amrit_kalam else {"Amrita"}
    )
    data = json.loads(run(capsys, "day", "2025-01-21", "--format", "json"))
    assert data["extras"] == json.loads(json.dumps(e.to_dict()))


def test_an_instant_the_extras_cannot_show_has_no_julian_day_either():
    # On the first date the almanac computes, the new moon that began its samvat year and the
    # ingress that began its Tamil month lie before the year 1, which a datetime cannot hold.
    e = almarind.day(dt.date(1, 1, 3), NEW_DELHI, extras=True).extras
    assert e is not None
    assert (e.samvat.new_year, e.samvat.new_year_jd) == (None, None)
    assert (e.tamil.sankranti, e.tamil.sankranti_jd) == (None, None)
    polar = almarind.day(dt.date(2025, 6, 21), LONGYEARBYEN, extras=True).extras
    assert polar is not None
    moon, sun = polar.moon, polar.sun
    for moment, jd in (
        (moon.moonrise, moon.moonrise_jd),
        (moon.moonset, moon.moonset_jd),
        (moon.rasi_until, moon.rasi_until_jd),
        (sun.rasi_until, sun.rasi_until_jd),
    ):
        assert (moment is None) == (jd is None)
