"""Day windows and the choghadiya periods."""

import pytest

import almarind._core as core
from conftest import NEW_DELHI, NEW_YORK, REYKJAVIK, SECOND, SYDNEY, conforms

SUNRISE = 2460310.75
HOUR = 1.0 / 24.0
CYCLE = ["Udveg", "Char", "Labh", "Amrit", "Kaal", "Shubh", "Rog"]
GOOD = {"Amrit", "Shubh", "Labh", "Char"}


def eighth_of(window, sunrise, hours):
    """Which eighth of the daytime a window occupies, checking that it is exactly one eighth."""
    s = hours / 8 * HOUR
    k = round((window["start_jd"] - sunrise) / s)
    assert window["start_jd"] == pytest.approx(sunrise + k * s, abs=1e-9)
    assert window["end_jd"] == pytest.approx(sunrise + (k + 1) * s, abs=1e-9)
    return k


def test_sunday_with_a_twelve_hour_day():
    w = core.py_compute_muhurat(0, SUNRISE, 12.0)
    assert list(w) == ["rahu_kalam", "yama_gandam", "gulika_kalam", "abhijit_muhurat"]
    names = ["Rahu Kalam", "Yama Gandam", "Gulika Kalam", "Abhijit Muhurat"]
    for window, name in zip(w.values(), names):
        conforms(window, "TimeWindow")
        assert window["name"] == name
        assert window["is_auspicious"] is (name == "Abhijit Muhurat")
    starts = {key: (v["start_jd"] - SUNRISE) * 24 for key, v in w.items()}
    assert starts["rahu_kalam"] == pytest.approx(10.5)
    assert starts["yama_gandam"] == pytest.approx(6.0)
    assert starts["gulika_kalam"] == pytest.approx(9.0)
    assert starts["abhijit_muhurat"] == pytest.approx(5.6)
    abhijit = w["abhijit_muhurat"]
    assert (abhijit["end_jd"] - abhijit["start_jd"]) * 1440 == pytest.approx(48.0)


def test_rahu_and_gulika_follow_the_weekday():
    # The familiar order: Rahu Kalam in the 2nd eighth on Monday, 3rd Saturday, 4th Friday,
    # 5th Wednesday, 6th Thursday, 7th Tuesday, 8th Sunday; Gulika steps back one eighth a day.
    rahu = {1: 1, 6: 2, 5: 3, 3: 4, 4: 5, 2: 6, 0: 7}
    for weekday in range(7):
        w = core.py_compute_muhurat(weekday, SUNRISE, 10.4)
        assert eighth_of(w["rahu_kalam"], SUNRISE, 10.4) == rahu[weekday]
        assert eighth_of(w["gulika_kalam"], SUNRISE, 10.4) == 6 - weekday
        assert 0 <= eighth_of(w["yama_gandam"], SUNRISE, 10.4) <= 7


@pytest.mark.parametrize(
    "fn, args",
    [
        (core.py_compute_muhurat, (SUNRISE, 10.4)),
        (core.day_windows, (SUNRISE, 10.4)),
        (core.py_compute_choghadiya, (SUNRISE, SUNRISE + 0.45, 10.8)),
        (core.choghadiya, (SUNRISE, SUNRISE + 0.45, 10.8)),
    ],
    ids=lambda v: getattr(v, "__name__", ""),
)
@pytest.mark.parametrize("weekday", [7, 9, 2**32 - 1])
def test_a_weekday_beyond_saturday_is_refused(fn, args, weekday):
    refused = f"^weekday must be between 0 \\(Sunday\\) and 6 \\(Saturday\\), got {weekday}$"
    with pytest.raises(ValueError, match=refused):
        fn(weekday, *args)


@pytest.mark.parametrize("weekday,eighth", [(5, 1), (6, 0)], ids=["friday", "saturday"])
def test_yama_gandam_meets_gulika_at_the_end_of_the_week(weekday, eighth):
    w = core.py_compute_muhurat(weekday, SUNRISE, 11.0)
    assert eighth_of(w["yama_gandam"], SUNRISE, 11.0) == eighth
    assert w["yama_gandam"]["start_jd"] == w["gulika_kalam"]["start_jd"]
    assert w["yama_gandam"]["end_jd"] == w["gulika_kalam"]["end_jd"]


def test_choghadiya_of_a_thirteen_hour_day():
    sunset = SUNRISE + 13 * HOUR
    periods = core.py_compute_choghadiya(0, SUNRISE, sunset, 13.0)
    assert len(periods) == 16
    for p in periods:
        conforms(p, "TimeWindow")
    day, night = periods[:8], periods[8:]
    assert [p["name"] for p in day] == ["Udveg", "Char", "Labh", "Amrit", "Kaal", "Shubh", "Rog", "Udveg"]
    assert [p["name"] for p in night] == ["Shubh", "Rog", "Udveg", "Char", "Labh", "Amrit", "Kaal", "Shubh"]
    assert day[0]["start_jd"] == SUNRISE and night[0]["start_jd"] == sunset
    for p in day:
        assert (p["end_jd"] - p["start_jd"]) * 1440 == pytest.approx(97.5)
    for p in night:
        assert (p["end_jd"] - p["start_jd"]) * 1440 == pytest.approx(82.5)
    assert night[-1]["end_jd"] == pytest.approx(SUNRISE + 1.0)


@pytest.mark.parametrize("weekday", range(7))
def test_choghadiya_walks_the_cycle(weekday):
    periods = core.py_compute_choghadiya(weekday, SUNRISE, SUNRISE + 0.45, 10.8)
    for half in (periods[:8], periods[8:]):
        names = [p["name"] for p in half]
        first = CYCLE.index(names[0])
        assert names == [CYCLE[(first + i) % 7] for i in range(8)]
        for a, b in zip(half, half[1:]):
            assert b["start_jd"] == a["end_jd"]
    assert periods[0]["name"] == ["Udveg", "Amrit", "Rog", "Labh", "Shubh", "Char", "Kaal"][weekday % 7]
    assert all(p["is_auspicious"] is (p["name"] in GOOD) for p in periods)


@pytest.mark.parametrize("place", [NEW_DELHI, REYKJAVIK, SYDNEY, NEW_YORK])
def test_windows_of_a_real_day_lie_in_its_daylight(place):
    lat, lng, alt, offset = place
    sun = core.py_compute_sun_data(2024, 5, 15, lat, lng, alt, offset)
    rise, sets, hours = sun["sunrise_jd"], sun["sunset_jd"], sun["day_duration_hours"]
    day = core.py_compute_choghadiya(3, rise, sets, hours)[:8]
    # The eight day periods partition the daylight (the length is rounded to 4 decimals of an hour).
    assert day[0]["start_jd"] == rise
    assert day[-1]["end_jd"] == pytest.approx(sets, abs=SECOND)
    for window in core.py_compute_muhurat(3, rise, hours).values():
        assert rise <= window["start_jd"] < window["end_jd"] <= sets + SECOND


# ---- the published tables ----------------------------------------------------------------------

# One-based eighth of the daytime of Yama Gandam, Sunday..Saturday, as printed almanacs give it.
PUBLISHED_YAMA_GANDAM = [5, 4, 3, 2, 1, 7, 6]
# The published night choghadiya, Sunday..Saturday.
PUBLISHED_NIGHTS = [
    ["Shubh", "Amrit", "Char", "Rog", "Kaal", "Labh", "Udveg", "Shubh"],
    ["Char", "Rog", "Kaal", "Labh", "Udveg", "Shubh", "Amrit", "Char"],
    ["Kaal", "Labh", "Udveg", "Shubh", "Amrit", "Char", "Rog", "Kaal"],
    ["Udveg", "Shubh", "Amrit", "Char", "Rog", "Kaal", "Labh", "Udveg"],
    ["Amrit", "Char", "Rog", "Kaal", "Labh", "Udveg", "Shubh", "Amrit"],
    ["Rog", "Kaal", "Labh", "Udveg", "Shubh", "Amrit", "Char", "Rog"],
    ["Labh", "Udveg", "Shubh", "Amrit", "Char", "Rog", "Kaal", "Labh"],
]


@pytest.mark.parametrize("weekday", range(7))
def test_published_day_windows(weekday):
    w = core.day_windows(weekday, SUNRISE, 10.4)
    classic = core.py_compute_muhurat(weekday, SUNRISE, 10.4)
    assert list(w) == list(classic)
    assert eighth_of(w["yama_gandam"], SUNRISE, 10.4) + 1 == PUBLISHED_YAMA_GANDAM[weekday % 7]
    assert w["yama_gandam"]["name"] == "Yama Gandam" and w["yama_gandam"]["is_auspicious"] is False
    # Never on Rahu Kalam or Gulika Kalam; the other three windows are the almanac's own, bit for bit.
    assert w["yama_gandam"]["start_jd"] not in (w["rahu_kalam"]["start_jd"], w["gulika_kalam"]["start_jd"])
    for key in ("rahu_kalam", "gulika_kalam", "abhijit_muhurat"):
        assert w[key] == classic[key]


@pytest.mark.parametrize("weekday", range(7))
def test_published_choghadiya(weekday):
    sunset = SUNRISE + 0.45
    periods = core.choghadiya(weekday, SUNRISE, sunset, 10.8)
    classic = core.py_compute_choghadiya(weekday, SUNRISE, sunset, 10.8)
    assert periods[:8] == classic[:8]
    night = periods[8:]
    assert [p["name"] for p in night] == PUBLISHED_NIGHTS[weekday % 7]
    assert all(p["is_auspicious"] is (p["name"] in GOOD) for p in night)
    # Same times as the almanac's own night; only the names differ.
    assert [(p["start_jd"], p["end_jd"]) for p in night] == [(p["start_jd"], p["end_jd"]) for p in classic[8:]]


@pytest.mark.parametrize(
    "fn,args,field",
    [
        (core.day_windows, ("1", SUNRISE, 12.0), "weekday"),
        (core.day_windows, (1, SUNRISE, None), "day_duration_hours"),
        (core.choghadiya, (1.5, SUNRISE, SUNRISE + 0.5, 12.0), "weekday"),
        (core.choghadiya, (1, SUNRISE, "x", 12.0), "sunset_jd"),
    ],
)
def test_published_tables_name_the_bad_argument(fn, args, field):
    with pytest.raises(TypeError, match=f"'{field}'"):
        fn(*args)


def test_published_tables_take_keywords():
    assert core.day_windows(weekday=2, sunrise_jd=SUNRISE, day_duration_hours=11.0) == core.day_windows(
        2, SUNRISE, 11.0
    )
    assert core.choghadiya(
        weekday=2, sunrise_jd=SUNRISE, sunset_jd=SUNRISE + 0.4, day_duration_hours=11.0
    ) == core.choghadiya(2, SUNRISE, SUNRISE + 0.4, 11.0)
