"""Plain-text pages for a terminal: a day's almanac, a month's table, a list of observances."""

from __future__ import annotations

import datetime as _dt
from typing import Any, Iterable, Mapping, Sequence

from almarind.observance.catalogue import TITHI_LABELS
from almarind.observance.events import Event
from almarind.output.common import MONTHS, clock, eclipse_text, eclipses_on, shown_sun, with_skipped_dates
from almarind.place import Place
from almarind.results import Choghadiya, Day, Limb
from almarind.results.extras import CALENDARS, Eclipse, Extras, Hora, SolarDate


def _zone_label(moment: _dt.datetime | None, day: Day) -> str:
    """The zone as 'Asia/Kolkata, UTC+05:30' (the offset at the day's noon)."""
    if moment is None:
        moment = _dt.datetime(day.date.year, day.date.month, day.date.day, 12, tzinfo=day.place.zone)
    offset = moment.utcoffset() or _dt.timedelta(0)
    minutes = offset // _dt.timedelta(minutes=1)
    sign = "-" if minutes < 0 else "+"
    return f"{day.place.timezone}, UTC{sign}{abs(minutes) // 60:02d}:{abs(minutes) % 60:02d}"


def _coordinates(place: Place) -> str:
    ns = "N" if place.latitude >= 0 else "S"
    ew = "E" if place.longitude >= 0 else "W"
    return f"{abs(place.latitude):.4f} {ns}, {abs(place.longitude):.4f} {ew}, {place.altitude:g} m"


def _table(rows: Sequence[Sequence[str]], indent: str = "  ") -> list[str]:
    """Rows of cells, each column padded to its widest cell."""
    widths = [max(len(r[i]) for r in rows if i < len(r)) for i in range(max(map(len, rows)))]
    return [(indent + "   ".join(c.ljust(w) for c, w in zip(r, widths))).rstrip() for r in rows]


def _span(start: _dt.datetime, end: _dt.datetime, day: _dt.date) -> str:
    first, last = clock(start, day), clock(end, day)
    if len(first) > 5 and first[:6] == last[:6]:
        last = last[7:]  # both on the same other date: name it once
    return f"{first} - {last}"


def _length(span: _dt.timedelta) -> str:
    minutes = round(span.total_seconds() / 60)
    return f"{minutes // 60} h {minutes % 60:02d} min"


def day_page(day: Day, eclipses: Sequence[Eclipse] = (), ayanamsa: str = "lahiri", rising: str = "centre") -> str:
    """The day's almanac: sun, the limbs (every span of the day), the windows, the choghadiya;
    with its extras (reckoned with ``ayanamsa``), the Moon, Sun, years, solar dates, the day's
    ``eclipses``, the further muhurtas and the horas. ``rising="visible"`` shows the visible
    sunrise and sunset (upper limb, refraction) beside the almanac's own."""
    d, place = day.date, day.place
    sun = shown_sun(day, rising)
    name = f"{place.name}: " if place.name else ""
    out = [f"Almanac for {day.weekday_name}, {d.day} {MONTHS[d.month - 1]} {d.year}",
           f"{name}{_coordinates(place)}, {_zone_label(day.sun.sunrise, day)}", ""]
    out.append(f"  {'Sunrise':<12} {clock(sun.sunrise, d) if sun.sunrise else 'none on this date'}")
    out.append(f"  {'Sunset':<12} {clock(sun.sunset, d) if sun.sunset else 'none on this date'}")
    if sun is not day.sun:
        out.append(f"  {'':<12} visible: the upper limb with refraction; the almanac's (centre of the disc) "
                   f"{clock(day.sun.sunrise, d)} - {clock(day.sun.sunset, d)}")
    if sun.day_length is not None:
        out.append(f"  {'Day length':<12} {_length(sun.day_length)}")
    else:
        out.append(f"  {'Day length':<12} -  (polar day or night: the Sun does not both rise and set)")
    out.append("")

    moment = "at sunrise" if sun.sunrise else "at 06:00 local time (no sunrise)"
    rows = [("", "", "from", "until"), ("Vara", f"{day.vara} ({day.weekday_name})")]
    for label, limbs in (("Tithi", day.tithis), ("Nakshatra", day.nakshatras), ("Yoga", day.yogas),
                         ("Karana", day.karanas)):
        for i, limb in enumerate(limbs):
            value = f"{limb.name} ({limb.number})"
            if limb.kind == "nakshatra" and limb.pada:
                value += f", pada {limb.pada}, lord {limb.lord}"
            elif limb.kind == "nakshatra" and limb.lord:
                value += f", lord {limb.lord}"
            rows.append(("" if i else label, value, clock(limb.start, d), clock(limb.end, d)))
    body = _table(rows)
    title = f"  Limbs {moment}, then every one until the next sunrise"
    if len(title) + 3 <= body[0].index("from"):
        body[0] = title + body[0][len(title):]
    else:
        body.insert(0, title)
    out.extend(body)
    out.append("")
    if day.extras is not None:
        out.extend(_extras_lines(day.extras, d, ayanamsa))
        out.extend(f"  {'Eclipse':<12} {eclipse_text(e, d)}" for e in eclipses)
        if eclipses:
            out.append("")

    if not day.windows:
        out.append("  Day windows and choghadiya need a sunrise and a sunset; this date has none.")
        return "\n".join(out) + "\n"
    out.append("  Day windows")
    out.extend(_table([(w.name, _span(w.start, w.end, d), "auspicious" if w.auspicious else "avoid")
                       for w in day.windows]))
    out.append("")
    rows = [("Choghadiya", "day, from sunrise", "", "night, from sunset", "")]
    periods = day.choghadiya

    def cells(p: Choghadiya) -> tuple[str, str]:
        return _span(p.start, p.end, d), p.name + (" *" if p.auspicious else "")

    for i in range(8):
        rows.append((str(i + 1), *cells(periods[i]), *cells(periods[8 + i])))
    out.extend(_table(rows))
    out.append("  * auspicious (Amrit, Shubh, Labh, Char)")
    if day.extras is not None:
        m = day.extras.muhurtas
        muhurtas = [p for p in (m.brahma_muhurta, *m.durmuhurtam, *m.varjyam, *m.amrit_kalam,
                                m.pradosha) if p is not None]
        out.extend(["", "  More muhurtas"] + _table(
            [(p.name, _span(p.start, p.end, d), "auspicious" if p.auspicious else "avoid",
              p.nakshatra or "") for p in muhurtas]))
        out.extend(_hora_lines(day.extras.horas, d))
    return "\n".join(out) + "\n"


def _hora_lines(horas: Sequence[Hora], d: _dt.date) -> list[str]:
    """The day's and the night's twelve horas side by side."""
    by_period = {p: [h for h in horas if h.period == p] for p in ("day", "night")}
    if len(by_period["day"]) != 12 or len(by_period["night"]) != 12:
        return []
    rows = [("Hora", "day, from sunrise", "", "night, from sunset", "")]
    for i, (a, b) in enumerate(zip(by_period["day"], by_period["night"])):
        rows.append((str(i + 1), _span(a.start, a.end, d), a.lord, _span(b.start, b.end, d), b.lord))
    return [""] + _table(rows)


def _extras_lines(e: Extras, d: _dt.date, ayanamsa: str = "lahiri") -> list[str]:
    """Moon, Sun, years and solar dates of a day's extras."""
    moon, sun, samvat = e.moon, e.sun, e.samvat
    rise = clock(moon.moonrise, d) if moon.moonrise else "none on this date"
    set_ = clock(moon.moonset, d) if moon.moonset else "none on this date"

    def year(s: SolarDate) -> str:
        return f" {s.year}" if s.year is not None else ""

    rows = [
        ("Moonrise", rise), ("Moonset", set_),
        ("Moon", f"in {moon.rasi} until {clock(moon.rasi_until, d)}"),
        ("Sun", f"in {sun.rasi} until {clock(sun.rasi_until, d)}; {sun.ayana}, {sun.ritu} ritu"),
        ("Samvat", f"Vikram {samvat.vikram}, Shaka {samvat.shaka}; samvatsara {samvat.samvatsara} "
                   f"({samvat.samvatsara_number} of 60)"),
        ("Solar dates", "; ".join(f"{s.calendar.capitalize()} {s.month} {s.day}{year(s)}"
                                 for s in (getattr(e, c) for c in CALENDARS)))]
    if ayanamsa != "lahiri":
        rows.append(("Ayanamsa", f"{ayanamsa} for the nakshatra, the yoga, the lines above and the "
                                 "muhurtas; tithi and karana do not depend on it"))
    return [f"  {label:<12} {value}" for label, value in rows] + [""]


def _ends(limbs: Iterable[Limb], day: _dt.date) -> str:
    return ", ".join(f"{limb.name} {clock(limb.end, day)}" for limb in limbs)


def month_table(days: Sequence[Day], events: Iterable[Event], eclipses: Sequence[Eclipse] = (),
                rising: str = "centre") -> str:
    """One line per day: sunrise, sunset (the visible ones with ``rising="visible"``), the tithis
    and nakshatras with their ends, observances; for days with their extras, moonrise, moonset, the
    Moon's rasi and the Tamil date too, and the ``eclipses`` among the observances."""
    by_date: dict[_dt.date, list[str]] = {}
    for e in events:
        by_date.setdefault(e.date, []).append(e.title)
    first = days[0]
    out = [f"{MONTHS[first.date.month - 1]} {first.date.year}: {first.place}", ""]
    if rising == "visible":
        out[-1:] = ["rise, set: the visible sunrise and sunset (upper limb, refraction)", ""]
    more = first.extras is not None
    head: tuple[str, ...] = ("date", "rise", "set")
    if more:
        head += ("moonrise", "moonset", "moon", "tamil")
    rows = [head + ("tithi until", "nakshatra until", "observances")]
    for day, skipped in with_skipped_dates(days):
        for gone in skipped:
            rows.append((f"{gone:%a %d}", *("",) * (len(head) - 1), "", "",
                         "this date never existed here: the clocks skipped it"))
        sun = shown_sun(day, rising)
        cells: tuple[str, ...] = (f"{day.date:%a %d}", clock(sun.sunrise), clock(sun.sunset))
        notes = by_date.get(day.date, [])
        if day.extras is not None:
            x = day.extras
            cells += (clock(x.moon.moonrise), clock(x.moon.moonset), x.moon.rasi,
                      f"{x.tamil.month} {x.tamil.day}")
            notes = notes + [f"{e.type} {e.kind} eclipse" + ("" if e.visible else " (not visible)")
                             for e in eclipses_on(eclipses, day.date)]
        rows.append(cells + (_ends(day.tithis, day.date), _ends(day.nakshatras, day.date), "; ".join(notes)))
    out.extend(_table(rows, indent=""))
    return "\n".join(out) + "\n"


def event_list(events: Sequence[Event], title: str) -> str:
    """The observances in date order, one per line, with the parana of each ekadashi."""
    out = [title, ""]
    if not events:
        out.append("  none")
    rows = []
    for e in events:
        note = ""
        if e.parana is not None:
            p = e.parana
            note = f"parana {p.date:%d %b} {clock(p.start)} - {clock(p.end)}"
        elif e.alternate_date is not None:
            note = f"some keep {e.alternate_date:%d %b}"
        rows.append((f"{e.date:%a %d %b %Y}", e.title, note))
    if rows:
        out.extend(_table(rows))
    return "\n".join(out) + "\n"


def catalogue_list(rows: Sequence[Mapping[str, str]]) -> str:
    """Catalogue entries (id, name, aliases, kind, tradition, regions), one per line."""
    head = ("id", "name (other names)", "kind", "tradition", "regions")
    lines = [(r["id"], r["name"] + (f" ({r['aliases'].replace(' | ', ', ')})" if r["aliases"] else ""),
              r["kind"], r["tradition"], r["regions"].replace(" ", ", ")) for r in rows]
    return "\n".join(_table([head, *lines], indent="")) + f"\n\n{len(rows)} observance{'' if len(rows) == 1 else 's'}\n"


def shraddha_page(result: Mapping[str, Any], title: str, lang: str = "en") -> str:
    """A shraddha date or timeline as the engine gives it, as lines of text (its tithi named in
    ``lang``'s script; the record's other names are as it holds them)."""
    from almarind.names import name

    out = [title, ""]
    if "reasoning" in result:
        tithi = name("tithi", TITHI_LABELS[result["tithi"] - 1], lang)
        out.append(f"  {result['year']:04d}-{result['month']:02d}-{result['day']:02d}  "
                   f"{tithi} ({result['tithi']}) of {result['lunar_month_name']}")
        out.append(f"  {result['reasoning']}")
        return "\n".join(out) + "\n"
    out.append(f"  death {result['death_date']}: {result['death_tithi']} ({result['death_paksha']}), "
               f"{result['death_nakshatra']}, {result['death_masa']}")
    out.extend(_table([("third day", result["teesra"]), ("tenth day", result["dashama"]),
                       ("thirteenth day", result["terahvin"])]))
    for key, label in (("monthly_shraddhas", "Monthly"), ("annual_shraddhas", "Annual"),
                       ("pitru_paksha_dates", "Pitru paksha")):
        out.append(f"  {label}")
        rows = [(r["date"], r["vara"], r["tithi_name"], r["masa"]) for r in result[key]]
        out.extend(_table(rows, "    ") if rows else ["    none"])
    return "\n".join(out) + "\n"
