"""A catalogue file (``almarind/data/observances.toml`` or a user's): its rules and their fields,
and the checks that turn each ``[[observance]]`` table into an :class:`~almarind.observance.catalogue.Observance`.

The rule and its fields:

- ``"tithi_at_sunrise"``: ``lunar_month`` (amanta: "Chaitra" .. "Phalguna" or 1..12), ``tithi``
  ("Shukla Chaturthi", "Krishna Amavasya" or 1..30), optional ``priority``, ``kaala`` (required
  with, and allowed only with, a vyapti priority), ``adhika_maasa`` ("nija", the default,
  "adhika_only" or "adhika_if_exists"), ``avoid_bhadra``, ``joined_with_previous``, ``star_yoga``
  and ``purnimanta_month``.
- ``"tithi_at_moonrise"``: the tithi that holds at moonrise; ``lunar_month``, ``tithi``,
  ``adhika_maasa``, ``purnimanta_month``, ``before_dawn``.
- ``"monthly"``: ``tithi`` in every lunar month, adhika months included; optional ``month_rule``
  ("tithi_at_sunrise", the default, or "tithi_at_moonrise"), ``priority``, ``kaala``.
- ``"ekadashi"``: ``tithi`` ("Shukla Ekadashi" or "Krishna Ekadashi") of ``lunar_month`` with its
  ``purnimanta_month`` (required); or, with ``adhika_maasa = "adhika_only"`` and no month, of
  whichever month is adhika (Padmini, Parama).
- ``"sankranti"``: ``sankranti_index`` (0 = Makara .. 11 = Dhanu); optional ``punya_kaala`` (the
  day of the ingress's punya kaala instead of its civil day).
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
"tithi_at_moonrise" (the day whose moonrise the tithi holds, the earlier when both) and with it
``before_dawn = true`` (the moonrise before the day's sunrise: a kshaya tithi may be kept on the
morning after the day it begins),
``avoid_bhadra = true`` with a vyapti priority (only the tithi outside Bhadra, the Vishti karana,
counts), ``joined_with_previous = true`` with a vyapti priority (never the later day where the next
tithi enters its kaala: the earlier day, whose evening the tithi holds; observance/festival_joined.cpp),
``star_yoga`` (a nakshatra) with a vyapti priority (the tithi's kaala on both days or neither keeps
the earlier day, the star in the later day's kaala the later: observance/festival_star_yoga.cpp),
``punya_kaala = true`` on a sankranti rule (the day of the ingress's punya kaala: for an
ingress at night, Makara the next day, Karka the day before, the others by the half of the night:
observance/punya_kaala.cpp), ``in_solar_month = true`` (the nakshatra day inside the solar month that the anchor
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

import re
import tomllib
from typing import Any, Collection, NoReturn, Sequence

from almarind._dates import require_text
from almarind.observance.catalogue import Observance
from almarind.observance.vocabulary import (
    FORTNIGHTS,
    KINDS,
    LUNAR_MONTHS,
    NAKSHATRAS,
    SOLAR_CALENDARS,
    TITHI_LABELS,
    TRADITIONS,
    WEEKDAYS,
)

__all__ = ["parse"]

# Accepted label -> the label written to the engine (None: the engine's default, left out).
_PRIORITIES = {
    "paraviddha": None,
    "puurvaviddha": "puurvaviddha",
    "purvaviddha": "puurvaviddha",
    "purva_viddha": "puurvaviddha",
    "earlier": "puurvaviddha",
    "vyapti": "vyapti",
    "vyaapti": "vyapti",
    "kaala_vyapti": "kaala_vyapti",
}
_VYAPTI = {"vyapti", "kaala_vyapti"}
_KAALAS = {
    "sunrise": "sunrise",
    "pratah": "praatah",
    "praatah": "praatah",
    "प्रातः": "praatah",
    "sangava": "sangava",
    "saangava": "sangava",
    "साङ्गवः": "sangava",
    "madhyahna": "madhyahna",
    "madhyaahna": "madhyahna",
    "मध्याह्नः": "madhyahna",
    "aparahna": "aparahna",
    "aparaahna": "aparahna",
    "अपराह्णः": "aparahna",
    "sayahna": "saayaahna",
    "saayaahna": "saayaahna",
    "सायाह्नः": "saayaahna",
    "purvahna": "poorvahna",
    "poorvahna": "poorvahna",
    "पूर्वाह्णः": "poorvahna",
    "pradosha": "pradosha",
    "प्रदोषः": "pradosha",
    "nishita": "nishita",
    "nishitha": "nishita",
    "निशीथः": "nishita",
    "full_day": "full_day",
    "fullday": "full_day",
}
_ADHIKA = {"nija": None, "adhika_only": "adhika_only", "adhika": "adhika_only", "adhika_if_exists": "adhika_if_exists"}
_MONTH_RULES = ("tithi_at_sunrise", "tithi_at_moonrise")

_COMMON = ("id", "name", "devanagari", "kind", "rule", "tradition", "regions", "description", "textual_rule")
_LUNAR = ("lunar_month", "tithi", "purnimanta_month")
# rule -> (required fields, optional fields), beyond the common ones.
_RELATIVE = ("day_offset", "weekday_before")
_RULE_FIELDS = {
    "tithi_at_sunrise": (
        ("lunar_month", "tithi"),
        ("purnimanta_month", "priority", "kaala", "adhika_maasa", "avoid_bhadra", "joined_with_previous", "star_yoga")
        + _RELATIVE,
    ),
    "tithi_at_moonrise": (("lunar_month", "tithi"), ("purnimanta_month", "adhika_maasa", "before_dawn") + _RELATIVE),
    "monthly": (("tithi",), ("month_rule", "priority", "kaala", "avoid_bhadra")),
    "ekadashi": (("tithi",), ("lunar_month", "purnimanta_month", "adhika_maasa")),
    "sankranti": (("sankranti_index",), ("punya_kaala",) + _RELATIVE),
    "solar_month_start": (("sankranti_index", "solar_calendar"), _RELATIVE),
    "nakshatra_at_sunrise": (
        ("nakshatra", "sankranti_index"),
        ("in_solar_month", "last_in_solar_month", "near_full_moon", "evening") + _RELATIVE,
    ),
    "nakshatra_in_fortnight": (
        ("nakshatra", "lunar_month", "fortnight"),
        ("purnimanta_month", "adhika_maasa") + _RELATIVE,
    ),
    "tithi_in_solar_month": (
        ("tithi", "sankranti_index", "solar_calendar"),
        ("priority", "kaala", "avoid_bhadra") + _RELATIVE,
    ),
}
_OPTIONAL_COMMON = ("aliases",)
_ALL_FIELDS = set(_COMMON + _OPTIONAL_COMMON).union(*(set(r) | set(o) for r, o in _RULE_FIELDS.values()))
_ID = re.compile(r"[a-z][a-z0-9_]*\Z")
_DEVANAGARI = re.compile(r"[\u0900-\u097F]")


def parse(data: bytes, source: str, regions: frozenset[str]) -> list[Observance]:
    """The observances of a catalogue file's bytes (``source`` names it in errors), with the
    regions known beside the file's own."""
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
            id=ident,
            name=self.text("name"),
            devanagari=devanagari,
            kind=self.choice("kind", KINDS),
            rule=rule,
            tradition=self.choice("tradition", TRADITIONS),
            regions=tuple(regions),
            description=self.text("description"),
            textual_rule=self.text("textual_rule"),
            source=self.source,
        )
        if "aliases" in item:
            aliases = item["aliases"]
            if not isinstance(aliases, list) or not all(isinstance(a, str) and a.strip() == a and a for a in aliases):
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
        if "joined_with_previous" in item:
            fields["joined_with_previous"] = self.flag("joined_with_previous")
            if fields["joined_with_previous"] and fields.get("priority") not in _VYAPTI:
                self.fail("joined_with_previous", "applies only with priority 'vyapti' or 'kaala_vyapti'")
        if "star_yoga" in item:
            fields["star_yoga"] = self.number("star_yoga", NAKSHATRAS, 1, 27)
            if fields.get("priority") not in _VYAPTI:
                self.fail("star_yoga", "applies only with priority 'vyapti' or 'kaala_vyapti'")
        if "before_dawn" in item:
            fields["before_dawn"] = self.flag("before_dawn")
        if "solar_calendar" in item:
            fields["solar_calendar"] = self.choice("solar_calendar", SOLAR_CALENDARS)
        if "fortnight" in item:
            fields["fortnight"] = self.choice("fortnight", FORTNIGHTS)
        if "punya_kaala" in item:
            fields["punya_kaala"] = self.flag("punya_kaala")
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
            self.fail(
                "purnimanta_month",
                f"{LUNAR_MONTHS[given - 1]} does not match amanta {LUNAR_MONTHS[month - 1]} in the {half} half: "
                f"expected {LUNAR_MONTHS[expected - 1]}",
            )
