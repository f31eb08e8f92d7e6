"""The catalogue's vocabulary: the engine's names of months, tithis and nakshatras, the kinds,
traditions, regions and rule extensions an entry may name, and the folding of romanised spellings
by which entries are found."""

from __future__ import annotations

import re
from typing import Any, Literal

from almarind import _core
from almarind._dates import WEEKDAY_NAMES

# The engine's names (index = number - 1): the amanta months, the tithis in its "paksha name" form
# ("Shukla Chaturthi"), the nakshatras.
_NAMES = _core.name_tables()
LUNAR_MONTHS: tuple[str, ...] = _NAMES["lunar_month"][:12]  # without "Unknown", the engine's month 0
TITHI_LABELS: tuple[str, ...] = _NAMES["tithi"]
NAKSHATRAS: tuple[str, ...] = _NAMES["nakshatra"]
KINDS = ("festival", "jayanti", "new_year", "vrat", "ekadashi", "sankranti")
EntryKind = Literal["festival", "jayanti", "new_year", "vrat", "ekadashi", "sankranti"]
TRADITIONS = ("smartha", "vaishnava", "both")
REGIONS = frozenset(
    {
        "all_india",
        "north_india",
        "andhra_pradesh",
        "assam",
        "bengal",
        "bihar",
        "goa",
        "gujarat",
        "jharkhand",
        "karnataka",
        "kashmir",
        "kerala",
        "madhya_pradesh",
        "maharashtra",
        "nepal",
        "odisha",
        "punjab",
        "rajasthan",
        "sindhi",
        "tamil_nadu",
        "telangana",
        "uttar_pradesh",
    }
)
EXTENSIONS = (
    "kaala_vyapti",
    "tithi_at_moonrise",
    "avoid_bhadra",
    "joined_with_previous",
    "before_dawn",
    "star_yoga",
    "punya_kaala",
    "in_solar_month",
    "last_in_solar_month",
    "near_full_moon",
    "evening",
    "day_offset",
    "weekday_before",
    "nakshatra_in_fortnight",
    "tithi_in_solar_month",
)
# An extension the engine does not know yet places its entries by the nearest base rule:
# extension -> (the fields that rule changes, what the base rule does instead). The one mapping;
# empty while the engine knows every extension.
NEAREST_BASE: dict[str, tuple[dict[str, Any], str]] = {}
SOLAR_CALENDARS: tuple[str, ...] = _NAMES["solar_calendar"]
FORTNIGHTS = ("shukla", "krishna")
WEEKDAYS = WEEKDAY_NAMES  # "weekday_before" by name, 0 = Sunday


# Spelling variants folded together by spelling_key, applied in order after lower-casing.
_FOLDS = (
    (r"[^a-z0-9]", ""),
    (r"w", "v"),
    (r"ee", "i"),
    (r"oo", "u"),
    (r"([bcdgjkpt])h", r"\1"),
    (r"sh", "s"),
    (r"(.)\1", r"\1"),
)


def spelling_key(text: str) -> str:
    """``text`` with the common variants of romanised names folded together: lower case, letters
    and digits only, w as v, ee as i, oo as u, no h after a consonant, sh as s, no doubled
    letter ("Karwa Chauth" and "Karva Chauth", "Deepawali" and "Dipavali" give the same key)."""
    import unicodedata

    key = "".join(c for c in unicodedata.normalize("NFKD", text.lower()) if not unicodedata.combining(c))
    for pattern, replacement in _FOLDS:
        key = re.sub(pattern, replacement, key)
    return key
