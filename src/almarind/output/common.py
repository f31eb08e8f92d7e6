"""Helpers shared by the writers."""

from __future__ import annotations

import dataclasses
import datetime as _dt
import hashlib

from almarind import _core
from almarind.place import Place
from almarind.results import Choghadiya, Day, Limb, Window

MONTHS = ("January", "February", "March", "April", "May", "June", "July", "August", "September",
          "October", "November", "December")


def published_tables(day: Day) -> Day:
    """The day with its windows and choghadiya from the published day tables (``day_windows``,
    ``choghadiya``: the night choghadiya walk the day's order), where it has a sunrise and sunset."""
    sun = day.sun
    if sun.sunrise_jd is None or sun.sunset_jd is None or sun.day_length is None:
        return day
    hours = (sun.sunset_jd - sun.sunrise_jd) * 24.0
    zone = day.place.zone
    windows = Window.all_from_raw(_core.day_windows(day.weekday, sun.sunrise_jd, hours), zone)
    periods = Choghadiya.all_from_raw(
        _core.choghadiya(day.weekday, sun.sunrise_jd, sun.sunset_jd, hours), zone)
    return dataclasses.replace(day, windows=windows, choghadiya=periods)


def spans(day: Day) -> dict[str, tuple[Limb, ...]]:
    """Each limb kind's spans of the day, by kind."""
    return {"tithi": day.tithis, "nakshatra": day.nakshatras, "yoga": day.yogas,
            "karana": day.karanas}


def clock(moment: _dt.datetime | None, day: _dt.date | None = None) -> str:
    """HH:MM in the moment's zone, with the date before it where it is not ``day``."""
    if moment is None:
        return "-"
    text = f"{moment.hour:02d}:{moment.minute:02d}"
    if day is not None and moment.date() != day:
        text = f"{moment.day:02d} {MONTHS[moment.month - 1][:3]} {text}"
    return text


def place_key(place: Place) -> str:
    """A short stable key of a place: its coordinates, altitude and zone."""
    text = f"{place.latitude:.4f},{place.longitude:.4f},{place.altitude:g},{place.timezone}"
    return hashlib.sha1(text.encode()).hexdigest()[:10]
