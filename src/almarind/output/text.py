"""Plain-text pages for a terminal: a day's almanac, a month's table, a list of observances."""

from __future__ import annotations

import datetime as _dt
import unicodedata
from typing import Any, Iterable, Mapping, Sequence

from almarind._dates import almanac_weekday
from almarind.names import label, month_name, weekday_name
from almarind.observance.catalogue import TITHI_LABELS
from almarind.observance.events import Event
from almarind.output.common import (
    clock,
    eclipse_text,
    eclipses_on,
    event_title,
    short_date,
    shown_sun,
    weekday_date,
    with_skipped_dates,
)
from almarind.place import Place
from almarind.results import Day, Limb, Window
from almarind.results.eclipses import Eclipse
from almarind.results.extras import CALENDARS, Extras, SolarDate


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


def _width(text: str) -> int:
    """The columns ``text`` takes on a terminal: a vowel sign or virama above or below a letter
    of an Indian script (a nonspacing mark) and a joiner take none."""
    return sum(1 for c in text if unicodedata.category(c) not in ("Mn", "Me", "Cf"))


def _pad(text: str, width: int) -> str:
    return text + " " * (width - _width(text))


def _table(rows: Sequence[Sequence[str]], indent: str = "  ") -> list[str]:
    """Rows of cells, each column padded to its widest cell (as a terminal shows them)."""
    widths = [max(_width(r[i]) for r in rows if i < len(r)) for i in range(max(map(len, rows)))]
    return [(indent + "   ".join(_pad(c, w) for c, w in zip(r, widths))).rstrip() for r in rows]


def _span(start: _dt.datetime, end: _dt.datetime, day: _dt.date, lang: str = "en") -> str:
    first, last = clock(start, day, lang), clock(end, day, lang)
    if len(first) > 5 and first[:6] == last[:6]:
        last = last[7:]  # both on the same other date: name it once
    return f"{first} - {last}"


def _length(span: _dt.timedelta, lang: str = "en") -> str:
    minutes = round(span.total_seconds() / 60)
    if lang != "en":
        return f"{minutes // 60}:{minutes % 60:02d}"
    return f"{minutes // 60} h {minutes % 60:02d} min"


def _labelled(rows: Sequence[tuple[str, str]]) -> list[str]:
    """'  Label        value' lines, the values in one column."""
    width = max([12, *(_width(label) for label, _ in rows)])
    return [f"  {_pad(label, width)} {value}" for label, value in rows]


def day_page(
    day: Day, eclipses: Sequence[Eclipse] = (), ayanamsa: str = "lahiri", rising: str = "centre", lang: str = "en"
) -> str:
    """The day's almanac: sun, the limbs (every span of the day), the windows, the choghadiya;
    with its extras (reckoned with ``ayanamsa``), the Moon, Sun, years, solar dates, the day's
    ``eclipses``, the further muhurtas and the horas. ``rising="visible"`` shows the visible
    sunrise and sunset (upper limb, refraction) beside the almanac's own. ``lang``: the labels,
    weekdays and months in that language (the day's names are as ``day`` holds them:
    ``localise`` it for its names)."""
    d, place = day.date, day.place
    sun = shown_sun(day, rising)
    name = f"{place.name}: " if place.name else ""
    en = lang == "en"
    weekday = weekday_name(almanac_weekday(d), lang)
    if en:
        out = [f"Almanac for {day.weekday_name}, {d.day} {month_name(d.month, 'en')} {d.year}"]
    else:
        out = [f"{label('Almanac', lang)}: {weekday}, {d.day} {month_name(d.month, lang)} {d.year}"]
    out += [f"{name}{_coordinates(place)}, {_zone_label(day.sun.sunrise, day)}", ""]
    none = label("none on this date", lang)
    rows = [
        (label("Sunrise", lang), clock(sun.sunrise, d, lang) if sun.sunrise else none),
        (label("Sunset", lang), clock(sun.sunset, d, lang) if sun.sunset else none),
    ]
    if sun is not day.sun:
        rows.append(
            (
                "",
                f"visible: the upper limb with refraction; the almanac's (centre of the disc) "
                f"{clock(day.sun.sunrise, d, lang)} - {clock(day.sun.sunset, d, lang)}",
            )
        )
    if sun.day_length is not None:
        rows.append((label("Day length", lang), _length(sun.day_length, lang)))
    else:
        rows.append((label("Day length", lang), "-  (polar day or night: the Sun does not both rise and set)"))
    out += _labelled(rows) + [""]

    moment = "at sunrise" if sun.sunrise else "at 06:00 local time (no sunrise)"
    vara = f"{day.vara} ({day.weekday_name})" if en else day.vara
    rows4 = [("", "", label("from", lang), label("until", lang)), (label("Vara", lang), vara)]
    pada, lord = label("pada", lang), label("lord", lang)
    for kind, limbs in (
        ("Tithi", day.tithis),
        ("Nakshatra", day.nakshatras),
        ("Yoga", day.yogas),
        ("Karana", day.karanas),
    ):
        for i, limb in enumerate(limbs):
            value = f"{limb.name} ({limb.number})"
            if limb.kind == "nakshatra" and limb.pada:
                value += f", {pada} {limb.pada}, {lord} {limb.lord}"
            elif limb.kind == "nakshatra" and limb.lord:
                value += f", {lord} {limb.lord}"
            rows4.append(("" if i else label(kind, lang), value, clock(limb.start, d, lang), clock(limb.end, d, lang)))
    body = _table(rows4)
    title = f"  Limbs {moment}, then every one until the next sunrise" if en else f"  {label('Limbs', lang)}"
    heads = rows4[0][2]
    if _width(title) + 3 <= body[0].index(heads):  # the head row's cells before it are spaces
        body[0] = title + body[0][_width(title) :]
    else:
        body.insert(0, title)
    out.extend(body)
    out.append("")
    if day.extras is not None:
        out.extend(_extras_lines(day.extras, d, ayanamsa, lang))
        out.extend(_labelled([(label("Eclipse", lang), eclipse_text(e, d)) for e in eclipses]))
        if eclipses:
            out.append("")

    if not day.windows:
        out.append("  Day windows and choghadiya need a sunrise and a sunset; this date has none.")
        return "\n".join(out) + "\n"
    good, bad = label("auspicious", lang), label("avoid", lang)
    out.append(f"  {label('Day windows', lang)}")
    out.extend(_table([(w.name, _span(w.start, w.end, d, lang), good if w.auspicious else bad) for w in day.windows]))
    out.append("")
    out.extend(
        _table(
            [_halves("Choghadiya", lang)]
            + [
                (str(i + 1), *_period(day.choghadiya[i], d, lang), *_period(day.choghadiya[8 + i], d, lang))
                for i in range(8)
            ]
        )
    )
    out.append("  * auspicious (Amrit, Shubh, Labh, Char)" if en else f"  * {good}")
    if day.extras is not None:
        m = day.extras.muhurtas
        muhurtas = [
            p for p in (m.brahma_muhurta, *m.durmuhurtam, *m.varjyam, *m.amrit_kalam, m.pradosha) if p is not None
        ]
        out.extend(
            ["", f"  {label('More muhurtas', lang)}"]
            + _table(
                [
                    (p.name, _span(p.start, p.end, d, lang), good if p.auspicious else bad, p.nakshatra or "")
                    for p in muhurtas
                ]
            )
        )
        out.extend(_hora_lines(day.extras.horas, d, lang))
    return "\n".join(out) + "\n"


def _halves(head: str, lang: str) -> tuple[str, ...]:
    """The head of a table of the day's and the night's periods side by side."""
    if lang == "en":
        return (head, "day, from sunrise", "", "night, from sunset", "")
    return (
        label(head, lang),
        f"{label('day', lang)} ({label('Sunrise', lang)})",
        "",
        f"{label('night', lang)} ({label('Sunset', lang)})",
        "",
    )


def _period(p: Window, d: _dt.date, lang: str) -> tuple[str, str]:
    return _span(p.start, p.end, d, lang), p.name + (" *" if p.auspicious else "")


def _hora_lines(horas: Sequence[Window], d: _dt.date, lang: str = "en") -> list[str]:
    """The day's and the night's twelve horas side by side."""
    by_period = {p: [h for h in horas if h.period == p] for p in ("day", "night")}
    if len(by_period["day"]) != 12 or len(by_period["night"]) != 12:
        return []
    rows = [_halves("Hora", lang)]
    for i, (a, b) in enumerate(zip(by_period["day"], by_period["night"])):
        rows.append((str(i + 1), _span(a.start, a.end, d, lang), a.name, _span(b.start, b.end, d, lang), b.name))
    return [""] + _table(rows)


def _extras_lines(e: Extras, d: _dt.date, ayanamsa: str = "lahiri", lang: str = "en") -> list[str]:
    """Moon, Sun, years and solar dates of a day's extras."""
    moon, sun, samvat = e.moon, e.sun, e.samvat
    none = label("none on this date", lang)
    rise = clock(moon.moonrise, d, lang) if moon.moonrise else none
    set_ = clock(moon.moonset, d, lang) if moon.moonset else none

    def year(s: SolarDate) -> str:
        return f" {s.year}" if s.year is not None else ""

    solar = "; ".join(
        f"{label(s.calendar.capitalize(), lang)} {s.month} {s.day}{year(s)}" for s in (getattr(e, c) for c in CALENDARS)
    )
    if lang == "en":
        moon_at = f"in {moon.rasi} until {clock(moon.rasi_until, d)}"
        sun_at = f"in {sun.rasi} until {clock(sun.rasi_until, d)}; {sun.ayana}, {sun.ritu} ritu"
        years = (
            f"Vikram {samvat.vikram}, Shaka {samvat.shaka}; samvatsara {samvat.samvatsara} "
            f"({samvat.samvatsara_number} of 60)"
        )
    else:  # the rasi, an arrow and the time it ends, in every word order
        moon_at = f"{moon.rasi} \u2192 {clock(moon.rasi_until, d, lang)}"
        sun_at = f"{sun.rasi} \u2192 {clock(sun.rasi_until, d, lang)}; {sun.ayana}, {sun.ritu} {label('ritu', lang)}"
        years = (
            f"{label('Vikram', lang)} {samvat.vikram}, {label('Shaka', lang)} {samvat.shaka}; "
            f"{label('samvatsara', lang)} {samvat.samvatsara} ({samvat.samvatsara_number}/60)"
        )
    rows = [
        (label("Moonrise", lang), rise),
        (label("Moonset", lang), set_),
        (label("Moon", lang), moon_at),
        (label("Sun", lang), sun_at),
        (label("Samvat", lang), years),
        (label("Solar dates", lang), solar),
    ]
    if ayanamsa != "lahiri":
        rows.append(
            (
                "Ayanamsa",
                f"{ayanamsa} for the nakshatra, the yoga, the lines above and the "
                "muhurtas; tithi and karana do not depend on it",
            )
        )
    return _labelled(rows) + [""]


def _ends(limbs: Iterable[Limb], day: _dt.date, lang: str = "en") -> str:
    return ", ".join(f"{limb.name} {clock(limb.end, day, lang)}" for limb in limbs)


def month_table(
    days: Sequence[Day],
    events: Iterable[Event],
    eclipses: Sequence[Eclipse] = (),
    rising: str = "centre",
    lang: str = "en",
) -> str:
    """One line per day: sunrise, sunset (the visible ones with ``rising="visible"``), the tithis
    and nakshatras with their ends, observances; for days with their extras, moonrise, moonset, the
    Moon's rasi and the Tamil date too, and the ``eclipses`` among the observances. ``lang``: the
    heads, weekdays and months in that language."""
    by_date: dict[_dt.date, list[str]] = {}
    for e in events:
        by_date.setdefault(e.date, []).append(event_title(e, lang))
    first = days[0]
    out = [f"{month_name(first.date.month, lang)} {first.date.year}: {first.place}", ""]
    if rising == "visible":
        out[-1:] = ["rise, set: the visible sunrise and sunset (upper limb, refraction)", ""]
    more = first.extras is not None
    if lang == "en":
        head: tuple[str, ...] = ("date", "rise", "set")
        extra_head: tuple[str, ...] = ("moonrise", "moonset", "moon", "tamil")
        tail: tuple[str, ...] = ("tithi until", "nakshatra until", "observances")
    else:
        head = tuple(label(k, lang) for k in ("date", "Sunrise", "Sunset"))
        extra_head = tuple(label(k, lang) for k in ("Moonrise", "Moonset", "Moon", "Tamil date"))
        tail = (f"{label('Tithi', lang)} \u2192", f"{label('Nakshatra', lang)} \u2192", label("Observances", lang))
    if more:
        head += extra_head
    rows = [head + tail]
    for day, skipped in with_skipped_dates(days):
        for gone in skipped:
            rows.append(
                (
                    weekday_date(gone, lang),
                    *("",) * (len(head) - 1),
                    "",
                    "",
                    "this date never existed here: the clocks skipped it",
                )
            )
        sun = shown_sun(day, rising)
        cells: tuple[str, ...] = (weekday_date(day.date, lang), clock(sun.sunrise), clock(sun.sunset))
        notes = by_date.get(day.date, [])
        if day.extras is not None:
            x = day.extras
            cells += (clock(x.moon.moonrise), clock(x.moon.moonset), x.moon.rasi, f"{x.tamil.month} {x.tamil.day}")
            notes = notes + [_eclipse_note(e, lang) for e in eclipses_on(eclipses, day.date)]
        rows.append(
            cells + (_ends(day.tithis, day.date, lang), _ends(day.nakshatras, day.date, lang), "; ".join(notes))
        )
    out.extend(_table(rows, indent=""))
    return "\n".join(out) + "\n"


def _eclipse_note(e: Eclipse, lang: str) -> str:
    if lang == "en":
        return f"{e.type} {e.kind} eclipse" + ("" if e.visible else " (not visible)")
    return f"{label('Eclipse', lang)} ({e.type}, {e.kind})" + ("" if e.visible else " (-)")


def event_list(events: Sequence[Event], title: str, lang: str = "en") -> str:
    """The observances in date order, one per line, with the parana of each ekadashi (dates,
    weekdays and the few words in ``lang``)."""
    out = [title, ""]
    if not events:
        out.append(f"  {label('none', lang)}")
    rows = []
    for e in events:
        note = ""
        if e.parana is not None:
            p = e.parana
            note = f"{label('parana', lang)} {short_date(p.date, lang)} {clock(p.start)} - {clock(p.end)}"
        elif e.alternate_date is not None:
            note = (
                f"some keep {e.alternate_date:%d %b}"
                if lang == "en"
                else f"{label('or', lang)} {short_date(e.alternate_date, lang)}"
            )
        rows.append((weekday_date(e.date, lang, year=True), event_title(e, lang), note))
    if rows:
        out.extend(_table(rows))
    return "\n".join(out) + "\n"


def catalogue_list(rows: Sequence[Mapping[str, str]], lang: str = "en") -> str:
    """Catalogue entries (id, name, aliases, kind, tradition, regions), one per line; ``lang``:
    the head of the names' column in that language (ids, kinds and regions are words to type)."""
    names = "name (other names)" if lang == "en" else f"{label('name', lang)} ({label('other names', lang)})"
    head = ("id", names, "kind", "tradition", "regions")
    lines = [
        (
            r["id"],
            r["name"] + (f" ({r['aliases'].replace(' | ', ', ')})" if r["aliases"] else ""),
            r["kind"],
            r["tradition"],
            r["regions"].replace(" ", ", "),
        )
        for r in rows
    ]
    return "\n".join(_table([head, *lines], indent="")) + f"\n\n{len(rows)} observance{'' if len(rows) == 1 else 's'}\n"


def shraddha_page(result: Mapping[str, Any], title: str, lang: str = "en") -> str:
    """A shraddha date or timeline as the engine gives it, as lines of text (its tithi named and
    its labels written in ``lang``; the record's other names are as it holds them)."""
    from almarind.names import name

    out = [title, ""]
    if "reasoning" in result:
        tithi = name("tithi", TITHI_LABELS[result["tithi"] - 1], lang)
        of = (
            f"{tithi} ({result['tithi']}) of {result['lunar_month_name']}"
            if lang == "en"
            else f"{result['lunar_month_name']} {tithi} ({result['tithi']})"
        )
        out.append(f"  {result['year']:04d}-{result['month']:02d}-{result['day']:02d}  {of}")
        out.append(f"  {result['reasoning']}")
        return "\n".join(out) + "\n"
    out.append(
        f"  {label('death', lang)} {result['death_date']}: {result['death_tithi']} "
        f"({result['death_paksha']}), {result['death_nakshatra']}, {result['death_masa']}"
    )
    out.extend(
        _table(
            [
                (label(n, lang), result[k])
                for n, k in (("third day", "teesra"), ("tenth day", "dashama"), ("thirteenth day", "terahvin"))
            ]
        )
    )
    for key, heading in (
        ("monthly_shraddhas", "Monthly"),
        ("annual_shraddhas", "Annual"),
        ("pitru_paksha_dates", "Pitru paksha"),
    ):
        out.append(f"  {label(heading, lang)}")
        rows = [(r["date"], r["vara"], r["tithi_name"], r["masa"]) for r in result[key]]
        out.extend(_table(rows, "    ") if rows else [f"    {label('none', lang)}"])
    return "\n".join(out) + "\n"
