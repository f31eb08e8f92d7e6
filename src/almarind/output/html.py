"""A month on paper: one self-contained HTML page (no external files or fonts), a grid of the days
with sunrise and sunset, the limbs with their ends, the day windows and the observances. Printed,
it fills A4 landscape at a size that reads on paper (8 pt and more): on one page each cell holds
the tithi and nakshatra of the day with their ends, Rahu Kalam and the observances; on two
(``pages=2``) it holds the yoga and the karana, Yama Gandam and Gulika Kalam too. A limb's spans
are those that end before the next sunrise, whose first span is the next cell's. A Tamil page
(``tamil=True``) adds the Tamil solar date and Yama Gandam and Gulika Kalam (Kuligai) to the
one-page cell and names the Tamil months and the Tamil year in its title."""

from __future__ import annotations

import datetime as _dt
from html import escape
from typing import Iterable, Sequence

from almarind.names import label, month_name, weekday_name
from almarind.observance.events import Event
from almarind.output.common import clock, eclipses_on, event_title, shown_sun, spans, with_skipped_dates
from almarind.results import Day, Limb, Window
from almarind.results.eclipses import Eclipse

_SHORT = {"tithi": "T", "nakshatra": "N", "yoga": "Y", "karana": "K"}
# The windows of a cell by their short English labels; in another language by their names.
_SHORT_WINDOWS = {"rahu_kalam": "Rahu", "yama_gandam": "Yama", "gulika_kalam": "Gulika"}

# Print: A4 landscape is 297 x 210 mm; 6 mm margins leave 198 mm, of which the title and the
# weekday row take 15 mm and the legend 6 mm (borders and rounding fit in what these leave); the
# weeks of a page share the rest.
_PAGE_MM, _FIXED_MM = 198, 15 + 6
_STYLE = """
* { box-sizing: border-box; }
body { font-family: "Liberation Sans Narrow", "Arial Narrow", "DejaVu Sans Condensed", "DejaVu Sans",
       "Liberation Sans", Arial, "Noto Sans Devanagari", "Noto Sans Tamil", "Noto Sans Telugu",
       "Noto Sans Kannada", "Noto Sans Malayalam", "Noto Sans Bengali", "Noto Sans Gujarati",
       "Noto Sans Oriya", "Nirmala UI", "Latha", "Gautami", "Tunga", "Kartika", "Vrinda", "Shruti",
       "Kalinga", sans-serif; font-stretch: condensed; margin: 12px; color: #111; }
h1 { font-size: 18px; margin: 0 0 2px 0; }
p.where { font-size: 11px; margin: 0 0 6px 0; color: #333; }
.grid { display: grid; grid-template-columns: repeat(7, minmax(0, 1fr)); border-left: 1px solid #888;
        border-top: 1px solid #888; }
.head { font-size: 11px; font-weight: bold; text-align: center; background: #eee; padding: 2px;
        border-right: 1px solid #888; border-bottom: 1px solid #888; }
.cell { font-size: 11px; line-height: 1.2; padding: 3px; min-height: 140px; overflow: hidden;
        border-right: 1px solid #888; border-bottom: 1px solid #888; }
.cell.empty { background: #f6f6f6; }
.num { font-size: 15px; font-weight: bold; float: right; }
.sun { font-weight: bold; }
.tamil { font-weight: normal; }
.obs { color: #8b1a1a; font-weight: bold; }
.win { color: #444; }
p.legend { font-size: 10px; margin: 4px 0 0 0; color: #333; }
@page { size: A4 landscape; margin: 6mm; }
@media print {
  body { margin: 0; }
  h1 { font-size: 13pt; height: 7mm; line-height: 7mm; }
  p.where { font-size: 8pt; height: 4mm; line-height: 4mm; margin: 0; white-space: nowrap; overflow: hidden; }
  .head { font-size: 8pt; height: 3.6mm; line-height: 3.4mm; padding: 0; }
  .cell { font-size: 8pt; line-height: 1.04; padding: 0.5mm 0.8mm; min-height: 0; height: var(--row); }
  .num { font-size: 10pt; line-height: 1; }
  p.legend { font-size: 8pt; line-height: 1.05; height: 5mm; margin: 0.5mm 0 0 0; overflow: hidden; }
  .page { height: 197mm; overflow: hidden; }
  .page + .page { break-before: page; }
  /* The Indian scripts' letters are wider and taller than the Latin ones at one size: a page in
     one of them keeps its lines closer and names its observances in colour alone. */
  body.indic .cell { line-height: 1.0; }
  body.indic .obs { font-weight: normal; }
}
"""


def _limbs(limbs: Sequence[Limb], day: _dt.date, last: bool, lang: str = "en") -> str:
    """A limb's spans with their ends: those that end before the next sunrise (the one at the
    next sunrise is the next cell's first), or on the ``last`` day of the page every one."""
    shown = limbs if last else limbs[: max(1, len(limbs) - 1)]
    return ", ".join(f"{escape(limb.name)} &rarr;{escape(clock(limb.end, day, lang))}" for limb in shown)


def _cell(
    day: Day,
    events: Sequence[Event],
    eclipses: Sequence[Eclipse],
    every: bool,
    tamil: bool,
    last: bool,
    moon: bool,
    rising: str = "centre",
    lang: str = "en",
) -> str:
    d = day.date
    sun = shown_sun(day, rising)
    tamil_date = "" if day.extras is None else f"{escape(day.extras.tamil.month)} {day.extras.tamil.day}"
    beside = f' <span class="tamil">&middot; {tamil_date}</span>' if tamil_date and not moon else ""
    parts = [
        f'<div class="num">{d.day}</div>',
        f'<div class="sun">&#9728; {clock(sun.sunrise, d, lang)} &ndash; {clock(sun.sunset, d, lang)}{beside}</div>',
    ]
    if day.extras is not None and moon:
        parts.append(
            f'<div class="moon">&#9790; {clock(day.extras.moon.moonrise, d, lang)} &middot; {tamil_date}</div>'
        )
    for e in events:
        parts.append(f'<div class="obs">{escape(_cell_title(e, lang))}</div>')
    for ec in eclipses_on(eclipses, d):
        seen = (
            f" {clock(ec.visible_begin, d, lang)}&ndash;{clock(ec.visible_end, d, lang)}"
            if ec.visible
            else " (not seen)"
        )
        parts.append(f'<div class="obs">{escape(ec.type.capitalize())} {ec.kind} eclipse{seen}</div>')
    for kind, limbs in spans(day).items():
        if every or kind in ("tithi", "nakshatra"):
            parts.append(f'<div class="limb">{escape(label(_SHORT[kind], lang))} {_limbs(limbs, d, last, lang)}</div>')
    kinds = ["rahu_kalam"] + (["yama_gandam", "gulika_kalam"] if every or tamil else [])
    for kind in kinds:
        w = getattr(day, kind)
        if w is not None:
            parts.append(
                f'<div class="win">{escape(_window(w, lang))} '
                f"{clock(w.start, d, lang)}&ndash;{clock(w.end, d, lang)}</div>"
            )
    return f'<div class="cell" data-date="{d.isoformat()}">{"".join(parts)}</div>'


def _cell_title(event: Event, lang: str) -> str:
    """An observance as its cell names it: a monthly vrat without its lunar month, which is that
    of the cell's tithi (an adhika month's keeps it: "(Adhika Jyeshtha)"), so that a cell of two
    vrats keeps room for its windows in the longer words of the Indian scripts."""
    title = event_title(event, lang)
    if event.kind != "monthly" or not event.lunar_month or event.adhika:
        return title
    return title.replace(f" ({event.lunar_month})", "", 1)  # the month as the event names it


def _window(w: Window, lang: str) -> str:
    """The short English label, or in another language the window's name as the day holds it."""
    return _SHORT_WINDOWS[w.kind] if lang == "en" else w.name


def month_page(
    days: Sequence[Day],
    events: Iterable[Event],
    eclipses: Sequence[Eclipse] = (),
    pages: int = 1,
    tamil: bool = False,
    rising: str = "centre",
    lang: str = "en",
) -> str:
    """The page of the month that ``days`` (every date of one month, in order) cover, printed on
    ``pages`` (1 or 2) A4 landscape pages; where the days have their extras, each cell adds the
    moonrise and the Tamil solar date, and the ``eclipses`` among the observances. ``tamil``:
    a Tamil page (the days need their extras for its Tamil dates). ``lang``: the weekdays, the
    month, the cells' labels and the legend in that language (the days' and the events' names
    as they hold them: ``localise`` them for their names)."""
    if pages not in (1, 2):
        raise ValueError(f"pages: 1 or 2, got {pages!r}")
    if tamil and days[0].extras is None:
        raise ValueError("tamil: a Tamil page needs the days with their extras (the Tamil dates)")
    first = days[0]
    year, month = first.date.year, first.date.month
    by_date: dict[_dt.date, list[Event]] = {}
    for e in events:
        by_date.setdefault(e.date, []).append(e)
    lead = (first.date.weekday() + 1) % 7  # Sunday first, as the almanac counts
    weeks = -(-(lead + (days[-1].date - first.date).days + 1) // 7)
    every = pages == 2
    cells = ['<div class="cell empty"></div>'] * lead
    moon = not tamil or every  # a Tamil page on one sheet gives the Tamil date beside the sun
    for day, skipped in with_skipped_dates(days):
        # A date the clocks skipped (Apia 2011-12-30) keeps its cell, marked so.
        cells += [
            f'<div class="cell empty"><div class="num">{gone.day}</div>'
            f'<div class="obs">never existed here: the clocks skipped it</div></div>'
            for gone in skipped
        ]
        cells.append(_cell(day, by_date.get(day.date, []), eclipses, every, tamil, day is days[-1], moon, rising, lang))
    cells += ['<div class="cell empty"></div>'] * (weeks * 7 - len(cells))
    split = [weeks] if pages == 1 else [-(-weeks // 2), weeks // 2]
    row_mm = (_PAGE_MM - _FIXED_MM) / max(split)
    place = first.place
    title = f"{escape(month_name(month, lang))} {year}"
    if tamil:  # the Tamil months and years the days fall in
        for names in (
            [d.extras.tamil.month for d in days if d.extras is not None],
            [d.extras.tamil.samvatsara or "" for d in days if d.extras is not None],
        ):
            title += f" &middot; {' &ndash; '.join(escape(n) for n in dict.fromkeys(names))}"
    heads = "".join(f'<div class="head">{escape(weekday_name(w, lang))}</div>' for w in range(7))
    if lang == "en":
        moon_note = " &#9790; moonrise &middot; Tamil date." if first.extras is not None and moon else ""
        kinds = "T tithi, N nakshatra, Y yoga, K karana" if every else "T tithi, N nakshatra"
        limbs = f"{kinds}: each span ending before the next sunrise, &rarr; its end (with the date if another day)."
        windows = (
            "Rahu, Yama, Gulika: Rahu Kalam, Yama Gandam, Gulika Kalam."
            if every or tamil
            else "Rahu: Rahu Kalam (yoga, karana, Yama Gandam, Gulika Kalam with --pages 2)."
        )
        legend = f"{limbs} {windows} Red: observances.{moon_note}"
        convention = (
            "visible (the upper limb with refraction)"
            if rising == "visible" and first.extras is not None
            else "of the centre of the Sun's disc without refraction"
        )
        where = f"Local civil times; sunrise and sunset {convention}."
    else:  # the same legend in the language's labels, with signs for the words between them
        shown = ("Tithi", "Nakshatra", "Yoga", "Karana") if every else ("Tithi", "Nakshatra")
        limbs = ", ".join(f"{escape(label(k[0], lang))} {escape(label(k, lang))}" for k in shown)
        moon_note = (
            f" &#9790; {escape(label('Moonrise', lang))} &middot; {escape(label('Tamil date', lang))}."
            if first.extras is not None and moon
            else ""
        )
        legend = (
            f"{limbs}: &rarr; {escape(label('until', lang))}. "
            f'<span class="obs">{escape(label("Observances", lang))}</span>.{moon_note}'
        )
        where = f"{escape(label('Local civil time', lang))}."
    body, taken = [], 0
    for n, count in enumerate(split):
        part = cells[taken * 7 : (taken + count) * 7]
        taken += count
        head = (
            (f'<h1>{title}</h1>\n<p class="where">{escape(str(place))}. {where}</p>')
            if n == 0
            else f'<h1>{title} ({n + 1}/{len(split)})</h1>\n<p class="where">{escape(str(place))}</p>'
        )
        body.append(
            f'<div class="page">\n{head}\n<div class="grid">{heads}{"".join(part)}</div>\n'
            f'<p class="legend">{legend}</p>\n</div>'
        )
    return f"""<!DOCTYPE html>
<html lang="{lang}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title} &ndash; {escape(place.name or str(place))}</title>
<style>{_STYLE}</style>
</head>
<body{' class="indic"' if lang != "en" else ""} style="--row: {row_mm:.2f}mm">{"".join(body)}</body>
</html>
"""
