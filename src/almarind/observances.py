"""``observances(year, place)``: the observances of a year at a place, from the catalogue, as
typed events sorted by date.

Every date comes from the engine's rules (``_core.festivals`` for festivals, jayantis, new
years, monthly observances, sankrantis, nakshatra days and the adhika-month ekadashis;
``_core.ekadashis`` for the ekadashis of the regular months), computed once per call for the
whole catalogue; this module adds the limb that fixes each date, the sankranti moments, the
Vaishnava date of the adhika-month ekadashis and the parana windows.
"""

from __future__ import annotations

import dataclasses
import datetime as _dt
import functools
from collections.abc import Sized
from datetime import tzinfo
from typing import TYPE_CHECKING, Any, Callable, Iterable, Iterator, Literal, Mapping, TypeVar

from almarind import _core
from almarind._dates import almanac_weekday
from almarind.observance.catalogue import NAKSHATRAS, NEAREST_BASE, TITHI_LABELS, Catalogue, Observance, load_catalogue
from almarind.observance.events import Event, Parana
from almarind.place import Place
from almarind.place.zones import jd_to_datetime, midnight_offset, transitions_for_dates
from almarind.results import Limb

if TYPE_CHECKING:
    from almarind._core import Ekadashi, Festival, FiveLimbs, LunarMonth

_R = TypeVar("_R")

__all__ = ["observances", "FIRST_YEAR", "LAST_YEAR", "HOME_PLACES", "SOLAR_RULES"]

# The years whose neighbouring days (a lunar month reaches into the years either side) the
# almanac computes: see almarind._dates.FIRST_DATE and LAST_DATE.
FIRST_YEAR = 2
LAST_YEAR = 2999

_ONE_DAY = _dt.timedelta(days=1)
# The rules whose date an ingress fixes: the event carries the ingress as its moment, no limb.
_INGRESS_RULES = ("sankranti", "solar_month_start")
# The rules kept on a nakshatra's day: the event carries the star's span as its limb.
_STAR_RULES = ("nakshatra_at_sunrise", "nakshatra_in_fortnight")


def observances(year: int, place: Place, *, traditions: str | Iterable[str] | None = None,
                regions: str | Iterable[str] | None = None, kinds: str | Iterable[str] | None = None,
                ids: str | Iterable[str] | None = None, catalogue: Catalogue | None = None,
                observe_as: Place | str | None = None) -> list[Event]:
    """The observances of ``year`` at ``place``: one list of :class:`~almarind.observance.events.Event`
    sorted by local date (then catalogue order).

    ``observe_as`` keeps the solar-calendar observances (``SOLAR_RULES``: the sankrantis, the
    first days of solar months such as Thai Pongal, Vishu and Pohela Boishakh, and the nakshatra
    days of a solar month such as Onam and Thaipusam) as the almanac of another place reckons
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
        raise TypeError("catalogue: expected an almarind.observance.catalogue.Catalogue, "
                        f"got {type(catalogue).__name__}")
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


# The observances that the Sun's ingress places: the sankrantis, the first days of solar months
# and the nakshatra days counted within a solar month.
SOLAR_RULES = ("sankranti", "solar_month_start", "nakshatra_at_sunrise")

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
        raise TypeError(f"observe_as: expected an almarind.Place, a region or a place name, "
                        f"got {type(value).__name__}")
    if value in HOME_PLACES:
        return HOME_PLACES[value]
    try:
        return Place.find(value)
    except (LookupError, ValueError) as e:
        raise ValueError(f"observe_as: {value!r} is neither a region ({', '.join(HOME_PLACES)}) "
                         f"nor a place: {e.args[0] if e.args else e}") from None


def _as_at_home(event: Event, place: Place, home: Place) -> Event:
    """An event of the home place, kept at ``place``: its date, its instants in place's zone."""
    zone = place.zone
    limb = event.limb
    if limb is not None:
        limb = dataclasses.replace(limb, start=limb.start.astimezone(zone), end=limb.end.astimezone(zone))
    moment = None if event.moment is None else event.moment.astimezone(zone)
    where = home.name or str(home)
    return dataclasses.replace(
        event, place=place, limb=limb, moment=moment,
        reasoning=f"{event.reasoning} Observed as in {where}: the date its almanac keeps there, "
                  f"the times in {place.timezone}.")


def _require_year(year: object) -> int:
    if isinstance(year, bool) or not isinstance(year, int):
        raise TypeError(f"year: expected an int, got {type(year).__name__}")
    if not FIRST_YEAR <= year <= LAST_YEAR:
        raise ValueError(f"year: {year} lies outside the years the almanac computes, {FIRST_YEAR}..{LAST_YEAR}")
    return year


# ---- the engine at the place's civil time --------------------------------------------------------

def _number(value: int | None, field: str, entry: Observance) -> int:
    """A number the entry's rule requires (the catalogue checks it is there)."""
    if value is None:
        raise ValueError(f"{field}: missing in entry {entry.id!r}, whose rule {entry.rule!r} needs it")
    return value


def _definitions(year: int, base: list[Observance]
                 ) -> tuple[list[dict[str, Any]], list[dict[str, Any]], dict[str, float]]:
    """The engine's festival and ekadashi definitions of the entries, and the ingress JD of each
    entry whose date an ingress fixes (sankranti and solar-month rules) in the year."""
    sankrantis = _core.py_compute_sankrantis(year)
    ingress = {e.id: sankrantis[index]["jd"] for e in base if e.rule in _INGRESS_RULES
               for index in (_number(e.sankranti_index, "sankranti_index", e),)
               if index < len(sankrantis)}
    return *engine_definitions(Catalogue(base)), ingress


# The civil-time table given to the engine reaches this far beyond the year: its lunar months,
# and the days either side that a tithi's span or a neighbouring sunrise touches.
_TABLE_MARGIN_DAYS = 40


@functools.lru_cache(maxsize=256)
def year_table(zone: tzinfo, year: int) -> list[tuple[float, int]]:
    """The civil-time table the engine is given for the observances of a year in a zone: the
    year and its margins (places that share a zone share it; the caller does not change it)."""
    return transitions_for_dates(_dt.date(year, 1, 1), _dt.date(year, 12, 31), zone, margin_days=_TABLE_MARGIN_DAYS)


def _engine(year: int, place: Place, festival_defs: list[dict[str, Any]],
            ekadashi_defs: list[dict[str, Any]]) -> tuple[list[Festival], list[Ekadashi]]:
    """The engine's festivals and ekadashis of the year at the place, under the place's civil
    time: one call each with the zone table of the year and its margins (zoneinfo), so that each
    local midnight, local date and clock time in a reasoning is read with the offset in force at
    its instant. Where the zone keeps one offset, the table's one entry gives exactly the results
    of the fixed-offset functions."""
    where = (place.latitude, place.longitude, place.altitude)
    table = year_table(place.zone, year)
    return (_core.festivals(festival_defs, year, *where, table),
            _core.ekadashis(ekadashi_defs, year, *where, table))


def _ymd(r: Mapping[str, Any], prefix: str = "") -> _dt.date:
    return _dt.date(r[prefix + "year"], r[prefix + "month"], r[prefix + "day"])


def _unique(results: list[_R], key: Callable[[_R], object]) -> list[_R]:
    """The results without repeats of the same occurrence (the same key), first kept."""
    seen: set[object] = set()
    kept: list[_R] = []
    for r in results:
        k = key(r)
        if k not in seen:
            seen.add(k)
            kept.append(r)
    return kept


class _Sky:
    """The engine's almanac of dates at the place (sunrise, sunset, the limbs at sunrise with
    their spans), computed once per date within one observances() call."""

    def __init__(self, place: Place) -> None:
        self.place = place
        self._raw: dict[_dt.date, FiveLimbs] = {}

    def raw(self, day: _dt.date) -> FiveLimbs:
        raw = self._raw.get(day)
        if raw is None:
            p = self.place
            raw = self._raw[day] = _core.py_compute_almarind(
                day.year, day.month, day.day, p.latitude, p.longitude, p.altitude,
                midnight_offset(day, p.zone), almanac_weekday(day))
        return raw

    def limb(self, kind: Literal["tithi", "nakshatra"], number: int, day: _dt.date) -> Limb | None:
        """The span of tithi or nakshatra ``number`` nearest ``day``: the one at its sunrise, else at
        the next or the previous sunrise, else one that lies wholly between two sunrises (a kshaya
        tithi or nakshatra, which the engine places on the day it begins). None when none is near."""
        count = 30 if kind == "tithi" else 27

        def after(n: int) -> int:
            return n % count + 1

        days = (day, day + _ONE_DAY, day - _ONE_DAY)
        for d in days:
            span = self.raw(d)[kind]
            if span["number"] == number:
                return Limb.from_raw(kind, span, self.place.zone)
        for first, second in ((day, day + _ONE_DAY), (day - _ONE_DAY, day)):
            a, b = self.raw(first)[kind], self.raw(second)[kind]
            if after(a["number"]) == number and after(number) == b["number"]:
                tz = self.place.zone
                start, end = jd_to_datetime(a["end_jd"], tz), jd_to_datetime(b["start_jd"], tz)
                if kind == "nakshatra":  # a star between two sunrises (Karthigai Deepam 2024 at Chennai);
                    # no sunrise's record names its lord
                    return Limb("nakshatra", number, NAKSHATRAS[number - 1], start, end, a["end_jd"], b["start_jd"])
                return Limb("tithi", number, TITHI_LABELS[number - 1], start, end, a["end_jd"], b["start_jd"],
                            "Shukla" if number <= 15 else "Krishna")
        return None

    def sun(self, day: _dt.date) -> tuple[float, float] | None:
        """Sunrise and sunset JDs of the date, None without either."""
        s = self.raw(day)["sun"]
        if s["sunrise_jd"] == 0.0 or s["sunset_jd"] == 0.0:
            return None
        return s["sunrise_jd"], s["sunset_jd"]

    def parana(self, fast: _dt.date, ekadashi: int, vaishnava: bool) -> Parana | None:
        """The parana window on the day after ``fast``, by the engine's rule of the tradition."""
        p = self.place
        w = _core.parana(fast.year, fast.month, fast.day, ekadashi, vaishnava, p.latitude, p.longitude, p.altitude,
                         year_table(p.zone, fast.year))
        if w is None:
            return None
        tz = p.zone
        return Parana(fast + _ONE_DAY, jd_to_datetime(w["start_jd"], tz), jd_to_datetime(w["end_jd"], tz), w["rule"],
                      w["start_jd"], w["end_jd"])

    def fasts(self, day: _dt.date, ekadashi: int) -> tuple[_dt.date, _dt.date, str] | None:
        """The engine's Smartha and Vaishnava fasts of the ekadashi whose first candidate day is
        ``day``, and its words on where each falls."""
        p = self.place
        f = _core.ekadashi_fasts(day.year, day.month, day.day, ekadashi, p.latitude, p.longitude, p.altitude,
                                 year_table(p.zone, day.year))
        if f is None:
            return None
        return _ymd(f, "smartha_"), _ymd(f, "vaishnava_"), f["rule"]


# ---- events --------------------------------------------------------------------------------------

class _Year:
    """One observances() call: the engine's results for the selected entries, made events."""

    def __init__(self, year: int, place: Place, entries: list[Observance], traditions: set[str] | None) -> None:
        self.year, self.place, self.traditions = year, place, traditions
        self.entries = {e.id: e for e in entries}
        self.order = {e.id: n for n, e in enumerate(entries)}
        self.base = {e.id: e.nearest_base() for e in entries}
        self.sky = _Sky(place)
        self._months: list[LunarMonth] | None = None
        self._fast_rules: dict[int, str] = {}  # id of an adhika-month ekadashi's result: its fasts' words

    def events(self) -> list[Event]:
        festival_defs, ekadashi_defs, ingress = _definitions(self.year, list(self.base.values()))
        festivals, ekadashis = _engine(self.year, self.place, festival_defs, ekadashi_defs)
        events: list[Event] = []
        for entry, date, vaishnava, festival, ekadashi in self.occurrences(festivals, ekadashis):
            if vaishnava is None:
                assert festival is not None
                events += self._festival(entry, festival, ingress)
            elif ekadashi is not None:
                events += self._ekadashi(entry, ekadashi["lunar_month_name"], date, vaishnava, ekadashi["reasoning"])
            else:  # an adhika-month ekadashi, placed as a tithi at sunrise, its fasts by the engine
                assert festival is not None
                reasoning = festival["reasoning"] + self._fast_rules.get(id(festival), "")
                events += self._ekadashi(entry, festival["lunar_month_name"] or None, date, vaishnava, reasoning,
                                         adhika=festival["is_adhik_month"])
        if self.traditions is not None:
            events = [e for e in events if e.tradition == "both" or e.tradition in self.traditions]
        events.sort(key=lambda e: (e.date, self.order[e.id], e.tradition))
        return events

    def occurrences(self, festivals: list[Festival], ekadashis: list[Ekadashi]
                    ) -> Iterator[tuple[Observance, _dt.date, _dt.date | None, Festival | None, Ekadashi | None]]:
        """Each of the engine's results once: its entry, its date, for an ekadashi its Vaishnava
        date (None for every other observance), and the result (festival or ekadashi).

        Where a month's tithi holds at none of its sunrises (a polar day or night) the engine
        places it at the sunrise holding that tithi nearest the month's ingress, which can be the
        date of the same observance in the neighbouring month: where one entry falls twice on a
        date and only one of them lies in the month it names, that one is kept, so that no date
        lists one observance twice under two month names."""
        festivals = _unique(festivals, lambda r: (r["festival_id"], _ymd(r)))
        named: dict[tuple[str, _dt.date], list[Festival]] = {}
        for r in festivals:
            named.setdefault((r["festival_id"].split(":", 1)[0], _ymd(r)), []).append(r)
        for same_day in named.values():
            if len(same_day) > 1:
                inside = [r for r in same_day if self._in_named_month(r)]
                if len(inside) == 1:  # the others were placed from a neighbouring month
                    same_day[:] = inside
        kept = {id(r) for same_day in named.values() for r in same_day}
        for r in festivals:
            if id(r) not in kept:
                continue
            entry = self.entries[r["festival_id"].split(":", 1)[0]]
            date = _ymd(r)
            vaishnava = None
            if self.base[entry.id].rule == "ekadashi":  # the engine's two fasts of the day it placed
                fasts = self.sky.fasts(date, _number(entry.tithi, "tithi", entry))
                if fasts is None:
                    vaishnava = date
                else:
                    date, vaishnava, rule = fasts
                    self._fast_rules[id(r)] = f" {rule}."
            yield entry, date, vaishnava, r, None
        for x in _unique(ekadashis, lambda x: (x["name"], _ymd(x, "smartha_"))):
            if x["name"] in self.entries:  # a fortnight without an entry is named ""
                yield self.entries[x["name"]], _ymd(x, "smartha_"), _ymd(x, "vaishnava_"), None, x

    def _in_named_month(self, r: Festival) -> bool:
        """Whether the day of a festival result lies in the new-moon month it names: its sunrise,
        or for a day kept before the one at whose sunrise the tithi holds, the next sunrise."""
        if self._months is None:
            self._months = [m for y in (self.year - 1, self.year, self.year + 1)
                            for m in _core.py_compute_lunar_months(y)]
        entry = self.base[r["festival_id"].split(":", 1)[0]]
        slack = 0.0 if r["tithi_at_sunrise"] == entry.tithi else 1.0
        return any(m["name"] == r["lunar_month_name"] and m["is_adhik"] == r["is_adhik_month"]
                   and m["start_jd"] <= r["sunrise_jd"] + slack and r["sunrise_jd"] <= m["end_jd"]
                   for m in self._months)

    def _common(self, entry: Observance, date: _dt.date, reasoning: str, **fields: Any) -> Event:
        approximated = entry.approximated
        if approximated:
            instead = "; ".join(f"{label}: {NEAREST_BASE[label][1]}" for label in approximated)
            reasoning += f" Provisional: placed by the nearest base rule ({instead})."
        fields.setdefault("tradition", entry.tradition)
        return Event(id=entry.id, name=fields.pop("name", entry.name), devanagari=entry.devanagari,
                     kind="monthly" if entry.rule == "monthly" else entry.kind,
                     date=date, place=self.place, regions=entry.regions, description=entry.description,
                     textual_rule=entry.textual_rule, reasoning=reasoning, approximated=approximated,
                     **fields)

    def _festival(self, entry: Observance, r: Festival, ingress: dict[str, float]) -> list[Event]:
        base = self.base[entry.id]
        date = _ymd(r)
        month = r["lunar_month_name"] or None
        adhika = r["is_adhik_month"]
        fields: dict[str, Any] = dict(lunar_month=month, adhika=adhika)
        # A day kept relative to the rule's day carries the limb of the rule's day: day_offset
        # days back, or for a weekday before it the limb's next span after the date.
        ruled = date - _dt.timedelta(days=base.day_offset)
        if base.rule in _INGRESS_RULES:
            fields["moment"] = jd_to_datetime(ingress[entry.id], self.place.zone)
        else:
            kind: Literal["tithi", "nakshatra"] = "nakshatra" if base.rule in _STAR_RULES else "tithi"
            number = _number(base.nakshatra if kind == "nakshatra" else base.tithi, kind, base)
            if base.weekday_before is None:
                fields["limb"] = self.sky.limb(kind, number, ruled)
            else:
                fields["limb"] = next((limb for k in range(1, 8)
                                       if (limb := self.sky.limb(kind, number, ruled + k * _ONE_DAY)) is not None),
                                      None)
        if base.rule == "monthly":
            fields["name"] = f"{entry.name} ({'Adhika ' if adhika else ''}{month})"
        alternate = r["alternate"]
        if alternate is not None:
            fields["alternate_date"] = _ymd(alternate)
            fields["alternate_reason"] = f"{alternate['priority']}: {alternate['reasoning']}"
        return [self._common(entry, date, r["reasoning"], **fields)]

    def _ekadashi(self, entry: Observance, month: str | None, smartha: _dt.date, vaishnava: _dt.date,
                  reasoning: str, adhika: bool = False) -> list[Event]:
        tithi = _number(entry.tithi, "tithi", entry)
        limb = self.sky.limb("tithi", tithi, smartha)
        common = dict(limb=limb, smartha_date=smartha, vaishnava_date=vaishnava, lunar_month=month, adhika=adhika)
        if vaishnava == smartha:
            if entry.tradition == "both":
                windows = dict(parana=self.sky.parana(smartha, tithi, False),
                               vaishnava_parana=self.sky.parana(smartha, tithi, True))
            else:
                windows = dict(parana=self.sky.parana(smartha, tithi, entry.tradition == "vaishnava"))
            return [self._common(entry, smartha, reasoning, **windows, **common)]
        return [self._common(entry, date, reasoning, tradition=tradition,
                             parana=self.sky.parana(date, tithi, tradition == "vaishnava"),
                             alternate_date=other, alternate_reason=_FAST_ALTERNATE[tradition], **common)
                for tradition, date, other in fast_days(entry, smartha, vaishnava)]


# Why a fast kept on the other tradition's date is its alternate.
_FAST_ALTERNATE = {"smartha": "the Vaishnava fast: Dashami at Arunodaya",
                   "vaishnava": "the Smartha fast: Ekadashi at sunrise"}


def fast_days(entry: Observance, smartha: _dt.date, vaishnava: _dt.date
              ) -> list[tuple[str, _dt.date, _dt.date | None]]:
    """The (tradition, date, other date) of an ekadashi entry's fasts: one of tradition "both"
    where the Smartha and Vaishnava dates agree (other None), else those of the traditions the
    entry keeps."""
    if vaishnava == smartha:
        return [(entry.tradition, smartha, None)]
    return [(tradition, date, other)
            for tradition, date, other in (("smartha", smartha, vaishnava), ("vaishnava", vaishnava, smartha))
            if entry.tradition in ("both", tradition)]


def observance_days(year: int, place: Place, festivals: list[Festival], ekadashis: list[Ekadashi],
                    catalogue: Catalogue) -> list[tuple[_dt.date, str]]:
    """The (date, id) of the events ``observances(year, place, catalogue=catalogue)`` gives, in
    its order, from the engine's festivals and ekadashis of that year at the place (computed by
    the caller with the catalogue's definitions under the place's civil time)."""
    work = _Year(year, place, list(catalogue), None)
    days: list[tuple[_dt.date, int, str, str]] = []
    for entry, date, vaishnava, _, _ in work.occurrences(festivals, ekadashis):
        if vaishnava is None:
            days.append((date, work.order[entry.id], entry.tradition, entry.id))
        else:
            days += [(d, work.order[entry.id], tradition, entry.id)
                     for tradition, d, _ in fast_days(entry, date, vaishnava)]
    days.sort(key=lambda d: d[:3])
    return [(d[0], d[3]) for d in days]


def engine_definitions(catalogue: Catalogue) -> tuple[list[dict[str, Any]], list[dict[str, Any]]]:
    """The engine's festival and ekadashi definitions of a catalogue's entries (by their nearest
    base rule), as observances() gives them to the engine."""
    base = [e.nearest_base() for e in catalogue]
    return [d for e in base for d in e.festival_definitions()], Catalogue(base).ekadashi_definitions()
