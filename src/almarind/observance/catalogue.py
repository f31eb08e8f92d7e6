"""The observance catalogue: festivals, jayantis, regional new years, monthly vrats, ekadashis and
sankrantis kept as data in ``almarind/data/observances.toml`` (read with :mod:`tomllib`).

A catalogue file holds ``schema = 1``, optionally ``regions = [...]`` (regions of its own beyond
:data:`REGIONS`), and one ``[[observance]]`` table per observance. Every observance has:

``id`` (lower-case snake_case, unique), ``name`` (English), ``devanagari`` (the name in Devanagari),
``kind`` (one of :data:`KINDS`), ``rule``, ``tradition`` ("smartha", "vaishnava" or "both"),
``regions`` (a non-empty list), ``description`` (one line) and ``textual_rule`` (the rule as an
almanac states it, e.g. "Bhadrapada Shukla Chaturthi, madhyahna-vyapini"); optionally ``aliases``,
the other names it goes by ("Deepavali" for Diwali), which :meth:`Catalogue.find` and
:meth:`Catalogue.search` accept as they accept the id and the name.

The rules and their fields are described in :mod:`almarind.observance.schema`, which reads and
checks a catalogue file; every error is a ValueError naming the file, the observance and the field.
"""

from __future__ import annotations

import dataclasses
import os
from dataclasses import dataclass
from functools import cache
from importlib import resources
from pathlib import Path
from typing import Any, Iterable, Iterator, cast

from almarind.observance.vocabulary import (
    EXTENSIONS,
    KINDS,
    LUNAR_MONTHS,
    NAKSHATRAS,
    NEAREST_BASE,
    REGIONS,
    SOLAR_CALENDARS,
    TITHI_LABELS,
    TRADITIONS,
    EntryKind,
    spelling_key,
)

__all__ = [
    "Catalogue",
    "Observance",
    "load_catalogue",
    "SHIPPED",
    "REGIONS",
    "KINDS",
    "EXTENSIONS",
    "NEAREST_BASE",
    "SOLAR_CALENDARS",
    "spelling_key",
    "LUNAR_MONTHS",
    "TITHI_LABELS",
    "NAKSHATRAS",
]


SHIPPED = "observances.toml"


@dataclass(frozen=True)
class Observance:
    """One validated catalogue entry. Months are amanta numbers 1..12 (``purnimanta_month`` is the
    same month in the full-moon reckoning), tithis 1..30, nakshatras 1..27; labels are in their
    canonical spelling (None where the engine's default holds)."""

    id: str
    name: str
    devanagari: str
    kind: EntryKind
    rule: str
    tradition: str
    regions: tuple[str, ...]
    description: str
    textual_rule: str
    source: str
    lunar_month: int | None = None
    purnimanta_month: int | None = None
    tithi: int | None = None
    priority: str | None = None
    kaala: str | None = None
    adhika_maasa: str | None = None
    month_rule: str | None = None
    avoid_bhadra: bool = False
    joined_with_previous: bool = False
    before_dawn: bool = False
    star_yoga: int | None = None  # a nakshatra 1..27
    sankranti_index: int | None = None
    punya_kaala: bool = False
    nakshatra: int | None = None
    in_solar_month: bool = False
    last_in_solar_month: bool = False
    near_full_moon: bool = False
    evening: bool = False
    solar_calendar: str | None = None
    fortnight: str | None = None  # "shukla" or "krishna"
    aliases: tuple[str, ...] = ()
    day_offset: int = 0
    weekday_before: int | None = None  # 0 = Sunday .. 6 = Saturday

    @property
    def event_kind(self) -> str:
        """The kind of this entry's events (``Event.kind``): "monthly" for a monthly rule, else
        the entry's kind."""
        return "monthly" if self.rule == "monthly" else self.kind

    @property
    def extensions(self) -> tuple[str, ...]:
        """The labels of this entry that the engine's base vocabulary lacks, in EXTENSIONS order."""
        used = {
            "kaala_vyapti": self.priority == "kaala_vyapti",
            "tithi_at_moonrise": "tithi_at_moonrise" in (self.rule, self.month_rule),
            "avoid_bhadra": self.avoid_bhadra,
            "joined_with_previous": self.joined_with_previous,
            "before_dawn": self.before_dawn,
            "star_yoga": self.star_yoga is not None,
            "punya_kaala": self.punya_kaala,
            "in_solar_month": self.in_solar_month,
            "last_in_solar_month": self.last_in_solar_month,
            "near_full_moon": self.near_full_moon,
            "evening": self.evening,
            "day_offset": self.day_offset != 0,
            "weekday_before": self.weekday_before is not None,
            "nakshatra_in_fortnight": self.rule == "nakshatra_in_fortnight",
            "tithi_in_solar_month": self.rule == "tithi_in_solar_month",
        }
        return tuple(label for label in EXTENSIONS if used[label])

    @property
    def in_base_vocabulary(self) -> bool:
        return not self.extensions

    @property
    def approximated(self) -> tuple[str, ...]:
        """The extensions of this entry that the engine does not know yet (NEAREST_BASE)."""
        return tuple(label for label in self.extensions if label in NEAREST_BASE)

    def nearest_base(self) -> "Observance":
        """This entry with each extension the engine lacks replaced by the nearest base rule
        (NEAREST_BASE). The entry itself when it has none."""
        changes: dict[str, Any] = {}
        for label in self.approximated:
            changes.update(NEAREST_BASE[label][0])
        if self.rule == "tithi_at_moonrise" and "tithi_at_moonrise" in self.approximated:
            changes["rule"] = "tithi_at_sunrise"
        return dataclasses.replace(self, **changes) if changes else self

    def festival_definitions(self) -> list[dict[str, Any]]:
        """The definition dictionaries of ``py_compute_festivals`` that place this entry, empty for
        an entry that needs an extension the engine lacks and for a nija-month ekadashi (placed by
        ``py_compute_ekadashis``, see :meth:`Catalogue.ekadashi_definitions`).

        A monthly entry gives two definitions per lunar month, ids ``"<id>:<Month>"`` and
        ``"<id>:adhika:<Month>"`` (the latter yields nothing in a year without that adhika month);
        an adhika-month ekadashi gives ``"<id>:<Month>"`` for each month."""
        if self.approximated or (self.rule == "ekadashi" and self.adhika_maasa != "adhika_only"):
            return []
        relative: dict[str, Any] = {}
        if self.day_offset:
            relative["day_offset"] = self.day_offset
        if self.weekday_before is not None:
            relative["weekday_before"] = self.weekday_before
        return [d | relative for d in self._definitions()]

    def _definitions(self) -> list[dict[str, Any]]:
        if self.rule == "sankranti":
            d = dict(id=self.id, name=self.name, rule="sankranti", sankranti_index=self.sankranti_index)
            if self.punya_kaala:
                d["punya_kaala"] = True
            return [d]
        if self.rule == "solar_month_start":
            return [
                dict(
                    id=self.id,
                    name=self.name,
                    rule="solar_month_start",
                    sankranti_index=self.sankranti_index,
                    solar_calendar=self.solar_calendar,
                )
            ]
        if self.rule == "nakshatra_at_sunrise":
            d = dict(
                id=self.id,
                name=self.name,
                rule="nakshatra_at_sunrise",
                nakshatra=self.nakshatra,
                sankranti_index=self.sankranti_index,
            )
            if self.in_solar_month:
                d["in_solar_month"] = True
            if self.last_in_solar_month:
                d["last_in_solar_month"] = True
            if self.near_full_moon:
                d["near_full_moon"] = True
            if self.evening:
                d["evening"] = True
            return [d]
        if self.rule == "nakshatra_in_fortnight":
            d = dict(
                id=self.id,
                name=self.name,
                rule="nakshatra_in_fortnight",
                nakshatra=self.nakshatra,
                lunar_month=self.lunar_month,
                fortnight=self.fortnight,
            )
            if self.adhika_maasa:
                d["adhika_maasa"] = self.adhika_maasa
            return [d]
        if self.rule == "tithi_in_solar_month":
            d = dict(
                id=self.id,
                name=self.name,
                rule="tithi_in_solar_month",
                tithi=self.tithi,
                sankranti_index=self.sankranti_index,
                solar_calendar=self.solar_calendar,
            )
            d.update({k: v for k, v in (("priority", self.priority), ("kaala", self.kaala)) if v})
            if self.avoid_bhadra:
                d["avoid_bhadra"] = True
            return [d]
        if self.rule in ("tithi_at_sunrise", "tithi_at_moonrise"):
            return [self._tithi_definition(self.id, self.lunar_month, self.adhika_maasa)]
        if self.rule == "ekadashi":
            return [self._tithi_definition(f"{self.id}:{LUNAR_MONTHS[m - 1]}", m, "adhika_only") for m in range(1, 13)]
        # monthly
        return [
            self._tithi_definition(f"{self.id}:{prefix}{LUNAR_MONTHS[m - 1]}", m, adhika)
            for m in range(1, 13)
            for prefix, adhika in (("", None), ("adhika:", "adhika_only"))
        ]

    def _tithi_definition(self, id_: str, month: int | None, adhika: str | None) -> dict[str, Any]:
        rule = self.month_rule or ("tithi_at_moonrise" if self.rule == "tithi_at_moonrise" else "tithi_at_sunrise")
        d: dict[str, Any] = dict(id=id_, name=self.name, rule=rule, lunar_month=month, tithi=self.tithi)
        if self.priority:
            d["priority"] = self.priority
        if self.kaala:
            d["kaala"] = self.kaala
        if self.avoid_bhadra:
            d["avoid_bhadra"] = True
        if self.joined_with_previous:
            d["joined_with_previous"] = True
        if self.before_dawn:
            d["before_dawn"] = True
        if self.star_yoga is not None:
            d["star_yoga"] = self.star_yoga
        if adhika:
            d["adhika_maasa"] = adhika
        return d


class Catalogue:
    """An ordered, id-unique collection of observances."""

    def __init__(self, entries: Iterable[Observance]) -> None:
        self._entries = tuple(entries)
        self._by_id = {e.id: e for e in self._entries}

    def __iter__(self) -> Iterator[Observance]:
        return iter(self._entries)

    def __len__(self) -> int:
        return len(self._entries)

    def __contains__(self, id_: object) -> bool:
        return id_ in self._by_id

    def __getitem__(self, id_: str) -> Observance:
        try:
            return self._by_id[id_]
        except KeyError:
            raise KeyError(f"no observance {id_!r} in the catalogue") from None

    def find(self, query: str) -> Observance:
        """The entry that ``query`` names: its id, its name or one of its aliases, in any case and
        in the common spellings (w for v, ee for i, oo for u, aa for a, an h after a consonant
        or a doubled letter left out: "Karva Chauth", "karwa_chauth", "Deepawali"). Raises
        LookupError naming the query and the closest names where none (or more than one) fits."""
        if not isinstance(query, str):
            raise TypeError(f"query: expected a name (str), got {type(query).__name__}")
        if query in self._by_id:
            return self._by_id[query]
        key = spelling_key(query)
        found = [e for e in self._entries if key in _keys(e)]
        if len(found) == 1:
            return found[0]
        if found:
            raise LookupError(f"{query!r} names several observances: {', '.join(e.id for e in found)}; give the id")
        raise LookupError(f"no observance {query!r} in the catalogue" + self._near(query))

    def search(self, query: str) -> "Catalogue":
        """The entries whose id, name or an alias contains ``query`` in the spellings that
        :meth:`find` accepts ("ekadashi", "karwa", "deepavali"), in catalogue order; empty where
        none does."""
        if not isinstance(query, str):
            raise TypeError(f"query: expected a name (str), got {type(query).__name__}")
        key = spelling_key(query)
        return Catalogue(e for e in self._entries if any(key in k for k in _keys(e)))

    def _near(self, query: str) -> str:
        import difflib

        key = spelling_key(query)
        names = {k: e.id for e in self._entries for k in _keys(e)}
        containing = sorted((k for k in names if key and key in k), key=lambda k: (k.index(key), len(k)))
        close = containing + difflib.get_close_matches(key, list(names), n=8, cutoff=0.6)
        ids = list(dict.fromkeys(names[k] for k in close))[:4]
        return f"; did you mean {', '.join(ids)}?" if ids else "; `almarind catalogue` lists them"

    def festival_definitions(self) -> list[dict[str, Any]]:
        """Every definition for ``py_compute_festivals``: the base-vocabulary entries other than the
        nija-month ekadashis. The result's ``festival_id`` is the entry id, or for monthly entries
        and adhika ekadashis the id before the first colon.

        A definition of Margashirsha or Pausha is anchored to the ingress of the requested year, so
        a month that begins in December and is named by the next January's ingress is found only
        when the following year is asked for."""
        return [d for e in self._entries for d in e.festival_definitions()]

    def ekadashi_definitions(self) -> list[dict[str, Any]]:
        """The definitions for ``py_compute_ekadashis``, one per month that has a nija-month
        ekadashi in base vocabulary. The names are the entry ids; a fortnight without an entry
        carries the name "" and its results are to be dropped."""
        months: dict[int, dict[str, Any]] = {}
        for e in self._entries:
            if e.rule != "ekadashi" or e.adhika_maasa == "adhika_only" or e.approximated:
                continue
            month = cast(int, e.lunar_month)  # a nija-month ekadashi always names its month
            d = months.setdefault(month, dict(month=month, shukla_name="", krishna_name=""))
            d["shukla_name" if e.tithi == 11 else "krishna_name"] = e.id
        return [months[m] for m in sorted(months)]

    def select(
        self,
        *,
        traditions: str | Iterable[str] | None = None,
        regions: str | Iterable[str] | None = None,
        kinds: str | Iterable[str] | None = None,
        ids: str | Iterable[str] | None = None,
    ) -> "Catalogue":
        """The entries kept by any of ``traditions`` (an entry tagged "both" is kept by all), in any
        of ``regions`` (an entry tagged "all_india" is kept everywhere), of any of ``kinds`` (the
        kinds of their events, ``almarind.observance.events.EVENT_KINDS``: "monthly" for the monthly rules)
        and, with ``ids``, those that the ids, names or aliases name (see :meth:`find`). Unknown
        names raise ValueError, an unknown id LookupError naming it and the closest ones."""
        wanted_kinds = None if kinds is None else set(_as_names(kinds, "kinds"))
        if wanted_kinds is not None:
            from almarind.observance.events import EVENT_KINDS

            bad_kinds = wanted_kinds - set(EVENT_KINDS)
            if bad_kinds:
                raise ValueError(f"kinds: unknown {sorted(bad_kinds)}; known: {list(EVENT_KINDS)}")
        wanted_ids = None if ids is None else {self.find(i).id for i in _as_names(ids, "ids")}
        wanted_traditions = None if traditions is None else set(_as_names(traditions, "traditions"))
        if wanted_traditions is not None:
            bad = wanted_traditions - set(TRADITIONS)
            if bad:
                raise ValueError(f"traditions: unknown {sorted(bad)}; known: {list(TRADITIONS)}")
        wanted_regions = None if regions is None else set(_as_names(regions, "regions"))
        if wanted_regions is not None:
            known = REGIONS.union(*(e.regions for e in self._entries))
            bad = wanted_regions - known
            if bad:
                raise ValueError(f"regions: unknown {sorted(bad)}")

        def keep(e: Observance) -> bool:
            if wanted_ids is not None and e.id not in wanted_ids:
                return False
            if wanted_kinds is not None and e.event_kind not in wanted_kinds:
                return False
            if wanted_traditions is not None and e.tradition != "both" and e.tradition not in wanted_traditions:
                return False
            if wanted_regions is not None and "all_india" not in e.regions and not wanted_regions & set(e.regions):
                return False
            return True

        return Catalogue(e for e in self._entries if keep(e))


def _keys(entry: Observance) -> tuple[str, ...]:
    return tuple(spelling_key(name) for name in (entry.id, entry.name, *entry.aliases))


def _as_names(value: Any, what: str) -> list[str]:
    if isinstance(value, str):
        return [value]
    try:
        names: list[str] = list(value)
    except TypeError:
        raise ValueError(f"{what}: expected a name or a list of names, not {type(value).__name__}") from None
    if not all(isinstance(n, str) for n in names):
        raise ValueError(f"{what}: expected names (str)")
    return names


def load_catalogue(user_file: str | os.PathLike[str] | None = None, *, replace: bool = False) -> Catalogue:
    """The shipped catalogue, with the observances of ``user_file`` (a path to a TOML file of the same
    schema) added to it, or, with ``replace=True``, the user's catalogue alone. An id present in
    both files raises ValueError: a user catalogue that changes a shipped entry replaces the file."""
    if replace and user_file is None:
        raise ValueError("replace=True needs a user_file")
    entries: list[Observance] = [] if replace else _load_shipped()
    if user_file is not None:
        path = Path(user_file)
        try:
            data = path.read_bytes()
        except OSError as e:
            raise ValueError(f"{path}: cannot be read: {e.strerror or e}") from None
        from almarind.observance.schema import parse

        own = parse(data, str(path), REGIONS)
        shipped_ids = {e.id for e in entries}
        for entry in own:
            if entry.id in shipped_ids:
                raise ValueError(f"{path}: observance {entry.id!r}: field 'id': already in the shipped catalogue")
        entries += own
    return Catalogue(entries)


def _load_shipped() -> list[Observance]:
    return list(_shipped())


@cache
def _shipped() -> tuple[Observance, ...]:
    data = resources.files("almarind").joinpath("data", SHIPPED).read_bytes()
    from almarind.observance.schema import parse

    return tuple(parse(data, SHIPPED, REGIONS))
