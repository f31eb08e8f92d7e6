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

The rule and its fields:

- ``"tithi_at_sunrise"``: ``lunar_month`` (amanta: "Chaitra" .. "Phalguna" or 1..12), ``tithi``
  ("Shukla Chaturthi", "Krishna Amavasya" or 1..30), optional ``priority``, ``kaala`` (required
  with, and allowed only with, a vyapti priority), ``adhika_maasa`` ("nija", the default,
  "adhika_only" or "adhika_if_exists"), ``avoid_bhadra`` and ``purnimanta_month``.
- ``"tithi_at_moonrise"``: the tithi that holds at moonrise; ``lunar_month``, ``tithi``,
  ``adhika_maasa``, ``purnimanta_month``.
- ``"monthly"``: ``tithi`` in every lunar month, adhika months included; optional ``month_rule``
  ("tithi_at_sunrise", the default, or "tithi_at_moonrise"), ``priority``, ``kaala``.
- ``"ekadashi"``: ``tithi`` ("Shukla Ekadashi" or "Krishna Ekadashi") of ``lunar_month`` with its
  ``purnimanta_month`` (required); or, with ``adhika_maasa = "adhika_only"`` and no month, of
  whichever month is adhika (Padmini, Parama).
- ``"sankranti"``: ``sankranti_index`` (0 = Makara .. 11 = Dhanu).
- ``"solar_month_start"``: ``sankranti_index`` and ``solar_calendar`` ("tamil", "malayalam",
  "bengali" or "odia"): the first day of the regional month that the ingress opens, by that calendar's
  cut-off (Thai 1, Chithirai 1, Medam 1, Boishakh 1), which may be the day after the ingress's.
- ``"nakshatra_at_sunrise"``: ``nakshatra`` (a name or 1..27) and ``sankranti_index``; optional
  ``in_solar_month`` and, with it, ``last_in_solar_month`` or ``near_full_moon`` (the span nearest a
  full moon of the month, kept on the full moon's day) and, with that, ``evening`` (kept on the
  evening the star pervades most).
- ``"nakshatra_in_fortnight"``: ``nakshatra``, ``lunar_month`` and ``fortnight`` ("shukla" or
  "krishna"): the day at whose sunrise the star prevails inside that fortnight of the month
  (Saraswati Avahan on Mula in the bright fortnight of Ashvina); optional ``adhika_maasa``,
  ``purnimanta_month``.
- ``"tithi_in_solar_month"``: ``tithi``, ``sankranti_index`` and ``solar_calendar``: the tithi in the
  regional solar month that the ingress opens (from its first day by that calendar's cut-off),
  settled by the optional ``priority`` and ``kaala`` as a tithi rule is (Kerala's Sreekrishna
  Jayanthi, the Krishna Ashtami of Chingam at midnight).

Every rule but ``"ekadashi"`` and ``"monthly"`` also takes ``day_offset`` (a whole number of civil
days, -31..31 and not 0: the day kept is that many days after the day the rule finds, before it
when negative; Bhogi the day before Makara Sankranti) and ``weekday_before`` ("Sunday" ..
"Saturday": the last such weekday before that day; Varalakshmi Vratam the Friday before Shravana
Purnima).

``purnimanta_month`` names the month in the full-moon reckoning and is checked: the same month for
the bright half, the next month for the dark half.

The rule extensions beyond the three priorities and ten kaalas (:data:`EXTENSIONS`, listed per
entry in :attr:`Observance.extensions`; the engine's rules, with their sources, are in its
observance/festival_choice.cpp): priority "kaala_vyapti" (the day whose kaala the tithi pervades, the
greater share when it touches both, the pairing of tithis when it fills both), rule or month_rule
"tithi_at_moonrise" (the day whose moonrise the tithi holds, the earlier when both),
``avoid_bhadra = true`` with a vyapti priority (only the tithi outside Bhadra, the Vishti karana,
counts), ``in_solar_month = true`` (the nakshatra day inside the solar month that the anchor
ingress opens, not the one nearest the ingress), ``last_in_solar_month = true`` (of two
occurrences of the nakshatra in that month, the later), ``near_full_moon = true`` and
``evening = true`` (the star of the month's full moon, on its day or on the evening it holds:
observance/full_moon_star.cpp), ``day_offset`` and ``weekday_before``
(the day kept relative to the rule's day: the engine's observance/relative_day.cpp), rule
"nakshatra_in_fortnight" (the star's day inside a fortnight of a lunar month:
observance/fortnight_star.cpp), rule "tithi_in_solar_month" (a tithi of a regional solar month:
observance/solar_month_tithi.cpp). The engine knows every one of them:
:data:`NEAREST_BASE`, the nearest base rule for an extension it lacks, is empty.

Every error is a ValueError naming the file, the observance and the field.
"""

from __future__ import annotations

import dataclasses
import os
import re
import tomllib
from dataclasses import dataclass
from functools import cache
from importlib import resources
from pathlib import Path
from typing import Any, Collection, Iterable, Iterator, Literal, NoReturn, Sequence, cast

from almarind._dates import require_text

__all__ = [
    "Catalogue", "Observance", "load_catalogue", "SHIPPED", "REGIONS", "KINDS", "EXTENSIONS", "NEAREST_BASE",
    "SOLAR_CALENDARS", "spelling_key",
    "LUNAR_MONTHS", "TITHI_LABELS", "NAKSHATRAS",
]

LUNAR_MONTHS = ("Chaitra", "Vaishakha", "Jyeshtha", "Ashadha", "Shravana", "Bhadrapada", "Ashwin",
                "Kartik", "Margashirsha", "Pausha", "Magha", "Phalguna")
_TITHI_NAMES = ("Pratipada", "Dvitiya", "Tritiya", "Chaturthi", "Panchami", "Shashthi", "Saptami",
                "Ashtami", "Navami", "Dashami", "Ekadashi", "Dvadashi", "Trayodashi", "Chaturdashi")
# Index = tithi number - 1, in the engine's "paksha name" form.
TITHI_LABELS = tuple(
    [f"Shukla {n}" for n in _TITHI_NAMES] + ["Shukla Purnima"]
    + [f"Krishna {n}" for n in _TITHI_NAMES] + ["Krishna Amavasya"]
)
NAKSHATRAS = ("Ashwini", "Bharani", "Krittika", "Rohini", "Mrigashira", "Ardra", "Punarvasu", "Pushya",
              "Ashlesha", "Magha", "Purva Phalguni", "Uttara Phalguni", "Hasta", "Chitra", "Swati",
              "Vishakha", "Anuradha", "Jyeshtha", "Mula", "Purva Ashadha", "Uttara Ashadha", "Shravana",
              "Dhanishta", "Shatabhisha", "Purva Bhadrapada", "Uttara Bhadrapada", "Revati")
KINDS = ("festival", "jayanti", "new_year", "vrat", "ekadashi", "sankranti")
EntryKind = Literal["festival", "jayanti", "new_year", "vrat", "ekadashi", "sankranti"]
TRADITIONS = ("smartha", "vaishnava", "both")
REGIONS = frozenset({
    "all_india", "north_india", "andhra_pradesh", "assam", "bengal", "bihar", "goa", "gujarat",
    "jharkhand", "karnataka", "kashmir", "kerala", "madhya_pradesh", "maharashtra", "nepal", "odisha",
    "punjab", "rajasthan", "sindhi", "tamil_nadu", "telangana", "uttar_pradesh",
})
EXTENSIONS = ("kaala_vyapti", "tithi_at_moonrise", "avoid_bhadra", "in_solar_month", "last_in_solar_month",
              "near_full_moon", "evening", "day_offset", "weekday_before", "nakshatra_in_fortnight",
              "tithi_in_solar_month")
# An extension the engine does not know yet places its entries by the nearest base rule:
# extension -> (the fields that rule changes, what the base rule does instead). The one mapping;
# empty while the engine knows every extension.
NEAREST_BASE: dict[str, tuple[dict[str, Any], str]] = {}
SOLAR_CALENDARS = ("tamil", "malayalam", "bengali", "odia")
FORTNIGHTS = ("shukla", "krishna")
WEEKDAYS = ("Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday")

# Accepted label -> the label written to the engine (None: the engine's default, left out).
_PRIORITIES = {
    "paraviddha": None, "puurvaviddha": "puurvaviddha", "purvaviddha": "puurvaviddha",
    "purva_viddha": "puurvaviddha", "earlier": "puurvaviddha", "vyapti": "vyapti", "vyaapti": "vyapti",
    "kaala_vyapti": "kaala_vyapti",
}
_VYAPTI = {"vyapti", "kaala_vyapti"}
_KAALAS = {
    "sunrise": "sunrise", "pratah": "praatah", "praatah": "praatah", "प्रातः": "praatah",
    "sangava": "sangava", "saangava": "sangava", "साङ्गवः": "sangava",
    "madhyahna": "madhyahna", "madhyaahna": "madhyahna", "मध्याह्नः": "madhyahna",
    "aparahna": "aparahna", "aparaahna": "aparahna", "अपराह्णः": "aparahna",
    "sayahna": "saayaahna", "saayaahna": "saayaahna", "सायाह्नः": "saayaahna",
    "purvahna": "poorvahna", "poorvahna": "poorvahna", "पूर्वाह्णः": "poorvahna",
    "pradosha": "pradosha", "प्रदोषः": "pradosha",
    "nishita": "nishita", "nishitha": "nishita", "निशीथः": "nishita",
    "full_day": "full_day", "fullday": "full_day",
}
_ADHIKA = {"nija": None, "adhika_only": "adhika_only", "adhika": "adhika_only",
           "adhika_if_exists": "adhika_if_exists"}
_MONTH_RULES = ("tithi_at_sunrise", "tithi_at_moonrise")

_COMMON = ("id", "name", "devanagari", "kind", "rule", "tradition", "regions", "description", "textual_rule")
_LUNAR = ("lunar_month", "tithi", "purnimanta_month")
# rule -> (required fields, optional fields), beyond the common ones.
_RELATIVE = ("day_offset", "weekday_before")
_RULE_FIELDS = {
    "tithi_at_sunrise": (("lunar_month", "tithi"),
                         ("purnimanta_month", "priority", "kaala", "adhika_maasa", "avoid_bhadra") + _RELATIVE),
    "tithi_at_moonrise": (("lunar_month", "tithi"), ("purnimanta_month", "adhika_maasa") + _RELATIVE),
    "monthly": (("tithi",), ("month_rule", "priority", "kaala", "avoid_bhadra")),
    "ekadashi": (("tithi",), ("lunar_month", "purnimanta_month", "adhika_maasa")),
    "sankranti": (("sankranti_index",), _RELATIVE),
    "solar_month_start": (("sankranti_index", "solar_calendar"), _RELATIVE),
    "nakshatra_at_sunrise": (("nakshatra", "sankranti_index"),
                             ("in_solar_month", "last_in_solar_month", "near_full_moon", "evening") + _RELATIVE),
    "nakshatra_in_fortnight": (("nakshatra", "lunar_month", "fortnight"),
                               ("purnimanta_month", "adhika_maasa") + _RELATIVE),
    "tithi_in_solar_month": (("tithi", "sankranti_index", "solar_calendar"),
                             ("priority", "kaala", "avoid_bhadra") + _RELATIVE),
}
_OPTIONAL_COMMON = ("aliases",)
_ALL_FIELDS = set(_COMMON + _OPTIONAL_COMMON).union(*(set(r) | set(o) for r, o in _RULE_FIELDS.values()))
_ID = re.compile(r"[a-z][a-z0-9_]*\Z")
_DEVANAGARI = re.compile(r"[\u0900-\u097F]")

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
    sankranti_index: int | None = None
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
            return [dict(id=self.id, name=self.name, rule="sankranti", sankranti_index=self.sankranti_index)]
        if self.rule == "solar_month_start":
            return [dict(id=self.id, name=self.name, rule="solar_month_start", sankranti_index=self.sankranti_index,
                         solar_calendar=self.solar_calendar)]
        if self.rule == "nakshatra_at_sunrise":
            d = dict(id=self.id, name=self.name, rule="nakshatra_at_sunrise", nakshatra=self.nakshatra,
                     sankranti_index=self.sankranti_index)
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
            d = dict(id=self.id, name=self.name, rule="nakshatra_in_fortnight", nakshatra=self.nakshatra,
                     lunar_month=self.lunar_month, fortnight=self.fortnight)
            if self.adhika_maasa:
                d["adhika_maasa"] = self.adhika_maasa
            return [d]
        if self.rule == "tithi_in_solar_month":
            d = dict(id=self.id, name=self.name, rule="tithi_in_solar_month", tithi=self.tithi,
                     sankranti_index=self.sankranti_index, solar_calendar=self.solar_calendar)
            d.update({k: v for k, v in (("priority", self.priority), ("kaala", self.kaala)) if v})
            if self.avoid_bhadra:
                d["avoid_bhadra"] = True
            return [d]
        if self.rule in ("tithi_at_sunrise", "tithi_at_moonrise"):
            return [self._tithi_definition(self.id, self.lunar_month, self.adhika_maasa)]
        if self.rule == "ekadashi":
            return [self._tithi_definition(f"{self.id}:{LUNAR_MONTHS[m - 1]}", m, "adhika_only")
                    for m in range(1, 13)]
        # monthly
        return [self._tithi_definition(f"{self.id}:{prefix}{LUNAR_MONTHS[m - 1]}", m, adhika)
                for m in range(1, 13) for prefix, adhika in (("", None), ("adhika:", "adhika_only"))]

    def _tithi_definition(self, id_: str, month: int | None, adhika: str | None) -> dict[str, Any]:
        rule = self.month_rule or ("tithi_at_moonrise" if self.rule == "tithi_at_moonrise" else "tithi_at_sunrise")
        d: dict[str, Any] = dict(id=id_, name=self.name, rule=rule, lunar_month=month, tithi=self.tithi)
        if self.priority:
            d["priority"] = self.priority
        if self.kaala:
            d["kaala"] = self.kaala
        if self.avoid_bhadra:
            d["avoid_bhadra"] = True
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
            raise LookupError(f"{query!r} names several observances: "
                              f"{', '.join(e.id for e in found)}; give the id")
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

    def select(self, *, traditions: str | Iterable[str] | None = None,
               regions: str | Iterable[str] | None = None, kinds: str | Iterable[str] | None = None,
               ids: str | Iterable[str] | None = None) -> "Catalogue":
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


# Spelling variants folded together by spelling_key, applied in order after lower-casing.
_FOLDS = ((r"[^a-z0-9]", ""), (r"w", "v"), (r"ee", "i"), (r"oo", "u"), (r"([bcdgjkpt])h", r"\1"),
          (r"sh", "s"), (r"(.)\1", r"\1"))


def spelling_key(text: str) -> str:
    """``text`` with the common variants of romanised names folded together: lower case, letters
    and digits only, w as v, ee as i, oo as u, no h after a consonant, sh as s, no doubled
    letter ("Karwa Chauth" and "Karva Chauth", "Deepawali" and "Dipavali" give the same key)."""
    import unicodedata

    key = "".join(c for c in unicodedata.normalize("NFKD", text.lower()) if not unicodedata.combining(c))
    for pattern, replacement in _FOLDS:
        key = re.sub(pattern, replacement, key)
    return key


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
        own = _parse(data, str(path), REGIONS)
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
    return tuple(_parse(data, SHIPPED, REGIONS))


def _parse(data: bytes, source: str, regions: frozenset[str]) -> list[Observance]:
    try:
        doc = tomllib.loads(data.decode("utf-8"))
    except UnicodeDecodeError as e:
        raise ValueError(f"{source}: not UTF-8 text: {e}") from None
    except tomllib.TOMLDecodeError as e:
        raise ValueError(f"{source}: not valid TOML: {e}") from None
    except RecursionError:
        raise ValueError(f"{source}: not a catalogue: arrays or tables nested too deeply") from None
    unknown = set(doc) - {"schema", "regions", "observance"}
    if unknown:
        raise ValueError(f"{source}: unknown top-level key(s) {sorted(unknown)}; known: schema, regions, observance")
    if doc.get("schema") != 1:
        raise ValueError(f"{source}: field 'schema': must be 1, not {doc.get('schema')!r}")
    extra = doc.get("regions", [])
    if not isinstance(extra, list) or not all(isinstance(r, str) and _ID.match(r) for r in extra):
        raise ValueError(f"{source}: field 'regions': a list of snake_case region names")
    regions = regions | set(extra)
    items = doc.get("observance", [])
    if not isinstance(items, list):
        raise ValueError(f"{source}: field 'observance': must be an array of tables ([[observance]])")
    entries: list[Observance] = []
    seen: set[str] = set()
    for n, item in enumerate(items, 1):
        entry = _Entry(item, source, n, regions).build()
        if entry.id in seen:
            raise ValueError(f"{source}: observance {entry.id!r}: field 'id': duplicate id")
        seen.add(entry.id)
        entries.append(entry)
    return entries


def _shown(value: Any) -> str:
    """A value of the file in a message: its repr, cut short."""
    text = repr(value)
    return text if len(text) <= 80 else text[:77] + "..."


class _Entry:
    """Validation of one [[observance]] table."""

    def __init__(self, item: Any, source: str, number: int, regions: frozenset[str]) -> None:
        self.item, self.source, self.regions = item, source, regions
        ident = item.get("id") if isinstance(item, dict) else None
        self.label = repr(ident) if isinstance(ident, str) else f"#{number}"

    def fail(self, field: str, message: str) -> NoReturn:
        raise ValueError(f"{self.source}: observance {self.label}: field {field!r}: {message}")

    def text(self, field: str) -> str:
        v = self.item.get(field)
        if not isinstance(v, str) or not v.strip():
            self.fail(field, f"must be a non-empty text, not {_shown(v)}")
        if v != v.strip() or "\n" in v:
            self.fail(field, "must be one line without leading or trailing blanks")
        try:
            require_text(v, field)
        except ValueError as e:
            self.fail(field, str(e).removeprefix(f"{field}: "))
        return v

    def choice(self, field: str, allowed: Collection[Any]) -> Any:
        v = self.item.get(field)
        if not isinstance(v, str) or v not in allowed:
            self.fail(field, f"unknown value {_shown(v)}; known: {', '.join(sorted(allowed))}")
        return v

    def number(self, field: str, names: Sequence[str], low: int, high: int) -> int:
        """A value given by name (from names, numbered from low) or as an integer low..high."""
        v = self.item[field]
        if isinstance(v, str):
            if v in names:
                return names.index(v) + low
            self.fail(field, f"unknown name {_shown(v)}")
        if isinstance(v, int) and not isinstance(v, bool) and low <= v <= high:
            return v
        self.fail(field, f"must be a name or an integer {low}..{high}, not {_shown(v)}")

    def flag(self, field: str) -> bool:
        v = self.item.get(field, False)
        if not isinstance(v, bool):
            self.fail(field, f"must be true or false, not {v!r}")
        return v

    def build(self) -> Observance:
        item = self.item
        if not isinstance(item, dict):
            self.fail("observance", "each [[observance]] must be a table")
        for key in item:
            if key not in _ALL_FIELDS:
                self.fail(key, "unknown key")
        for key in _COMMON:
            if key not in item:
                self.fail(key, "missing")
        ident = self.text("id")
        if not _ID.match(ident):
            self.fail("id", "must be lower-case snake_case (a-z, 0-9, _), starting with a letter")
        rule = self.choice("rule", _RULE_FIELDS)
        required, optional = _RULE_FIELDS[rule]
        for key in item:
            if key not in _COMMON + _OPTIONAL_COMMON and key not in required and key not in optional:
                self.fail(key, f"does not apply to rule {rule!r}")
        for key in required:
            if key not in item:
                self.fail(key, f"missing (required by rule {rule!r})")
        devanagari = self.text("devanagari")
        if not _DEVANAGARI.search(devanagari):
            self.fail("devanagari", f"holds no Devanagari letter: {devanagari!r}")
        regions = item["regions"]
        if not isinstance(regions, list) or not regions:
            self.fail("regions", "must be a non-empty list of region names")
        for r in regions:
            if not isinstance(r, str) or r not in self.regions:
                self.fail("regions", f"unknown region {r!r}; declare it in the file's top-level regions list")
        if len(set(regions)) != len(regions):
            self.fail("regions", "lists a region twice")
        fields = dict(
            id=ident, name=self.text("name"), devanagari=devanagari, kind=self.choice("kind", KINDS),
            rule=rule, tradition=self.choice("tradition", TRADITIONS), regions=tuple(regions),
            description=self.text("description"), textual_rule=self.text("textual_rule"), source=self.source,
        )
        if "aliases" in item:
            aliases = item["aliases"]
            if not isinstance(aliases, list) or not all(isinstance(a, str) and a.strip() == a and a
                                                         for a in aliases):
                self.fail("aliases", "must be a list of names (non-empty texts without leading or trailing blanks)")
            for alias in aliases:
                try:
                    require_text(alias, "aliases")
                except ValueError as e:
                    self.fail("aliases", str(e).removeprefix("aliases: "))
            fields["aliases"] = tuple(aliases)
        if "lunar_month" in item:
            fields["lunar_month"] = self.number("lunar_month", LUNAR_MONTHS, 1, 12)
        if "tithi" in item:
            fields["tithi"] = self.number("tithi", TITHI_LABELS, 1, 30)
        if "sankranti_index" in item:
            v = item["sankranti_index"]
            if not isinstance(v, int) or isinstance(v, bool) or not 0 <= v <= 11:
                self.fail("sankranti_index", f"must be an integer 0..11 (0 = Makara), not {v!r}")
            fields["sankranti_index"] = v
        if "nakshatra" in item:
            fields["nakshatra"] = self.number("nakshatra", NAKSHATRAS, 1, 27)
        if "priority" in item:
            fields["priority"] = _PRIORITIES[self.choice("priority", _PRIORITIES)]
        if "kaala" in item:
            if fields.get("priority") not in _VYAPTI:
                self.fail("kaala", "applies only with priority 'vyapti' or 'kaala_vyapti'")
            fields["kaala"] = _KAALAS[self.choice("kaala", _KAALAS)]
        elif fields.get("priority") in _VYAPTI:
            self.fail("kaala", f"missing (required by priority {item['priority']!r})")
        if "adhika_maasa" in item:
            fields["adhika_maasa"] = _ADHIKA[self.choice("adhika_maasa", _ADHIKA)]
        if "month_rule" in item:
            fields["month_rule"] = self.choice("month_rule", _MONTH_RULES)
            if fields["month_rule"] == "tithi_at_moonrise" and "priority" in item:
                self.fail("priority", "does not apply to month_rule 'tithi_at_moonrise' (the moonrise decides the day)")
        if "avoid_bhadra" in item:
            fields["avoid_bhadra"] = self.flag("avoid_bhadra")
            if fields["avoid_bhadra"] and fields.get("priority") not in _VYAPTI:
                self.fail("avoid_bhadra", "applies only with priority 'vyapti' or 'kaala_vyapti'")
        if "solar_calendar" in item:
            fields["solar_calendar"] = self.choice("solar_calendar", SOLAR_CALENDARS)
        if "fortnight" in item:
            fields["fortnight"] = self.choice("fortnight", FORTNIGHTS)
        if "in_solar_month" in item:
            fields["in_solar_month"] = self.flag("in_solar_month")
        if "day_offset" in item:
            v = item["day_offset"]
            if not isinstance(v, int) or isinstance(v, bool) or not -31 <= v <= 31 or v == 0:
                self.fail("day_offset", f"must be a whole number of days in -31..31 other than 0, not {v!r}")
            fields["day_offset"] = v
        if "weekday_before" in item:
            fields["weekday_before"] = self.number("weekday_before", WEEKDAYS, 0, 6)
        if "last_in_solar_month" in item:
            fields["last_in_solar_month"] = self.flag("last_in_solar_month")
            if fields["last_in_solar_month"] and not fields.get("in_solar_month"):
                self.fail("last_in_solar_month", "applies only with in_solar_month = true")
        if "near_full_moon" in item:
            fields["near_full_moon"] = self.flag("near_full_moon")
            if fields["near_full_moon"] and not fields.get("in_solar_month"):
                self.fail("near_full_moon", "applies only with in_solar_month = true")
            if fields["near_full_moon"] and fields.get("last_in_solar_month"):
                self.fail("near_full_moon", "the full moon's star and the month's last star exclude each other")
        if "evening" in item:
            fields["evening"] = self.flag("evening")
            if fields["evening"] and not fields.get("near_full_moon"):
                self.fail("evening", "applies only with near_full_moon = true")
        if rule == "ekadashi":
            self._ekadashi(fields)
        if "purnimanta_month" in item:
            self._purnimanta(fields)
        if "lunar_month" in fields:
            month = fields["lunar_month"]
            fields["purnimanta_month"] = month if self._half_tithi(fields) <= 15 else month % 12 + 1
        return Observance(**fields)

    @staticmethod
    def _half_tithi(fields: dict[str, Any]) -> int:
        """A tithi of the entry's half of the month: its own, or for a fortnight rule the first of it."""
        if "tithi" in fields:
            return int(fields["tithi"])
        return 1 if fields.get("fortnight") == "shukla" else 16

    def _ekadashi(self, fields: dict[str, Any]) -> None:
        if fields["tithi"] not in (11, 26):
            self.fail("tithi", "an ekadashi is 'Shukla Ekadashi' or 'Krishna Ekadashi'")
        if fields.get("adhika_maasa") == "adhika_only":
            if "lunar_month" in self.item:
                self.fail("lunar_month", "an adhika-month ekadashi is kept in whichever month is adhika: give no month")
            if "purnimanta_month" in self.item:
                self.fail("purnimanta_month", "an adhika-month ekadashi has no fixed month")
            return
        if "adhika_maasa" in self.item:
            self.fail("adhika_maasa", "an ekadashi takes only 'adhika_only' (the adhika-month ekadashis)")
        for key in ("lunar_month", "purnimanta_month"):
            if key not in self.item:
                self.fail(key, "missing (an ekadashi names its month in both reckonings)")

    def _purnimanta(self, fields: dict[str, Any]) -> None:
        if "lunar_month" not in fields:
            self.fail("purnimanta_month", "needs lunar_month")
        given = self.number("purnimanta_month", LUNAR_MONTHS, 1, 12)
        month, tithi = fields["lunar_month"], self._half_tithi(fields)
        expected = month if tithi <= 15 else month % 12 + 1
        if given != expected:
            half = "bright" if tithi <= 15 else "dark"
            self.fail("purnimanta_month",
                      f"{LUNAR_MONTHS[given - 1]} does not match amanta {LUNAR_MONTHS[month - 1]} in the {half} half: "
                      f"expected {LUNAR_MONTHS[expected - 1]}")
