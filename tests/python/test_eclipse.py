"""Eclipses of a year, their visibility at a place and the sutak."""

import datetime as dt

import pytest

import almarind._core as core
from conftest import NEW_DELHI, PLACES, conforms, local_text, read_table

MINUTE = 1.0 / 1440.0


def ut(jd):
    return dt.datetime(*core.py_jd_to_datetime(jd)[:6])


@pytest.fixture(scope="module")
def by_year():
    cache = {}

    def get(year, place):
        key = (year, place)
        if key not in cache:
            cache[key] = core.eclipses(year, *PLACES[place][:3])
        return cache[key]

    return get


def test_the_catalogue_eclipses_in_order_with_type_and_time(by_year):
    rows = read_table("eclipses.csv")
    worst = 0.0
    for year in (2025, 2026):
        got = by_year(year, "new_delhi")
        want = [r for r in rows if r["date"].startswith(str(year))]
        assert [(e["kind"], e["type"]) for e in got] == [(r["kind"], r["type"]) for r in want]
        for e, r in zip(got, want):
            published = dt.datetime.fromisoformat(f"{r['date']} {r['max_ut']}")
            err = abs((ut(e["max_jd"]) - published).total_seconds())
            worst = max(worst, err)
            assert e["begin_jd"] < e["max_jd"] < e["end_jd"]
    assert worst <= 180, f"largest error of greatest eclipse: {worst:.0f} s"


@pytest.mark.parametrize("row", read_table("eclipses.csv"), ids=lambda r: f"{r['kind']}-{r['date']}")
def test_visibility_at_places_on_both_sides_of_the_globe(by_year, row):
    year = int(row["date"][:4])
    for places, seen in ((row["visible_from"], True), (row["not_visible_from"], False)):
        for place in filter(None, places.split(";")):
            (e,) = [e for e in by_year(year, place) if ut(e["max_jd"]).date().isoformat() == row["date"]]
            assert e["visible"] is seen, place
            if not seen:
                assert e["at_place"] is None and e["sutak"] is None
                continue
            p = e["at_place"]
            conforms(p, "EclipseAtPlace")
            assert p["begin_jd"] <= p["visible_begin_jd"] < p["visible_end_jd"] <= p["end_jd"]
            lead = 0.5 if e["kind"] == "solar" else 0.375
            assert e["sutak"] == {
                "name": "Sutak",
                "is_auspicious": False,
                "start_jd": p["visible_begin_jd"] - lead,
                "end_jd": p["visible_end_jd"],
            }


def test_the_lunar_eclipse_of_september_2025_in_india_as_published(by_year):
    (e,) = [e for e in by_year(2025, "new_delhi") if e["kind"] == "lunar" and e["visible"]]
    got = {
        "visible_begin": e["at_place"]["visible_begin_jd"],
        "visible_end": e["at_place"]["visible_end_jd"],
        "sutak_start": e["sutak"]["start_jd"],
    }
    for row in read_table("eclipse-local.csv"):
        published = dt.datetime.fromisoformat(row["local"])
        shown = dt.datetime.fromisoformat(local_text(got[row["event"]], NEW_DELHI[3]))
        assert abs((shown - published).total_seconds()) <= 120, row["event"]
    assert e["at_place"]["max_visible"] is True


def test_keys_and_types():
    for e in core.eclipses(2025, *NEW_DELHI[:3]):
        conforms(e, "Eclipse")


@pytest.mark.parametrize(
    "args, message",
    [
        ((2025, 91.0, 0.0, 0.0), "lat must be a latitude between -90 and 90, got 91"),
        ((2025, float("nan"), 0.0, 0.0), "lat must be a latitude between -90 and 90, got nan"),
        ((2025, 0.0, 180.5, 0.0), "lng must be a longitude between -180 and 180, got 180.5"),
        ((2025, 0.0, 0.0, float("inf")), "alt must be between -500 and 10000, got inf"),
        ((12000, 0.0, 0.0, 0.0), "year must be between -9999 and 9999, got 12000"),
    ],
)
def test_invalid_arguments_raise_value_error_naming_them(args, message):
    with pytest.raises(ValueError) as e:
        core.eclipses(*args)
    assert str(e.value) == message


# Lunar eclipses that the Moon sets in, rises in, or both (UT, to the minute; the moonsets of
# London and Auckland as the almanacs of those cities print them, 06:20 and 06:34 NZST).
@pytest.mark.parametrize(
    "lat, lng, day, visible_begin, visible_end",
    [
        (51.5074, -0.1278, "2025-03-14", "05:09", "06:20"),  # London: the Moon sets eclipsed
        (-36.8485, 174.7633, "2025-09-07", "16:27", "18:34"),  # Auckland: the Moon sets eclipsed
        (69.65, 18.96, "1957-05-13", "21:00", "00:12"),  # Tromso: it rises and sets eclipsed
    ],
    ids=["london", "auckland", "tromso"],
)
def test_the_part_seen_runs_from_moonrise_or_begin_to_moonset_or_end(lat, lng, day, visible_begin, visible_end):
    (e,) = [
        e
        for e in core.eclipses(int(day[:4]), lat, lng, 0.0)
        if e["kind"] == "lunar" and ut(e["max_jd"]).date().isoformat() == day
    ]
    p = e["at_place"]
    assert e["visible"] and p is not None
    start = dt.datetime.fromisoformat(day)
    for got, want in ((p["visible_begin_jd"], visible_begin), (p["visible_end_jd"], visible_end)):
        hour, minute = map(int, want.split(":"))
        expected = start + dt.timedelta(days=hour < 12 and visible_begin > want, hours=hour, minutes=minute)
        assert abs((ut(got) - expected).total_seconds()) <= 60
    assert e["begin_jd"] <= p["visible_begin_jd"] < p["visible_end_jd"] <= e["end_jd"]
    assert (e["sutak"]["start_jd"], e["sutak"]["end_jd"]) == (p["visible_begin_jd"] - 0.375, p["visible_end_jd"])
