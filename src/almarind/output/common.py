"""Helpers shared by the writers."""

from __future__ import annotations

import datetime as _dt
import hashlib
import re
from typing import TYPE_CHECKING, Iterable, Sequence

from almarind._dates import almanac_weekday
from almarind.place import Place
from almarind.results import Day, Limb, Sun

if TYPE_CHECKING:
    from almarind.observance.events import Event
    from almarind.results.eclipses import Eclipse


def spans(day: Day) -> dict[str, tuple[Limb, ...]]:
    """Each limb kind's spans of the day, by kind."""
    return {"tithi": day.tithis, "nakshatra": day.nakshatras, "yoga": day.yogas, "karana": day.karanas}


def clock(moment: _dt.datetime | None, day: _dt.date | None = None, lang: str = "en") -> str:
    """HH:MM in the moment's zone, with the date before it where it is not ``day`` (its month
    in ``lang``)."""
    if moment is None:
        return "-"
    text = f"{moment.hour:02d}:{moment.minute:02d}"
    if day is not None and moment.date() != day:
        text = f"{short_date(moment.date(), lang)} {text}"
    return text


def short_date(date: _dt.date, lang: str = "en") -> str:
    """'08 Sep', its month abbreviated in ``lang``."""
    from almarind.names import month_name

    return f"{date.day:02d} {month_name(date.month, lang, short=True)}"


def weekday_date(date: _dt.date, lang: str = "en", year: bool = False) -> str:
    """'Sun 03' (with ``year``, 'Sun 03 Jan 2027'), in ``lang``."""
    from almarind.names import weekday_name

    text = f"{weekday_name(almanac_weekday(date), lang, short=True)} {date.day:02d}"
    return f"{text} {short_date(date, lang)[3:]} {date.year}" if year else text


def event_title(event: Event, lang: str = "en") -> str:
    """An observance's ``title`` (its name, with its tradition where the two keep different
    dates) with the tradition's label in ``lang``."""
    if lang == "en" or event.title == event.name:
        return event.title
    from almarind.names import label

    return f"{event.name} ({label(event.tradition.capitalize(), lang)})"


def place_key(place: Place) -> str:
    """A short stable key of a place: its coordinates, altitude and zone."""
    text = f"{place.latitude:.4f},{place.longitude:.4f},{place.altitude:g},{place.timezone}"
    return hashlib.sha1(text.encode()).hexdigest()[:10]


def eclipse_span(eclipse: Eclipse) -> tuple[_dt.datetime, _dt.datetime]:
    """What an almanac shows of an eclipse at the place, in its zone: from the sutak (or the
    visible begin) to the visible end; the greatest phase alone where it is not seen there."""
    if not eclipse.visible or eclipse.visible_begin is None or eclipse.visible_end is None:
        moment = eclipse.max.astimezone(eclipse.place.zone)
        return moment, moment
    start = eclipse.sutak.start if eclipse.sutak is not None else eclipse.visible_begin
    return start, eclipse.visible_end


def eclipses_on(eclipses: Iterable[Eclipse], date: _dt.date) -> list[Eclipse]:
    """The eclipses whose span at their place (``eclipse_span``) touches the local ``date``."""
    return [e for e in eclipses if eclipse_span(e)[0].date() <= date <= eclipse_span(e)[1].date()]


def eclipse_text(eclipse: Eclipse, day: _dt.date | None = None) -> str:
    """'total lunar eclipse, visible 21:57 - 08 Sep 01:26, greatest 23:41, sutak from 12:57' or
    '... greatest 21 Sep 01:12; not visible here'."""
    head = f"{eclipse.type} {eclipse.kind} eclipse"
    if not eclipse.visible:
        return f"{head}, greatest {clock(eclipse.max.astimezone(eclipse.place.zone), day)}; not visible here"
    text = f"{head}, visible {clock(eclipse.visible_begin, day)} - {clock(eclipse.visible_end, day)}"
    if eclipse.local_max is not None and eclipse.max_visible:
        text += f", greatest {clock(eclipse.local_max, day)}"
    if eclipse.sutak is not None:
        text += f", sutak from {clock(eclipse.sutak.start, day)}"
    return text


def joined(values: Sequence[str]) -> str:
    """Several values of one flat column, joined with ' | '."""
    return " | ".join(values)


def with_skipped_dates(days: Sequence[Day]) -> Iterable[tuple[Day, list[_dt.date]]]:
    """Each day of a run of consecutive dates (as ``almarind.days`` gives them), with the dates
    before it that the list leaves out because they never existed at the place."""
    previous: _dt.date | None = None
    for day in days:
        gap = (
            [] if previous is None else [previous + _dt.timedelta(days=n) for n in range(1, (day.date - previous).days)]
        )
        yield day, gap
        previous = day.date


def shown_sun(day: Day, rising: str = "centre") -> Sun:
    """The sunrise and sunset a page shows: the almanac's own (the centre of the disc without
    refraction), or with ``rising="visible"`` the visible ones of the day's extras (the upper limb
    with standard refraction, as civil tables print them)."""
    if rising == "visible" and day.extras is not None:
        return day.extras.visible_sun
    return day.sun


# C0 controls (tab, line feed and carriage return among them), DEL and the C1 controls.
CONTROL = re.compile("[\x00-\x1f\x7f-\x9f]")


def printable(text: str) -> str:
    """``text`` with each control character (an escape sequence's ESC among them) and each lone
    surrogate shown as a Python escape (``\\x1b``), for a line on a terminal."""
    return CONTROL.sub(lambda m: repr(m.group())[1:-1], text.encode("utf-8", "backslashreplace").decode("utf-8"))
