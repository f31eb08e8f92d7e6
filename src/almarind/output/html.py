"""A month on paper: one self-contained HTML page (no external files or fonts), a grid of the days
with sunrise and sunset, every span of each limb with its end, Rahu Kalam, Yama Gandam and the
observances; its print styles fit the month on one A4 landscape page."""

from __future__ import annotations

import datetime as _dt
from html import escape
from typing import Iterable, Sequence

from almarind.events import Event
from almarind.extras import Eclipse
from almarind.output.common import MONTHS, clock, eclipses_on, spans
from almarind.results import Day

_WEEKDAYS = ("Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday")
_SHORT = {"tithi": "T", "nakshatra": "N", "yoga": "Y", "karana": "K"}

# Print: A4 landscape is 297 x 210 mm; 7 mm margins leave 196 mm, of which the title and the
# weekday row take 14 mm, the legend 6 mm, and 8 mm are left for borders and rounding; the weeks share
# the rest.
_STYLE = """
* { box-sizing: border-box; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; margin: 12px; color: #111; }
h1 { font-size: 18px; margin: 0 0 2px 0; }
p.where { font-size: 11px; margin: 0 0 6px 0; color: #333; }
.grid { display: grid; grid-template-columns: repeat(7, minmax(0, 1fr)); border-left: 1px solid #888;
        border-top: 1px solid #888; }
.head { font-size: 11px; font-weight: bold; text-align: center; background: #eee; padding: 2px;
        border-right: 1px solid #888; border-bottom: 1px solid #888; }
.cell { font-size: 11px; line-height: 1.25; padding: 3px; min-height: 140px; overflow: hidden;
        border-right: 1px solid #888; border-bottom: 1px solid #888; }
.cell.empty { background: #f6f6f6; }
.num { font-size: 15px; font-weight: bold; float: right; }
.sun { font-weight: bold; }
.obs { color: #8b1a1a; font-weight: bold; }
.win { color: #444; }
p.legend { font-size: 10px; margin: 4px 0 0 0; color: #333; }
@page { size: A4 landscape; margin: 7mm; }
@media print {
  body { margin: 0; }
  h1 { font-size: 11pt; height: 6mm; line-height: 6mm; }
  p.where { font-size: 7pt; height: 4mm; line-height: 4mm; margin: 0; white-space: nowrap; overflow: hidden; }
  .head { font-size: 6.5pt; height: 4mm; line-height: 3.6mm; padding: 0; }
  .cell { font-size: 5pt; line-height: 1.12; padding: 0.6mm; min-height: 0; height: var(--row); }
  .num { font-size: 8pt; }
  p.legend { font-size: 6pt; height: 5mm; margin: 1mm 0 0 0; overflow: hidden; }
  .page { height: 194mm; overflow: hidden; }
}
"""


def _cell(day: Day, events: Sequence[Event], eclipses: Sequence[Eclipse]) -> str:
    d = day.date
    parts = [f'<div class="num">{d.day}</div>',
             f'<div class="sun">&#9728; {clock(day.sun.sunrise, d)} &ndash; {clock(day.sun.sunset, d)}</div>']
    if day.extras is not None:
        x = day.extras
        parts.append(f'<div class="moon">&#9790; {clock(x.moon.moonrise, d)} &middot; '
                     f'{escape(x.tamil.month)} {x.tamil.day}</div>')
    for kind, limbs in spans(day).items():
        text = ", ".join(f"{escape(limb.name)} &rarr;{clock(limb.end, d)}" for limb in limbs)
        parts.append(f'<div class="limb">{_SHORT[kind]} {text}</div>')
    for w, label in ((day.rahu_kalam, "Rahu"), (day.yama_gandam, "Yama")):
        if w is not None:
            parts.append(f'<div class="win">{label} {clock(w.start, d)}&ndash;{clock(w.end, d)}</div>')
    for e in events:
        parts.append(f'<div class="obs">{escape(e.title)}</div>')
    for ec in eclipses_on(eclipses, d):
        seen = f" {clock(ec.visible_begin, d)}&ndash;{clock(ec.visible_end, d)}" if ec.visible else " (not seen)"
        parts.append(f'<div class="obs">{escape(ec.type.capitalize())} {ec.kind} eclipse{seen}</div>')
    return f'<div class="cell" data-date="{d.isoformat()}">{"".join(parts)}</div>'


def month_page(days: Sequence[Day], events: Iterable[Event], eclipses: Sequence[Eclipse] = ()) -> str:
    """The page of the month that ``days`` (every date of one month, in order) cover; where the
    days have their extras, each cell adds the moonrise and the Tamil solar date, and the
    ``eclipses`` among the observances."""
    first = days[0]
    year, month = first.date.year, first.date.month
    by_date: dict[_dt.date, list[Event]] = {}
    for e in events:
        by_date.setdefault(e.date, []).append(e)
    lead = (first.date.weekday() + 1) % 7  # Sunday first, as the almanac counts
    weeks = -(-(lead + len(days)) // 7)
    row_mm = (196 - 14 - 6 - 8) / weeks
    place = first.place
    title = f"{MONTHS[month - 1]} {year}"
    cells = ['<div class="cell empty"></div>'] * lead
    cells += [_cell(day, by_date.get(day.date, []), eclipses) for day in days]
    cells += ['<div class="cell empty"></div>'] * (weeks * 7 - len(cells))
    heads = "".join(f'<div class="head">{w}</div>' for w in _WEEKDAYS)
    moon = (" &#9790;: moonrise (- where the Moon does not rise that date) and the Tamil solar date."
            if first.extras is not None else "")
    return f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{escape(title)} &ndash; {escape(place.name or str(place))}</title>
<style>{_STYLE}</style>
</head>
<body style="--row: {row_mm:.2f}mm"><div class="page">
<h1>{escape(title)}</h1>
<p class="where">{escape(str(place))}. Local civil times; sunrise and sunset of the centre of the
Sun's disc without refraction.</p>
<div class="grid">{heads}{"".join(cells)}</div>
<p class="legend">T tithi, N nakshatra, Y yoga, K karana, each with the time it ends (&rarr;; a date
before it where that is another day). Rahu: Rahu Kalam, Yama: Yama Gandam. In red: the observances
of the day.{moon}</p>
</div></body>
</html>
"""
