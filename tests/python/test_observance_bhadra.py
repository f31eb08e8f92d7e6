"""The two-day choices that measure a kaala: the two rites kept out of Bhadra (the rakhi and the
Holika fire) and Akshaya Tritiya by the share of the forenoon its Tritiya pervades, each checked
against the day's own limbs."""

import datetime as dt

import pytest

from almarind import NEW_DELHI, Place, day, observances
from test_observance_rules import EDISON, SYDNEY
from test_observances import the

# ---- the two rites kept out of Bhadra -------------------------------------------------------------

LONDON = Place(51.5074, -0.1278, 11.0, "Europe/London", "London")


def _bhadra_frame(e, place):
    """The first day (Purnima begins after its sunrise), the second day, Bhadra's end and how long
    the Purnima lasts after the second sunrise, as shares of that day's daytime, from the limbs."""
    purnima = e.limb
    first = day(purnima.start.date(), place)
    assert first.sun.sunrise < purnima.start
    second = day(first.date + dt.timedelta(days=1), place)
    third = day(second.date + dt.timedelta(days=1), place)
    (vishti,) = {k for d in (first, second) for k in d.karanas if k.name == "Vishti" and k.start < purnima.end}
    daytime = second.sun.sunset - second.sun.sunrise
    lasts = (purnima.end - second.sun.sunrise) / daytime
    pratipada = next(t for t in second.tithis + third.tithis if t.number == 16)
    grows = pratipada.end - third.sun.sunrise > purnima.end - second.sun.sunrise
    return first, second, vishti, lasts, grows


@pytest.mark.parametrize(
    "place,year,kept",
    [
        # Bhadra to 20:51 on 11 August; Purnima over 77 minutes after the 12th's sunrise.
        (NEW_DELHI, 2022, "first"),
        (NEW_DELHI, 2023, "first"),
        (NEW_DELHI, 2029, "first"),
        (EDISON, 2019, "first"),
        (LONDON, 2027, "first"),
        # Bhadra over the aparahna of 8 August; Purnima to 13:24 on the 9th.
        (NEW_DELHI, 2025, "second"),
        (NEW_DELHI, 2026, "second"),
    ],
)
def test_the_rakhi_after_bhadra_when_the_second_days_purnima_is_short(place, year, kept):
    """Where Bhadra keeps the Purnima out of both aparahnas, the rakhi is tied on the second day
    when the Purnima lasts three muhurtas (a fifth of the daytime) after its sunrise, else on the
    first day once Bhadra is over, in its pradosha or night."""
    (e,) = observances(year, place, ids="raksha_bandhan")
    first, second, vishti, lasts, _ = _bhadra_frame(e, place)
    assert (lasts < 3 / 15) == (kept == "first") and lasts > 0
    if kept == "first":
        assert e.date == first.date
        # Bhadra past the first aparahna, over before the second sunrise: tied after it, that evening
        assert first.sun.sunrise + first.sun.day_length * 4 / 5 < vishti.end < second.sun.sunrise
        assert "less than three muhurtas" in e.reasoning
    else:
        assert e.date == second.date


@pytest.mark.parametrize(
    "place,year,kept",
    [
        # Bhadra over the pradosha of 6 March; Purnima to 18:10 on the 7th, Pratipada to 19:43 on the 8th.
        (NEW_DELHI, 2023, "second"),
        (NEW_DELHI, 2016, "second"),
        (SYDNEY, 2025, "second"),
        # Purnima long enough on 3 March 2026, but the Pratipada ends earlier after its sunrise.
        (NEW_DELHI, 2026, "first"),
        # Purnima to 16:13 on 22 March 2027, less than three and a half yamas.
        (NEW_DELHI, 2027, "first"),
        (NEW_DELHI, 2025, "first"),
    ],
)
def test_holika_on_the_second_day_when_its_purnima_lasts_and_pratipada_grows(place, year, kept):
    """Where Bhadra covers the first pradosha and the Purnima ends before the second's, the fire
    is lit on the second day (in its pradosha, in the Pratipada) when the Purnima lasts three and a
    half yamas (7/8 of the daytime) after its sunrise and the Pratipada grows; else on the first
    day after Bhadra ends. Holi stays after it."""
    events = observances(year, place, ids=["holika_dahan", "holi"])
    e, holi = the(events, "holika_dahan"), the(events, "holi")
    first, second, vishti, lasts, grows = _bhadra_frame(e, place)
    assert vishti.end > first.sun.sunset + dt.timedelta(hours=2) and e.limb.end < second.sun.sunset
    assert (lasts >= 7 / 8 and grows) == (kept == "second")
    assert e.date == (second if kept == "second" else first).date
    assert 1 <= (holi.date - e.date).days <= 2


@pytest.mark.parametrize("year", [1993, 2017, 2021, 2023, 2024])
@pytest.mark.parametrize("place", [NEW_DELHI, LONDON], ids=lambda p: p.name)
def test_akshaya_tritiya_on_the_forenoon_it_pervades_more(year, place):
    """The day whose forenoon (the first half of the daytime) the Tritiya covers the larger share
    of, the earlier on a tie; a day it does not touch is never chosen."""
    (e,) = observances(year, place, ids="akshaya_tritiya")
    tritiya = e.limb

    def share(date):
        d = day(date, place)
        noon = d.sun.sunrise + d.sun.day_length / 2
        held = min(tritiya.end, noon) - max(tritiya.start, d.sun.sunrise)
        return max(held / (noon - d.sun.sunrise), 0.0)

    first = tritiya.start.date()
    shares = [share(first), share(first + dt.timedelta(days=1))]
    kept = first + dt.timedelta(days=0 if shares[0] >= shares[1] else 1)
    assert e.date == kept and max(shares) > 0
