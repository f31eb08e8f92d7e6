"""The terminal's subcommands over the typed API: the day, the month, the year's listings, the
shraddha and the catalogue, each written through ``almarind.output``."""

from __future__ import annotations

import argparse
import datetime as _dt
from typing import TYPE_CHECKING, Any, Iterable, Mapping, Sequence

import almarind
from almarind.cli.arguments import _KINDS, _TITLES
from almarind.cli.values import UsageError
from almarind.names import label, localise
from almarind.observance.events import EVENT_KINDS
from almarind.place import Place
from almarind.results import Limb
from almarind.results.almanac import require_existing_date

if TYPE_CHECKING:
    from almarind.results.eclipses import Eclipse
    from almarind.results.year import Anniversary, RiteDay, ShraddhaRites


def _days(
    start: _dt.date, end: _dt.date, place: Place, extras: bool = False, ayanamsa: str = "lahiri"
) -> list[almarind.Day]:
    """The days from ``start`` to ``end`` inclusive, with their published day tables (and the
    day extras by ``ayanamsa`` when asked): one native call for the range."""
    if extras:
        return almarind.days(start, end, place, extras=True, ayanamsa=ayanamsa)
    return almarind.days(start, end, place)


def _eclipses(start: _dt.date, end: _dt.date, place: Place) -> list[Eclipse]:
    """The eclipses that the local dates ``start`` .. ``end`` show (see ``eclipses_on``): those
    of the UT years around them, kept where their span at the place touches one of the dates."""
    from almarind._dates import FIRST_DATE, LAST_DATE
    from almarind.output.common import eclipse_span
    from almarind.results.eclipses import eclipses

    first = max((start - _dt.timedelta(days=2)).year, FIRST_DATE.year + 1)
    last = min((end + _dt.timedelta(days=2)).year, LAST_DATE.year)
    found = [e for year in range(first, last + 1) for e in eclipses(year, place)]
    return [e for e in found if eclipse_span(e)[0].date() <= end and start <= eclipse_span(e)[1].date()]


def _observances(
    year: int,
    place: Place,
    traditions: Sequence[str] | None = None,
    regions: Sequence[str] | None = None,
    kinds: Sequence[str] | None = None,
    ids: Sequence[str] | None = None,
    observe_as: str | None = None,
) -> list[Any]:
    compute = getattr(almarind, "observances", None)
    if compute is None:
        raise UsageError("observances: this build of almarind has no observance catalogue yet")
    from almarind.output.progress import working

    try:
        with working(f"observances of {year}"):
            home = {} if observe_as is None else {"observe_as": observe_as}
            return list(compute(year, place, traditions=traditions, regions=regions, kinds=kinds, ids=ids, **home))
    except (ValueError, TypeError) as e:
        text = str(e)
        raise UsageError(
            "--observe-as:" + text.removeprefix("observe_as:") if text.startswith("observe_as:") else text
        ) from None
    except LookupError as e:
        raise UsageError(f"--ids: {e.args[0] if e.args else e}") from None


def _today(place: Place) -> _dt.date:
    return _dt.datetime.now(place.zone).date()


def _tithi_spans(days: Iterable[almarind.Day]) -> list[Limb]:
    return [t for d in days for t in d.tithis]


def _run_day(args: argparse.Namespace, place: Place) -> str | bytes:
    from almarind.output import tables, text

    date = args.date or _today(place)
    ayanamsa = args.ayanamsa or "lahiri"
    try:
        require_existing_date(date, place)
        day = localise(_days(date, date, place, extras=True, ayanamsa=ayanamsa)[0], args.lang)
        eclipses = localise(_eclipses(date, date, place), args.lang)
    except ValueError as e:
        raise UsageError(str(e)) from None
    if args.format == "json":
        return tables.to_json({**day.to_dict(), "ayanamsa": ayanamsa, "eclipses": [e.to_dict() for e in eclipses]})
    if args.format == "csv":
        return tables.to_csv([tables.day_row(day, eclipses, ayanamsa, not args.machine, args.lang)])
    if args.format == "ics":
        from almarind.output import ics

        return ics.calendar(
            [], place, _tithi_spans([day]), f"almarind {date.isoformat()}", eclipses, args.remind, args.lang
        )
    return text.day_page(day, eclipses, ayanamsa, args.rising, args.lang)


def _run_month(args: argparse.Namespace, place: Place) -> str | bytes:
    from almarind.output import tables, text

    if args.month is None:
        today = _today(place)
        year, month = today.year, today.month
    else:
        year, month = args.month
    if (args.pages != 1 or args.tamil) and args.format != "html":
        raise UsageError(
            f"--{'tamil' if args.tamil else 'pages'}: chooses what a printed page holds: add --format html"
        )
    extras = args.extras or args.ayanamsa is not None or args.tamil or args.rising == "visible"
    ayanamsa = args.ayanamsa or "lahiri"
    eclipses: list[Eclipse] = []
    try:
        # The month's days as almarind.month gives them (from the first date the almanac computes).
        days = localise(almarind.month(year, month, place, extras=extras, ayanamsa=ayanamsa), args.lang)
        first, last = days[0].date, days[-1].date
        if extras:
            eclipses = localise(_eclipses(first, last, place), args.lang)
    except ValueError as e:
        raise UsageError(str(e)) from None
    from almarind.observances import FIRST_YEAR, LAST_YEAR

    events = []
    if getattr(almarind, "observances", None) is not None and FIRST_YEAR <= year <= LAST_YEAR:
        events = localise(
            [e for e in _observances(year, place, observe_as=args.observe_as) if first <= e.date <= last], args.lang
        )
    if args.format == "json":
        result: dict[str, Any] = {
            "year": year,
            "month": month,
            "place": place.to_dict(),
            "days": [d.to_dict() for d in days],
            "observances": [e.to_dict() for e in events],
        }
        if extras:
            result |= {"ayanamsa": ayanamsa, "eclipses": [e.to_dict() for e in eclipses]}
        return tables.to_json(result)
    if args.format == "csv":
        from almarind.output.common import eclipses_on

        return tables.to_csv(
            [tables.day_row(d, eclipses_on(eclipses, d.date), ayanamsa, not args.machine, args.lang) for d in days]
        )
    if args.format == "ics":
        from almarind.output import ics

        return ics.calendar(
            events,
            place,
            _tithi_spans(days) if args.tithis else (),
            f"almarind {year}-{month:02d}",
            eclipses,
            args.remind,
            args.lang,
        )
    if args.format == "html":
        from almarind.output import html

        return html.month_page(days, events, eclipses, args.pages, args.tamil, args.rising, args.lang)
    return text.month_table(days, events, eclipses, args.rising, args.lang)


def _years(args: argparse.Namespace, place: Place) -> range:
    """The years of a listing: the positional year, or --from .. --to, or this year."""
    first, last = args.first_year, args.last_year
    if first is None and last is None:
        year = _today(place).year if args.year is None else args.year
        return range(year, year + 1)
    if args.year is not None:
        raise UsageError(f"--from/--to: give either the year ({args.year}) or a range, not both")
    if first is None or last is None:
        raise UsageError("--from and --to: give both (the first and the last year of the range)")
    if last < first:
        raise UsageError(f"--to: {last} is before --from {first}")
    return range(first, last + 1)


def _run_events(args: argparse.Namespace, place: Place) -> str | bytes:
    from almarind.output import tables, text

    years = _years(args, place)
    traditions = [args.tradition] if args.tradition else None
    shown = _KINDS[args.command]
    kinds: Sequence[str] | None = shown
    if args.only is not None:
        bad = [k for k in args.only if k not in EVENT_KINDS]
        if bad:
            raise UsageError(f"--only: unknown kind {bad[0]!r}; known: {', '.join(EVENT_KINDS)}")
        kinds = [k for k in args.only if shown is None or k in shown]
        if not kinds:
            raise UsageError(
                f"--only: the {args.command} listing holds {', '.join(shown or ())}; "
                f"use the year command for {', '.join(args.only)}"
            )
    events: list[Any] = []
    seen: set[tuple[str, _dt.date, str]] = set()
    for year in years:
        for e in _observances(year, place, traditions, args.region, kinds, args.ids, args.observe_as):
            if (e.id, e.date, e.tradition) not in seen:
                seen.add((e.id, e.date, e.tradition))
                events.append(e)
    first, last = _dt.date(years[0], 1, 1), _dt.date(years[-1], 12, 31)
    span = str(years[0]) if len(years) == 1 else f"{years[0]}-{years[-1]}"
    english, events = events, localise(events, args.lang)
    if args.format == "json":
        return tables.to_json([e.to_dict() for e in events])
    if args.format == "csv":
        if args.machine:
            return tables.to_csv([tables.event_row(e) for e in events], tables.EVENT_COLUMNS)
        if not args.english:
            return tables.to_csv(
                [tables.readable_event_row(e, args.lang) for e in events], tables.READABLE_EVENT_COLUMNS
            )
        rows = [tables.readable_event_row(e, args.lang, en) for e, en in zip(events, english, strict=True)]
        return tables.to_csv(rows, tables.BILINGUAL_EVENT_COLUMNS)
    if args.format == "ics":
        from almarind.output import ics

        tithis: Sequence[Limb] = ()
        if args.tithis:
            tithis = localise(_tithi_spans(_days(first, last, place)), args.lang)
        eclipses: list[Eclipse] = []
        if getattr(args, "eclipses", False):
            eclipses = localise(_eclipses(first, last, place), args.lang)
        return ics.calendar(events, place, tithis, f"almarind {args.command} {span}", eclipses, args.remind, args.lang)
    if args.lang == "en":
        title = f"{_TITLES[args.command]} of {span} at {place}"
    else:
        title = f"{label(_TITLES[args.command], args.lang)} {span}: {place}"
    return text.event_list(events, title, args.lang)


def _run_shraddha(args: argparse.Namespace, place: Place) -> str | bytes:
    from almarind.output import tables, text
    from almarind.results.almanac import shraddha_rites, yearly_shraddha

    death = args.death
    # The place's civil time over the span the rites fall in: each date read with its own offset.
    result: Mapping[str, Any]
    if args.timeline:
        result = _rites_fields(shraddha_rites(death, place, monthly=12, annual=10, pitru=10))
        title = f"Shraddha timeline of a death on {death.isoformat()} at {place}"
        if args.lang != "en":
            title = f"{label('Shraddha', args.lang)}: {label('death', args.lang)} {death.isoformat()}, {place}"
    else:
        year = _today(place).year if args.year is None else args.year
        one = yearly_shraddha(death, year, place)
        if one is None:
            raise UsageError(f"shraddha: no shraddha date of a death on {death.isoformat()} falls in {year}")
        result = _shraddha_fields(one)
        title = f"Shraddha in {year} of a death on {death.isoformat()} at {place}"
        if args.lang != "en":
            title = f"{label('Shraddha', args.lang)} {year}: {label('death', args.lang)} {death.isoformat()}, {place}"
    if args.lang != "en":
        from almarind.names import localise_record

        result = localise_record(result, args.lang)
    if args.format == "json":
        return tables.to_json(result)
    if args.format == "csv":
        if "reasoning" in result:
            return tables.to_csv([result])
        rows = [
            {"rite": rite, **r}
            for rite in ("monthly_shraddhas", "annual_shraddhas", "pitru_paksha_dates")
            for r in result[rite]
        ]
        days = [
            {
                "rite": rite,
                "date": result[rite],
                "tithi_name": "",
                "tithi_number": "",
                "paksha": "",
                "nakshatra_name": "",
                "masa": "",
                "vara": "",
            }
            for rite in ("teesra", "dashama", "terahvin")
        ]
        return tables.to_csv(
            days + rows, ["rite", "date", "tithi_name", "tithi_number", "paksha", "nakshatra_name", "masa", "vara"]
        )
    return text.shraddha_page(result, title, args.lang)


def _shraddha_fields(one: Anniversary) -> dict[str, Any]:
    """The terminal's record of a year's shraddha (its JSON and CSV keep these fields)."""
    return {
        "tithi": one.tithi,
        "lunar_month": one.lunar_month,
        "lunar_month_name": one.lunar_month_name,
        "year": one.date.year,
        "month": one.date.month,
        "day": one.date.day,
        "sunrise_jd": one.sunrise_jd,
        "reasoning": one.reasoning,
    }


def _rite_fields(d: RiteDay) -> dict[str, Any]:
    return {
        "date": d.date.isoformat(),
        "tithi_name": d.tithi,
        "tithi_number": d.tithi_number,
        "paksha": d.paksha,
        "nakshatra_name": d.nakshatra,
        "masa": d.lunar_month,
        "vara": d.weekday,
    }


def _rites_fields(rites: ShraddhaRites) -> dict[str, Any]:
    """The terminal's record of a shraddha timeline (its JSON and CSV keep these fields)."""
    return {
        "death_date": rites.death.isoformat(),
        "death_tithi": rites.tithi,
        "death_tithi_number": rites.tithi_number,
        "death_paksha": rites.paksha,
        "death_nakshatra": rites.nakshatra,
        "death_masa": rites.lunar_month,
        "teesra": rites.teesra.isoformat(),
        "dashama": rites.dashama.isoformat(),
        "terahvin": rites.terahvin.isoformat(),
        "monthly_shraddhas": [_rite_fields(d) for d in rites.monthly],
        "annual_shraddhas": [_rite_fields(d) for d in rites.annual],
        "pitru_paksha_dates": [_rite_fields(d) for d in rites.pitru_paksha],
    }


def _run_catalogue(args: argparse.Namespace, _place: Place) -> str:
    from almarind.observance.catalogue import load_catalogue
    from almarind.output import tables, text

    catalogue = load_catalogue()
    if args.query is not None:
        found = catalogue.search(args.query)
        if not len(found):
            try:
                catalogue.find(args.query)  # no entry contains it: say which come close
            except LookupError as e:
                raise UsageError(f"catalogue: {e.args[0]}") from None
        catalogue = found

    def names(e: Any) -> tuple[str, list[str]]:
        """The entry's name in --lang's script and its other names (the English one first)."""
        if args.lang == "en":
            return e.name, list(e.aliases)
        from almarind.names import observance_name

        return observance_name(e.id, e.devanagari, args.lang), [e.name, *(a for a in e.aliases if a != e.name)]

    rows = [
        {
            "id": e.id,
            "name": names(e)[0],
            "aliases": " | ".join(names(e)[1]),
            "kind": e.event_kind,
            "tradition": e.tradition,
            "regions": " ".join(e.regions),
            "rule": e.textual_rule,
        }
        for e in catalogue
    ]
    if args.format == "json":
        return tables.to_json(
            [{**r, "aliases": names(e)[1], "regions": list(e.regions)} for r, e in zip(rows, catalogue)]
        )
    if args.format == "csv":
        return tables.to_csv(rows, ("id", "name", "aliases", "kind", "tradition", "regions", "rule"))
    return text.catalogue_list(rows, args.lang)
