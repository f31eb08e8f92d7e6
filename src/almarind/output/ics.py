"""RFC 5545 calendars (``icalendar``, the ``export`` extra): observances as all-day events on their
local date with the limb that fixes them in the description, the parana of each ekadashi as a timed
event in the place's zone, tithis as timed events, and the eclipses seen at the place as timed
events over their visible part, the contacts and the sutak in the description. A reminder
(``remind``, a VALARM that long before the start) goes on the observances, the paranas and the
eclipses, not on the tithis.

The same input gives the same bytes: UIDs come from the observance id (or the tithi's number and
start), the place and the date, so that a calendar application updates on re-import instead of
duplicating; DTSTAMP is derived from the event's own date, not from the clock.
"""

from __future__ import annotations

import dataclasses
import datetime as _dt
import re
from types import ModuleType
from typing import TYPE_CHECKING, Iterable, Sequence

from almarind.names import label
from almarind.observance.events import Event, Parana
from almarind.output.common import clock, event_title, place_key
from almarind.place import Place
from almarind.results import Limb
from almarind.results.eclipses import Eclipse

if TYPE_CHECKING:
    import icalendar

_UTC = _dt.timezone.utc


_ICS_CONTROL = re.compile(b"[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]")


def _icalendar() -> ModuleType:
    try:
        import icalendar
    except ModuleNotFoundError:
        raise ModuleNotFoundError(
            "calendar files need the icalendar package: pip install 'almarind[export]'", name="icalendar"
        ) from None
    return icalendar


def _second(moment: _dt.datetime) -> _dt.datetime:
    """To the nearest second (iCalendar has no fractions), so that one tithi's end is the next one's
    start."""
    return (moment + _dt.timedelta(microseconds=500_000)).replace(microsecond=0)


def _moment(moment: _dt.datetime) -> str:
    return f"{moment:%a %d %b %Y %H:%M}"


def _description(event: Event) -> str:
    lines = [event.description, f"Rule: {event.textual_rule}", event.reasoning]
    if event.limb is not None:
        limb = event.limb
        lines.insert(
            1,
            f"{limb.name} ({limb.kind} {limb.number}) from {_moment(limb.start)} to "
            f"{_moment(limb.end)} ({event.place.timezone})",
        )
    elif event.moment is not None:
        lines.insert(1, f"The ingress at {_moment(event.moment)} ({event.place.timezone})")
    if event.parana is not None:
        p = event.parana
        lines.insert(
            1,
            f"Break the fast (parana) on {p.date.isoformat()} between {clock(p.start)} "
            f"and {clock(p.end)} ({event.place.timezone}): {p.rule}",
        )
    if event.alternate_date is not None:
        lines.append(
            f"Some almanacs keep {event.alternate_date.isoformat()}"
            + (f": {event.alternate_reason}" if event.alternate_reason else "")
        )
    return "\n".join(line for line in lines if line)


def _eclipse_description(e: Eclipse) -> str:
    def when(moment: _dt.datetime | None) -> str:
        return "below the horizon" if moment is None else moment.isoformat(" ", "minutes")

    lines = [
        f"{e.type.capitalize()} {e.kind} eclipse; greatest {e.max:%Y-%m-%d %H:%M} UTC"
        + ("" if e.max_visible else " (not seen here)"),
        f"Contacts here: begin {when(e.local_begin)}, greatest {when(e.local_max)}, "
        f"end {when(e.local_end)} ({e.place.timezone})",
    ]
    if e.sutak is not None:
        lines.append(f"Sutak from {e.sutak.start.isoformat(' ', 'minutes')} to {e.sutak.end.isoformat(' ', 'minutes')}")
    return "\n".join(lines)


def _parana_description(event: Event, parana: Parana) -> str:
    return (
        f"Break the {event.title} fast of {event.date:%a %d %b %Y} between {clock(parana.start)} "
        f"and {clock(parana.end)} ({event.place.timezone}): {parana.rule}"
    )


def calendar(
    events: Iterable[Event],
    place: Place,
    tithis: Sequence[Limb] = (),
    name: str = "almarind",
    eclipses: Sequence[Eclipse] = (),
    remind: _dt.timedelta | None = None,
    lang: str = "en",
) -> bytes:
    """The observances (and, if given, the tithi spans and the eclipses; those not visible at
    ``place`` are left out) at ``place`` as an iCalendar file; ``remind`` (a positive or zero
    timedelta) adds to each observance, parana and eclipse an alarm that long before its start
    (an all-day observance starts at its local midnight). ``lang``: the summaries' labels (the
    tradition, "Parana") in that language; the names are as the events hold them."""
    if remind is not None and (not isinstance(remind, _dt.timedelta) or remind < _dt.timedelta(0)):
        raise ValueError(f"remind: expected a timedelta of zero or more, got {remind!r}")
    ical = _icalendar()
    from almarind import __version__

    def alarm(item: icalendar.Event, what: str) -> None:
        if remind is None:
            return
        a = ical.Alarm()
        a.add("action", "DISPLAY")
        a.add("description", what)
        a.add("trigger", -remind)
        item.add_component(a)

    cal: icalendar.Calendar = ical.Calendar()
    cal.add("prodid", f"-//almarind//almarind {__version__}//EN")
    cal.add("version", "2.0")
    cal.add("calscale", "GREGORIAN")
    cal.add("x-wr-calname", name)
    cal.add("x-wr-timezone", place.timezone)
    key = place_key(place)
    paranas: list[tuple[Event, Parana]] = []
    for e in sorted(events, key=lambda e: (e.date, e.id)):
        item = ical.Event()
        item.add("uid", f"{e.id}-{e.date:%Y%m%d}-{key}@almarind")
        item.add("dtstamp", _dt.datetime(e.date.year, e.date.month, e.date.day, tzinfo=_UTC))
        title = event_title(e, lang)
        item.add("summary", title)
        item.add("dtstart", e.date)
        item.add("dtend", e.date + _dt.timedelta(days=1))
        item.add("description", _description(e))
        item.add("categories", [e.kind])
        item.add("transp", "TRANSPARENT")
        alarm(item, title)
        cal.add_component(item)
        if e.parana is not None:
            paranas.append((e, e.parana))
    parana_label = "Parana" if lang == "en" else label("parana", lang)
    for e, p in paranas:
        title = f"{parana_label}: {event_title(e, lang)}"
        item = ical.Event()
        item.add("uid", f"{e.id}-parana-{p.date:%Y%m%d}-{key}@almarind")
        item.add("dtstamp", _dt.datetime(p.date.year, p.date.month, p.date.day, tzinfo=_UTC))
        item.add("summary", title)
        item.add("dtstart", _second(p.start))
        item.add("dtend", _second(p.end))
        item.add("description", _parana_description(e, p))
        item.add("categories", ["parana"])
        item.add("transp", "TRANSPARENT")
        alarm(item, f"{title} {clock(p.start)} - {clock(p.end)}")
        cal.add_component(item)
    kept: list[Limb] = []
    for t in sorted(tithis, key=lambda t: t.start_jd):
        if kept and kept[-1].same_span(t):  # the same tithi seen from two days
            continue
        if kept and abs(t.start_jd - kept[-1].end_jd) * 86400 < 2:
            # One boundary found from both sides: the same instant, so events neither gap nor overlap.
            t = dataclasses.replace(t, start=kept[-1].end, start_jd=kept[-1].end_jd)
        kept.append(t)
    for t in kept:
        start_utc = _second(t.start).astimezone(_UTC)
        item = ical.Event()
        item.add("uid", f"tithi-{t.number}-{start_utc:%Y%m%dT%H%M}-{key}@almarind")
        item.add("dtstamp", start_utc.replace(second=0, microsecond=0))
        item.add("summary", f"{t.name} (tithi {t.number})")
        item.add("dtstart", _second(t.start))
        item.add("dtend", _second(t.end))
        item.add("categories", ["tithi"])
        item.add("transp", "TRANSPARENT")
        cal.add_component(item)
    seen = sorted(
        (
            (e, e.visible_begin, e.visible_end)
            for e in eclipses
            if e.visible and e.visible_begin is not None and e.visible_end is not None
        ),
        key=lambda s: s[0].max_jd,
    )
    for ec, begin, end in seen:
        greatest = ec.max.astimezone(_UTC)
        item = ical.Event()
        item.add("uid", f"eclipse-{ec.kind}-{greatest:%Y%m%dT%H%M}-{key}@almarind")
        item.add("dtstamp", greatest.replace(second=0, microsecond=0))
        item.add("summary", f"{ec.type.capitalize()} {ec.kind} eclipse")
        item.add("dtstart", _second(begin))
        item.add("dtend", _second(end))
        item.add("description", _eclipse_description(ec))
        item.add("categories", ["eclipse"])
        item.add("transp", "TRANSPARENT")
        alarm(item, f"{ec.type.capitalize()} {ec.kind} eclipse")
        cal.add_component(item)
    if kept or seen or paranas:
        starts = [t.start.date() for t in kept] + [begin.date() for _, begin, _ in seen] + [p.date for _, p in paranas]
        cal.add_missing_timezones(min(starts) - _dt.timedelta(days=1), max(starts) + _dt.timedelta(days=2))
    data: bytes = cal.to_ical()
    # RFC 5545 allows no control character but tab in a TEXT value (line breaks are escaped, and
    # lines end in CRLF): any other that a name brought in is dropped.
    return _ICS_CONTROL.sub(b"", data)
