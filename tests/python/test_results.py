"""Typed results and the day at a place: local clock times through daylight saving, JSON, text."""

import dataclasses
import datetime as dt
import json
import math
import zoneinfo

import pytest

import almarind
import almarind._core as core
from almarind import HOUSTON, LONDON, NEW_DELHI, Day, Limb, Place, Sun, Window
from almarind.place.zones import midnight_offset

KIRITIMATI = Place(1.8721, -157.4278, 0.0, "Pacific/Kiritimati", "Kiritimati")
HONOLULU = Place(21.3069, -157.8583, 0.0, "Pacific/Honolulu", "Honolulu")
LONGYEARBYEN = Place(78.2232, 15.6267, 0.0, "Arctic/Longyearbyen", "Longyearbyen")


def engine_day(date, place):
    """py_compute_almarind with the offset at local midnight and the almanac's weekday."""
    return core.py_compute_almarind(
        date.year,
        date.month,
        date.day,
        place.latitude,
        place.longitude,
        place.altitude,
        midnight_offset(date, place),
        (date.weekday() + 1) % 7,
    )


@pytest.mark.parametrize(
    "place,date,offset_hours",
    [
        (HOUSTON, dt.date(2025, 3, 8), -6),
        (HOUSTON, dt.date(2025, 3, 9), -5),  # clocks forward
        (HOUSTON, dt.date(2025, 11, 1), -5),
        (HOUSTON, dt.date(2025, 11, 2), -6),  # clocks back
        (HOUSTON, dt.date(2025, 6, 6), -5),
        (HOUSTON, dt.date(2025, 12, 20), -6),
        (LONDON, dt.date(2025, 3, 30), 1),
        (LONDON, dt.date(2025, 10, 26), 0),
        (LONDON, dt.date(2025, 7, 1), 1),
        (LONDON, dt.date(2026, 1, 15), 0),
        (KIRITIMATI, dt.date(2025, 8, 27), 14),
        (HONOLULU, dt.date(2025, 8, 27), -10),
        (NEW_DELHI, dt.date(1850, 4, 1), 5.5),
        (HOUSTON, dt.date(2300, 7, 4), -5),  # far from today
    ],
)
def test_sunrise_and_limbs_are_true_local_clock_times(place, date, offset_hours):
    day = almarind.day(date, place)
    raw = engine_day(date, place)
    zone = zoneinfo.ZoneInfo(place.timezone)
    # The day's sunrise is the engine's own, within 0.01 s of the library's that the engine's
    # py_compute_almarind keeps; each limb is searched from it, within a second of the engine's.
    assert abs(day.sun.sunrise_jd - raw["sun"]["sunrise_jd"]) < 0.01 / 86400
    assert abs(day.tithi.end_jd - raw["tithi"]["end_jd"]) < 1 / 86400
    assert abs(day.nakshatra.start_jd - raw["nakshatra"]["start_jd"]) < 1 / 86400
    assert day.sun.sunrise.date() == date and day.sun.sunset.date() == date  # dates never shift
    if date.year < 2200 and date.year > 1900:
        assert day.sun.sunrise.utcoffset() == dt.timedelta(hours=offset_hours)
    for moment, jd in [
        (day.sun.sunrise, day.sun.sunrise_jd),
        (day.tithi.end, day.tithi.end_jd),
        (day.nakshatra.start, day.nakshatra.start_jd),
    ]:
        utc = dt.datetime(*core.py_jd_to_datetime(jd)[:6], tzinfo=dt.timezone.utc)
        assert moment.tzinfo is zone
        assert moment.replace(microsecond=0) == utc.astimezone(zone).replace(microsecond=0)


def test_houston_sunrise_is_read_in_daylight_time_in_summer():
    summer = almarind.day(dt.date(2025, 6, 6), HOUSTON).sun.sunrise
    winter = almarind.day(dt.date(2025, 12, 20), HOUSTON).sun.sunrise
    assert (summer.hour, summer.utcoffset()) == (6, dt.timedelta(hours=-5))
    assert (winter.hour, winter.utcoffset()) == (7, dt.timedelta(hours=-6))


def test_a_limb_ending_in_the_repeated_hour_shows_the_offset_of_that_instant():
    base = {"number": 11, "name": "Shukla Ekadashi", "paksha": "Shukla", "start_jd": 2460980.5}
    first = Limb.from_raw("tithi", {**base, "end_jd": core.py_datetime_to_jd(2025, 11, 2, 6, 30, 0.0)}, HOUSTON)
    second = Limb.from_raw("tithi", {**base, "end_jd": core.py_datetime_to_jd(2025, 11, 2, 7, 30, 0.0)}, HOUSTON)
    assert first.end.isoformat(timespec="minutes") == "2025-11-02T01:30-05:00"
    assert second.end.isoformat(timespec="minutes") == "2025-11-02T01:30-06:00"
    assert json.loads(json.dumps(second.to_dict()))["end"].endswith("-06:00")


def test_across_the_date_line_the_same_morning_has_two_dates():
    # Kiritimati (+14) and Honolulu (-10) lie on nearly the same meridian, a calendar day apart.
    east = almarind.day(dt.date(2025, 8, 27), KIRITIMATI)
    west = almarind.day(dt.date(2025, 8, 26), HONOLULU)
    assert abs(east.sun.sunrise - west.sun.sunrise) < dt.timedelta(hours=1)
    assert (east.weekday_name, west.weekday_name) == ("Wednesday", "Tuesday")
    assert east.tithi.number == west.tithi.number


def test_the_weekday_is_computed_from_the_date():
    thursday = dt.date(2025, 8, 28)
    day = almarind.day(thursday, NEW_DELHI)
    assert (day.weekday, day.weekday_name, day.vara) == (4, "Thursday", "Guruvara")
    sunrise, sunset = day.sun.sunrise_jd, day.sun.sunset_jd
    hours = (sunset - sunrise) * 24.0  # the published tables on the unrounded length
    rahu = core.day_windows(4, sunrise, hours)["rahu_kalam"]
    assert (day.rahu_kalam.start_jd, day.rahu_kalam.end_jd) == (rahu["start_jd"], rahu["end_jd"])
    wrong = core.day_windows(thursday.weekday(), sunrise, hours)
    assert wrong["rahu_kalam"]["start_jd"] != rahu["start_jd"]


def test_windows_and_choghadiya_follow_the_day():
    day = almarind.day(dt.date(2025, 6, 1), HOUSTON)
    assert [w.kind for w in day.windows] == ["rahu_kalam", "yama_gandam", "gulika_kalam", "abhijit_muhurat"]
    assert day.abhijit_muhurta.auspicious and not day.rahu_kalam.auspicious
    periods = day.choghadiya
    assert [(c.period, c.number) for c in periods] == [(p, i) for p in ("day", "night") for i in range(1, 9)]
    assert periods[0].start == day.sun.sunrise and periods[8].start == day.sun.sunset
    assert all(a.end == b.start for a, b in zip(periods[:7], periods[1:8]))
    assert {c.name: c.quality for c in periods}["Char"] == "neutral"
    assert all(c.auspicious == (c.quality != "bad") for c in periods)


_DAY_WINDOW_KEYS = ["kind", "name", "start", "end", "auspicious", "start_jd", "end_jd"]


@pytest.mark.parametrize(
    "pick, kind, keys",
    [
        (lambda d: d.rahu_kalam, "rahu_kalam", _DAY_WINDOW_KEYS),
        (lambda d: d.abhijit_muhurta, "abhijit_muhurat", _DAY_WINDOW_KEYS),
        (
            lambda d: d.choghadiya[9],
            "choghadiya",
            ["name", "quality", "period", "number", "start", "end", "auspicious", "start_jd", "end_jd"],
        ),
        (lambda d: d.extras.muhurtas.brahma_muhurta, "brahma_muhurta", _DAY_WINDOW_KEYS + ["nakshatra"]),
        (lambda d: d.extras.muhurtas.durmuhurtam[0], "durmuhurtam", _DAY_WINDOW_KEYS + ["nakshatra"]),
        (lambda d: d.extras.muhurtas.varjyam[0], "varjyam", _DAY_WINDOW_KEYS + ["nakshatra"]),
        (lambda d: d.extras.muhurtas.amrit_kalam[0], "amrit_kalam", _DAY_WINDOW_KEYS + ["nakshatra"]),
        (lambda d: d.extras.muhurtas.pradosha, "pradosha", _DAY_WINDOW_KEYS + ["nakshatra"]),
        (
            lambda d: d.extras.horas[13],
            "hora",
            ["number", "lord", "period", "start", "end", "start_jd", "end_jd"],
        ),
        (
            lambda d: almarind.eclipses(2025, NEW_DELHI)[2].sutak,
            "sutak",
            _DAY_WINDOW_KEYS + ["nakshatra"],
        ),
    ],
    ids=lambda v: v if isinstance(v, str) else None,
)
def test_every_window_is_one_type_writing_its_kinds_own_keys(pick, kind, keys):
    """Day windows, choghadiya, the further periods, horas and the sutak are each a Window; each
    kind writes the keys its JSON, CSV and ICS readers have always read, natively and by the
    package's rule alike, and its name is the engine's."""
    from almarind.results import _base

    w = pick(almarind.day(dt.date(2025, 9, 7), NEW_DELHI, extras=True))
    assert type(w) is Window and w.kind == kind
    native = w.to_dict()
    assert list(native) == keys
    with pytest.MonkeyPatch.context() as m:
        m.setattr(_base, "_NATIVE_RECORDS", frozenset())
        assert w.to_dict() == native
    assert native["start"] < native["end"] and w.name
    if kind in ("varjyam", "amrit_kalam"):
        assert w.nakshatra and native["name"] in ("Varjyam", "Amrita Kalam")
    if kind == "hora":
        assert w.name == w.lord and w.period == "night" and w.number == 14


@pytest.mark.parametrize(
    "module, name",
    [
        ("almarind", "Choghadiya"),
        ("almarind.results", "Choghadiya"),
        ("almarind.results.extras", "Period"),
        ("almarind.results.extras", "Hora"),
    ],
)
def test_the_former_window_types_are_deprecated_names_of_window(module, name):
    import importlib

    with pytest.warns(DeprecationWarning, match=f"{module}.{name} is almarind.Window"):
        assert getattr(importlib.import_module(module), name) is Window


def test_muhurta_is_spelt_one_way_and_abhijit_muhurat_is_deprecated():
    day = almarind.day(dt.date(2025, 9, 7), NEW_DELHI)
    with pytest.warns(DeprecationWarning, match="use Day.abhijit_muhurta"):
        assert day.abhijit_muhurat == day.abhijit_muhurta == day.window("abhijit_muhurat")
    assert day.abhijit_muhurta.name == "Abhijit Muhurat"  # the printed name, as the almanac prints it


def test_spans_are_in_time_order_and_the_first_holds_sunrise():
    for offset in range(0, 30, 3):
        day = almarind.day(dt.date(2025, 1, 1) + dt.timedelta(days=offset), HOUSTON)
        for kind, spans in [
            ("tithi", day.tithis),
            ("nakshatra", day.nakshatras),
            ("yoga", day.yogas),
            ("karana", day.karanas),
        ]:
            assert spans[0] == getattr(day, kind)
            assert spans[0].start < day.sun.sunrise < spans[0].end
            # One crossing seen from both sides: found to the search's second either time.
            assert all(b.start - a.end > -dt.timedelta(seconds=2) for a, b in zip(spans, spans[1:]))
            assert all(a.number != b.number for a, b in zip(spans, spans[1:]))
            assert all(s.kind == kind for s in spans)


@pytest.mark.parametrize("date", [dt.date(2025, 6, 21), dt.date(2025, 12, 21)])
def test_a_polar_day_or_night_gives_valid_json_without_nan(date):
    day = almarind.day(date, LONGYEARBYEN)
    assert day.sun == Sun(None, None, None, None, None)
    assert day.windows == () and day.choghadiya == () and day.rahu_kalam is None
    data = day.to_dict()
    text = json.dumps(data, allow_nan=False)
    assert json.loads(text)["sun"] == {
        "sunrise": None,
        "sunset": None,
        "day_length": None,
        "sunrise_jd": None,
        "sunset_jd": None,
    }
    assert data["date"] == date.isoformat() and data["place"]["timezone"] == "Arctic/Longyearbyen"
    assert "sunrise -" in str(day) and "Longyearbyen" in str(day)


def test_to_dict_is_iso_8601_that_reads_back():
    day = almarind.day(dt.date(2025, 8, 27), NEW_DELHI)
    data = json.loads(json.dumps(day.to_dict(), allow_nan=False))
    assert list(data) == [f.name for f in dataclasses.fields(Day)]
    assert dt.datetime.fromisoformat(data["sun"]["sunrise"]) == day.sun.sunrise
    assert dt.datetime.fromisoformat(data["karanas"][0]["end"]) == day.karanas[0].end
    length = day.sun.day_length
    assert data["sun"]["day_length"].startswith(f"PT12H{length.seconds % 3600 // 60}M")
    assert data["tithi"]["paksha"] == "Shukla" and data["nakshatra"]["pada"] in (1, 2, 3, 4)
    assert len(data["choghadiya"]) == 16 and data["windows"][0]["name"] == "Rahu Kalam"


def test_str_is_readable():
    text = str(almarind.day(dt.date(2025, 8, 27), NEW_DELHI))
    lines = text.splitlines()
    assert lines[0] == "Wednesday 27 August 2025, New Delhi (Asia/Kolkata)"
    assert lines[1].startswith("  sunrise 06:00, sunset 18:44, day 12 h 4")
    assert any(line.startswith("  tithi Shukla Chaturthi (4) until 15:44") for line in lines)
    assert any(line.startswith("  Rahu Kalam 12:2") for line in lines)
    assert "nan" not in text.lower() and "jd" not in text


def test_a_sunrise_without_a_sunset():
    sun = Sun.from_raw({"sunrise_jd": 2460754.802246174, "sunset_jd": 0.0, "day_duration_hours": math.nan}, "UTC")
    assert sun.sunrise is not None and (sun.sunset, sun.day_length, sun.sunset_jd) == (None, None, None)
    assert json.dumps(sun.to_dict(), allow_nan=False)


def test_results_are_frozen_values_with_slots():
    day = almarind.day(dt.date(2025, 8, 27), NEW_DELHI)
    for value in (day, day.sun, day.tithi, day.windows[0], day.choghadiya[0]):
        assert not hasattr(value, "__dict__")
        with pytest.raises(dataclasses.FrozenInstanceError):
            setattr(value, dataclasses.fields(value)[0].name, None)
    assert day == almarind.day(dt.date(2025, 8, 27), NEW_DELHI) and hash(day)


@pytest.mark.parametrize(
    "call,error,text",
    [
        (
            lambda: almarind.day(dt.datetime(2025, 8, 27, 6), NEW_DELHI),
            TypeError,
            "date: expected a datetime.date, got a datetime; pass a date",
        ),
        (lambda: almarind.day("2025-08-27", NEW_DELHI), TypeError, "date: expected a datetime.date, got str"),
        (
            lambda: almarind.day(dt.date(3500, 6, 1), NEW_DELHI),
            ValueError,
            "date: 3500-06-01 lies outside the dates the almanac computes, 0001-01-03 to 3000-12-31",
        ),
        (lambda: almarind.day(dt.date(1, 1, 1), NEW_DELHI), ValueError, "date: 0001-01-01 lies outside"),
        (lambda: almarind.day(dt.date(2025, 8, 27), (28.6, 77.2)), TypeError, "place: expected an almarind.Place"),
        (
            lambda: Day.from_raw(
                dt.date(2025, 8, 28),
                NEW_DELHI,
                core.py_compute_almarind(2025, 8, 28, 28.6139, 77.2090, 216.0, 19800, dt.date(2025, 8, 28).weekday()),
            ),
            ValueError,
            "almanac: computed for weekday 3, but 2025-08-28 is a Thursday (4)",
        ),
        (lambda: Limb.from_raw("vara", {}, "UTC"), ValueError, "kind: expected one of tithi, nakshatra"),
        (lambda: Window.from_raw("rahu", {}, "UTC"), ValueError, "kind: expected one of rahu_kalam"),
        (lambda: Window.all_from_raw([], "UTC"), ValueError, "raw: expected the 16 periods"),
        (lambda: Window.from_raw("hora", {}, "UTC"), ValueError, "kind: expected one of rahu_kalam"),
    ],
)
def test_bad_arguments(call, error, text):
    with pytest.raises(error) as info:
        call()
    assert str(info.value).startswith(text)
