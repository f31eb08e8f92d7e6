"""The day of a sankranti's punya kaala: an ingress by daylight keeps its day, one at night goes
to the day the texts name, checked against the day's own sunrise and sunset."""

import datetime as dt

import pytest

from almarind import NEW_DELHI, day
from test_observance_rules import EDISON, SYDNEY
from test_observances import the, year_at

# ---- the day of a sankranti's punya kaala ---------------------------------------------------------

SANKRANTI_IDS = (
    "makar_sankranti kumbha_sankranti meena_sankranti mesha_sankranti vrishabha_sankranti mithuna_sankranti "
    "karka_sankranti simha_sankranti kanya_sankranti tula_sankranti vrischika_sankranti dhanu_sankranti"
).split()


@pytest.mark.parametrize(
    "id_,year,kept,words",
    [
        # Makara at 20:49 on 14 January 2023, after New Delhi's sunset: the next day, as the
        # almanacs kept it (the engine's civil day of the ingress said the 14th).
        ("makar_sankranti", 2023, dt.date(2023, 1, 15), "Makara sankranti at night is on the next day"),
        ("makar_sankranti", 2024, dt.date(2024, 1, 15), "Makara sankranti at night is on the next day"),  # 02:45
        ("makar_sankranti", 2025, dt.date(2025, 1, 14), "falls in the daytime"),  # 08:55
        # Karka at 05:10 on 17 July 2023, before sunrise: the day before.
        ("karka_sankranti", 2023, dt.date(2023, 7, 16), "Karka sankranti at night is on the day before"),
        # Dhanu at 00:05 on 16 December 2036, before the middle of the night (00:16): the day before.
        ("dhanu_sankranti", 2036, dt.date(2036, 12, 15), "in its first half"),
        ("mesha_sankranti", 2025, dt.date(2025, 4, 14), "in its second half"),  # 03:21
    ],
)
def test_the_punya_kaala_of_a_sankranti_at_night(id_, year, kept, words):
    e = the(year_at(year, NEW_DELHI), id_)
    assert (e.date, words in e.reasoning) == (kept, True)


def punya_kaala_holds(e, place):
    """The ingress (e.moment) lies in the daytime of the day kept, or in a night beside it on the
    side the rule gives: Makara the night before the day, Karka the night after, the others the
    second half of the night before or the first half of the night after."""
    before, today, after = (day(e.date + dt.timedelta(days=k), place).sun for k in (-1, 0, 1))
    t = e.moment
    if today.sunrise <= t < today.sunset:
        return True
    night_before = before.sunset <= t < today.sunrise
    night_after = today.sunset <= t < after.sunrise
    if e.id == "makar_sankranti":
        return night_before
    if e.id == "karka_sankranti":
        return night_after
    middle_before = before.sunset + (today.sunrise - before.sunset) / 2
    middle_after = today.sunset + (after.sunrise - today.sunset) / 2
    return (night_before and t > middle_before) or (night_after and t <= middle_after)


@pytest.mark.parametrize("year", [1919, 1992, 2019, 2036, 2077])
@pytest.mark.parametrize("place", [NEW_DELHI, EDISON, SYDNEY], ids=lambda p: p.name)
def test_every_sankranti_is_kept_on_the_day_of_its_punya_kaala(year, place):
    events = year_at(year, place)
    for id_ in SANKRANTI_IDS:
        for e in (e for e in events if e.id == id_):
            assert punya_kaala_holds(e, place), (id_, e.date, e.reasoning)
    # Bhogi and Lohri the eve, Kanuma the morrow of the day of Makara's punya kaala; in India that
    # day is Thai 1, since the Tamil month opens the next day for an ingress after sunset
    makara = the(events, "makar_sankranti").date
    assert the(events, "kanuma").date - makara == makara - the(events, "lohri").date == dt.timedelta(days=1)
    if place == NEW_DELHI:
        assert the(events, "pongal").date == makara
