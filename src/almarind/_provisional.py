"""``day(date, place)`` on the module's single-day functions, until a native entry point takes a
zone's civil-time table and gives every span between two sunrises. Swap this module out then."""

from __future__ import annotations

import dataclasses
import datetime as _dt
import math
from almarind import _core
from almarind._dates import almanac_weekday, require_almanac_date
from almarind.extras import day_extras, _require_ayanamsa
from almarind.place import Place
from almarind.results import LIMB_KINDS, Day, Limb
from almarind.zones import midnight_offset


def _almanac(day: _dt.date, place: Place) -> _core.FiveLimbs:
    offset = midnight_offset(day, place.zone)
    return _core.py_compute_almarind(day.year, day.month, day.day, place.latitude,
                                     place.longitude, place.altitude, offset, almanac_weekday(day))


def day(date: _dt.date, place: Place, extras: bool = False, *, ayanamsa: str = "lahiri") -> Day:
    """The almanac of the civil ``date`` at ``place``, with times in the place's zone.

    The engine reckons the date with the UTC offset in force at its local midnight (daylight
    saving is right on every date; the times shown are the instants' true local clock times).

    Provisional: each limb's spans are the span at sunrise and, where it differs, the span at the
    next date's sunrise. A limb that both begins and ends between the two sunrises (a kshaya tithi,
    the middle one of three karanas) is missing until the native entry point for whole days lands.

    ``extras=True`` adds ``Day.extras``: moonrise and moonset, the Sun's and Moon's rasis, ayana,
    ritu, the samvat years, the Tamil, Malayalam and Bengali dates, the further muhurtas and the
    horas (see ``almarind.extras``); nothing of them is computed otherwise.

    ``ayanamsa`` (one of ``almarind.extras.AYANAMSAS``, Lahiri by default) is the sidereal zero
    point of the extras. The five limbs come from the almanac's own functions and stay Lahiri in
    this version: nakshatra and yoga do not follow another choice.
    """
    date = require_almanac_date(date, "date")
    if not isinstance(place, Place):
        raise TypeError(f"place: expected an almarind.Place, got {type(place).__name__}")
    if not isinstance(extras, bool):
        raise TypeError(f"extras: expected True or False, got {type(extras).__name__}")
    ayanamsa = _require_ayanamsa(ayanamsa)
    raw = _almanac(date, place)
    sun = raw["sun"]
    muhurat = choghadiya = None
    hours = sun["day_duration_hours"]
    if sun["sunrise_jd"] != 0.0 and sun["sunset_jd"] != 0.0 and math.isfinite(hours):
        weekday = almanac_weekday(date)
        muhurat = _core.py_compute_muhurat(weekday, sun["sunrise_jd"], hours)
        choghadiya = _core.py_compute_choghadiya(weekday, sun["sunrise_jd"], sun["sunset_jd"], hours)
    spans: dict[str, list[Limb]] = {k: [Limb.from_raw(k, raw[k], place.zone)] for k in LIMB_KINDS}
    following = _almanac(date + _dt.timedelta(days=1), place)
    for kind in LIMB_KINDS:
        later = Limb.from_raw(kind, following[kind], place.zone)
        if not spans[kind][0].same_span(later):
            spans[kind].append(later)
    result = Day.from_raw(date, place, raw, muhurat, choghadiya, spans)
    if extras:
        result = dataclasses.replace(result, extras=day_extras(date, place, ayanamsa))
    return result
