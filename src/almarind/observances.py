"""``observances(year, place)``: the observances of a year at a place, from the catalogue, as
typed events sorted by date.

Every date, and everything an event says, comes from the engine in one call for the whole
catalogue (``_core.observances``, src/engine/observance/year_observances): each occurrence once,
with its reasoning, the limb that fixes it, the ingress of a solar observance, the Smartha and
Vaishnava fasts of an ekadashi and their parana windows. This module selects the entries, types
the engine's events in the place's zone and keeps observances as at a home place (observe_as).
"""

from __future__ import annotations

import dataclasses
import datetime as _dt
import functools
from collections.abc import Sized
from datetime import tzinfo
from typing import TYPE_CHECKING, Any, Iterable, Mapping

from almarind import _core
from almarind.observance.catalogue import NEAREST_BASE, Catalogue, Observance, load_catalogue
from almarind.observance.events import Event, Parana
from almarind.place import Place
from almarind.place.zones import jd_to_datetime, transitions_for_dates
from almarind.results import Limb

if TYPE_CHECKING:
    from almarind._core import ParanaEvent, YearEvent

__all__ = ["observances", "FIRST_YEAR", "LAST_YEAR", "HOME_PLACES", "SOLAR_RULES"]

# The years of the almanac (almarind._dates.FIRST_DATE and LAST_DATE): the engine reaches into
# the years either side for their lunar months, and an event's instants are datetimes.
FIRST_YEAR = 1
LAST_YEAR = 3000


def observances(
    year: int,
    place: Place,
    *,
    traditions: str | Iterable[str] | None = None,
    regions: str | Iterable[str] | None = None,
    kinds: str | Iterable[str] | None = None,
    ids: str | Iterable[str] | None = None,
    catalogue: Catalogue | None = None,
    observe_as: Place | str | None = None,
) -> list[Event]:
    """The observances of ``year`` at ``place``: one list of :class:`~almarind.observance.events.Event`
    sorted by local date (then catalogue order).

    ``observe_as`` keeps the solar-calendar observances (``SOLAR_RULES``: the sankrantis, the
    first days of solar months such as Thai Pongal, Vishu and Pohela Boishakh, the nakshatra
    days of a solar month such as Onam and Thaipusam, and the tithis of a solar month such as
    Kerala's Sreekrishna Jayanthi in Chingam) as the almanac of another place reckons
    them: a family abroad keeping them as at home. It is a Place, a region of ``HOME_PLACES``
    ("tamil_nadu": reckoned at Chennai) or a place name for ``Place.find``. Those events carry
    the home place's date, their instants shown in ``place``'s zone, and say so in their
    reasoning; every other observance stays as ``place`` keeps it. Thai Pongal 2027 at Edison,
    NJ: 14 January by the local reckoning (the Makara ingress at 10:36 EST comes before sunset
    there), 15 January with ``observe_as="tamil_nadu"`` (at 21:06 IST the ingress comes after
    Chennai's sunset), the ingress shown at 10:36 EST.

    ``catalogue`` defaults to the shipped one (``almarind.observance.catalogue.load_catalogue()``);
    ``traditions`` ("smartha", "vaishnava", "both") and ``regions`` (names the catalogue knows)
    select entries as ``Catalogue.select`` does: an entry tagged "both" is kept by every
    tradition, one tagged "all_india" in every region; ``kinds`` keeps the events of those kinds
    (``almarind.observance.events.EVENT_KINDS``) and ``ids`` the entries named by id, name or alias in
    their common spellings ("holi", "Deepavali", "Karva Chauth"). Dates are local civil dates at the place,
    every instant an aware datetime in its zone.

    Each event carries the tithi (or, for a nakshatra day, the nakshatra) that fixes its date
    as a :class:`~almarind.results.Limb` with its start and end, the engine's reasoning, and the
    alternate day where the engine names one. Monthly observances come once per lunar month,
    adhika months included (``adhika`` is then True and the name says "Adhika"). Sankrantis carry
    the ingress as ``moment`` and no limb.

    Ekadashis: an ekadashi whose Smartha and Vaishnava dates agree is one event (tradition
    "both"). Where Dashami still holds at Arunodaya (96 minutes before the Smartha day's
    sunrise), the Vaishnava fast moves to the next day and the ekadashi gives two events, one per
    tradition, each dated by its own tradition and naming the other as its alternate; both carry
    ``smartha_date`` and ``vaishnava_date``. ``traditions`` keeps the matching events. An
    ekadashi belongs to the year of its Smartha date (its Vaishnava date may be 1 January after).

    Parana, the window in which the fast is broken, on the day after the fast's date, by the
    engine's rule of the event's tradition (an event of both has the Smartha window as
    ``parana`` and the Vaishnava one as ``vaishnava_parana``): the fast is broken
    within Dvadashi after Hari Vasara (its first quarter), in the pratah kaala (the first fifth
    of the daytime), or in the aparahna where Hari Vasara outlasts the pratah kaala; the
    Vaishnava window ends at one third of the daytime. The daytime is the visible one (the Sun's
    upper limb with refraction, from rising to setting), as the almanacs that print parana times
    reckon it. A window never crosses sunset, and its
    ``rule`` says which bounds apply. ``parana`` is None where the parana day has no sunrise or
    sunset (polar day or night) or no window.

    Entries whose rule needs an extension the engine lacks (``Observance.approximated``, from
    ``almarind.observance.catalogue.NEAREST_BASE``; none today) are placed by the nearest base rule:
    ``approximated`` names the extensions and the reasoning ends with a note saying so. The first
    days of solar months (Pongal, Puthandu, Vishu, Pohela Boishakh) carry their ingress as
    ``moment``, which may fall on the day before.

    Raises TypeError or ValueError naming the field: ``year`` (an int, FIRST_YEAR..LAST_YEAR),
    ``place`` (an ``almarind.Place``), ``traditions``, ``regions`` and ``kinds`` (known names, not
    empty), ``catalogue`` (a ``Catalogue``), ``observe_as`` (a Place, region or place name that
    is found); LookupError naming an unknown id among ``ids`` and
    the closest ones.
    """
    year = _require_year(year)
    if not isinstance(place, Place):
        raise TypeError(f"place: expected an almarind.Place, got {type(place).__name__}")
    if catalogue is None:
        catalogue = load_catalogue()
    elif not isinstance(catalogue, Catalogue):
        raise TypeError(
            f"catalogue: expected an almarind.observance.catalogue.Catalogue, got {type(catalogue).__name__}"
        )
    for field, value in (("traditions", traditions), ("regions", regions), ("kinds", kinds), ("ids", ids)):
        if value is not None and not isinstance(value, str) and isinstance(value, Sized) and not len(value):
            raise ValueError(f"{field}: empty; give None for all, or at least one name")
    home = None if observe_as is None else _home(observe_as)
    chosen = catalogue.select(traditions=traditions, regions=regions, kinds=kinds, ids=ids)
    wanted = None if traditions is None else {traditions} if isinstance(traditions, str) else set(traditions)
    work = _Year(year, place, list(chosen), wanted)
    if home is None:
        return work.events()
    solar = [e for e in chosen if e.rule in SOLAR_RULES]
    ids_at_home = {e.id for e in solar}
    events = [e for e in work.events() if e.id not in ids_at_home]
    events += [_as_at_home(e, place, home) for e in _Year(year, home, solar, wanted).events()]
    events.sort(key=lambda e: (e.date, work.order[e.id], e.tradition))
    return events


# The observances that the Sun's ingress places: the sankrantis, the first days of solar months,
# and the nakshatra days and tithis counted within a solar month.
SOLAR_RULES = ("sankranti", "solar_month_start", "nakshatra_at_sunrise", "tithi_in_solar_month")

# The place whose almanac a region's solar calendar is reckoned for: its capital (Chennai for
# Tamil Nadu's Tamil calendar, Thiruvananthapuram for Kerala's, Kolkata for Bengal's, ...).
HOME_PLACES: Mapping[str, Place] = {
    "tamil_nadu": Place(13.0827, 80.2707, 6.0, "Asia/Kolkata", "Chennai"),
    "kerala": Place(8.5241, 76.9366, 10.0, "Asia/Kolkata", "Thiruvananthapuram"),
    "bengal": Place(22.5726, 88.3639, 9.0, "Asia/Kolkata", "Kolkata"),
    "odisha": Place(20.2961, 85.8245, 45.0, "Asia/Kolkata", "Bhubaneswar"),
    "assam": Place(26.1445, 91.7362, 55.0, "Asia/Kolkata", "Guwahati"),
    "punjab": Place(30.7333, 76.7794, 321.0, "Asia/Kolkata", "Chandigarh"),
    "karnataka": Place(12.9716, 77.5946, 920.0, "Asia/Kolkata", "Bengaluru"),
    "andhra_pradesh": Place(16.5062, 80.6480, 23.0, "Asia/Kolkata", "Vijayawada"),
    "telangana": Place(17.3850, 78.4867, 505.0, "Asia/Kolkata", "Hyderabad"),
    "maharashtra": Place(19.0760, 72.8777, 14.0, "Asia/Kolkata", "Mumbai"),
    "gujarat": Place(23.0225, 72.5714, 53.0, "Asia/Kolkata", "Ahmedabad"),
    "nepal": Place(27.7172, 85.3240, 1400.0, "Asia/Kathmandu", "Kathmandu"),
}


def _home(value: object) -> Place:
    """The place of ``observe_as``: a Place, a region of HOME_PLACES, or a place name."""
    if isinstance(value, Place):
        return value
    if not isinstance(value, str):
        raise TypeError(f"observe_as: expected an almarind.Place, a region or a place name, got {type(value).__name__}")
    if value in HOME_PLACES:
        return HOME_PLACES[value]
    try:
        return Place.find(value)
    except (LookupError, ValueError) as e:
        raise ValueError(
            f"observe_as: {value!r} is neither a region ({', '.join(HOME_PLACES)}) "
            f"nor a place: {e.args[0] if e.args else e}"
        ) from None


def _as_at_home(event: Event, place: Place, home: Place) -> Event:
    """An event of the home place, kept at ``place``: its date, its instants in place's zone."""
    zone = place.zone
    limb = event.limb
    if limb is not None:
        limb = dataclasses.replace(limb, start=limb.start.astimezone(zone), end=limb.end.astimezone(zone))
    moment = None if event.moment is None else event.moment.astimezone(zone)
    where = home.name or str(home)
    return dataclasses.replace(
        event,
        place=place,
        limb=limb,
        moment=moment,
        reasoning=f"{event.reasoning} Observed as in {where}: the date its almanac keeps there, "
        f"the times in {place.timezone}.",
    )


def _require_year(year: object) -> int:
    if isinstance(year, bool) or not isinstance(year, int):
        raise TypeError(f"year: expected an int, got {type(year).__name__}")
    if not FIRST_YEAR <= year <= LAST_YEAR:
        raise ValueError(f"year: {year} lies outside the years the almanac computes, {FIRST_YEAR}..{LAST_YEAR}")
    return year


# ---- the engine's events, typed -----------------------------------------------------------------

# The civil-time table given to the engine reaches this far beyond the year: its lunar months,
# and the days either side that a tithi's span or a neighbouring sunrise touches.
_TABLE_MARGIN_DAYS = 40


@functools.lru_cache(maxsize=256)
def year_table(zone: tzinfo, year: int) -> list[tuple[float, int]]:
    """The civil-time table the engine is given for the observances of a year in a zone: the
    year and its margins (places that share a zone share it; the caller does not change it)."""
    return transitions_for_dates(_dt.date(year, 1, 1), _dt.date(year, 12, 31), zone, margin_days=_TABLE_MARGIN_DAYS)


def engine_query(catalogue: Catalogue) -> tuple[list[dict[str, Any]], list[dict[str, Any]], list[dict[str, Any]]]:
    """What the engine's observances of a year are asked with, for a catalogue's entries (by their
    nearest base rule): the entries, their festival definitions and their ekadashi definitions."""
    base = [e.nearest_base() for e in catalogue]
    entries = [
        {
            k: v
            for k, v in (
                ("id", e.id),
                ("rule", e.rule),
                ("tradition", e.tradition),
                ("tithi", e.tithi),
                ("nakshatra", e.nakshatra),
                ("sankranti_index", e.sankranti_index),
                ("day_offset", e.day_offset),
                ("weekday_before", e.weekday_before),
            )
            if v is not None
        }
        for e in base
    ]
    return entries, *engine_definitions(Catalogue(base))


def _engine_events(year: int, place: Place, catalogue: Catalogue) -> list[YearEvent]:
    """The engine's events of the catalogue's entries in the year at the place, under the place's
    civil time (the zone table of the year and its margins): each local midnight, local date and
    clock time in a reasoning is read with the offset in force at its instant."""
    return _core.observances(
        *engine_query(catalogue), year, place.latitude, place.longitude, place.altitude, year_table(place.zone, year)
    )


def _date(value: tuple[int, int, int] | None) -> _dt.date | None:
    return None if value is None else _dt.date(*value)


class _Year:
    """One observances() call: the engine's events of the selected entries, typed."""

    def __init__(self, year: int, place: Place, entries: list[Observance], traditions: set[str] | None) -> None:
        self.year, self.place, self.traditions = year, place, traditions
        self.entries = entries
        self.order = {e.id: n for n, e in enumerate(entries)}

    def events(self) -> list[Event]:
        events = [self._event(r) for r in _engine_events(self.year, self.place, Catalogue(self.entries))]
        if self.traditions is not None:
            events = [e for e in events if e.tradition == "both" or e.tradition in self.traditions]
        return events

    def _event(self, r: YearEvent) -> Event:
        entry = self.entries[r["entry"]]
        tz = self.place.zone
        reasoning = r["reasoning"]
        approximated = entry.approximated
        if approximated:
            instead = "; ".join(f"{label}: {NEAREST_BASE[label][1]}" for label in approximated)
            reasoning += f" Provisional: placed by the nearest base rule ({instead})."
        month, adhika = r["lunar_month"], r["adhika"]
        name = entry.name
        if entry.rule == "monthly":
            name = f"{entry.name} ({'Adhika ' if adhika else ''}{month})"
        span, limb = r["limb"], None
        if span is not None:
            limb = Limb(
                span["kind"],
                span["number"],
                span["name"],
                jd_to_datetime(span["start_jd"], tz),
                jd_to_datetime(span["end_jd"], tz),
                span["start_jd"],
                span["end_jd"],
                span["paksha"],
                span["lord"],
                span["pada"],
            )
        moment = None if r["moment_jd"] is None else jd_to_datetime(r["moment_jd"], tz)
        return Event(
            id=entry.id,
            name=name,
            devanagari=entry.devanagari,
            kind="monthly" if entry.rule == "monthly" else entry.kind,
            date=_dt.date(*r["date"]),
            place=self.place,
            tradition=r["tradition"],
            regions=entry.regions,
            description=entry.description,
            textual_rule=entry.textual_rule,
            reasoning=reasoning,
            limb=limb,
            moment=moment,
            alternate_date=_date(r["alternate_date"]),
            alternate_reason=r["alternate_reason"],
            smartha_date=_date(r["smartha_date"]),
            vaishnava_date=_date(r["vaishnava_date"]),
            parana=self._parana(r["parana"]),
            vaishnava_parana=self._parana(r["vaishnava_parana"]),
            lunar_month=month,
            adhika=adhika,
            approximated=approximated,
        )

    def _parana(self, w: ParanaEvent | None) -> Parana | None:
        if w is None:
            return None
        tz = self.place.zone
        return Parana(
            _dt.date(*w["date"]),
            jd_to_datetime(w["start_jd"], tz),
            jd_to_datetime(w["end_jd"], tz),
            w["rule"],
            w["start_jd"],
            w["end_jd"],
        )


def observance_days(events: list[YearEvent], catalogue: Catalogue) -> list[tuple[_dt.date, str]]:
    """The (date, id) of the engine's events of a catalogue (as observances() is given them), in
    their order."""
    entries = list(catalogue)
    return [(_dt.date(*r["date"]), entries[r["entry"]].id) for r in events]


def engine_definitions(catalogue: Catalogue) -> tuple[list[dict[str, Any]], list[dict[str, Any]]]:
    """The engine's festival and ekadashi definitions of a catalogue's entries (by their nearest
    base rule), as observances() gives them to the engine."""
    base = [e.nearest_base() for e in catalogue]
    return [d for e in base for d in e.festival_definitions()], Catalogue(base).ekadashi_definitions()
