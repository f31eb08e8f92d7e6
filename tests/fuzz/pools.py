"""The hostile pools the fuzzing harness draws its arguments from: doubles and integers on every
edge, objects of the wrong kind, and the labels of definitions (valid, misspelt, empty)."""

import math

SPECIAL_FLOATS = [
    math.nan,
    -math.nan,
    math.inf,
    -math.inf,
    0.0,
    -0.0,
    1e102,
    -1e102,
    1e104,
    6e101,
    1e12,
    -1e12,
    1e308,
    5e-324,
    625000.5,
    2818000.5,
    624999.0,
    2818001.0,
    90.0,
    -90.0,
    90.000001,
    1000.0,
    2451545.0,
]
SPECIAL_INTS = [
    0,
    1,
    -1,
    12,
    13,
    31,
    32,
    2**31 - 1,
    -(2**31),
    2**31,
    2**32 - 1,
    2**32,
    2**63 - 1,
    2**64,
    -(2**63),
    10**30,
    1049,
    900,
    5000,
    -5000,
    3003,
    -3000,
]
WRONG_KINDS = [None, "6", "", "x" * 3, b"1", [1], {"a": 1}, (1,), 1.5j, True, object()]
AYANAMSAS = ["lahiri", "raman", "krishnamurti", "true_chitra", "pushya", "fagan_bradley", "Lahiri", ""]
SOLAR_CALENDARS = ["tamil", "malayalam", "bengali", "odia", "Tamil", "", 3, None]
RULES = [
    "sankranti",
    "tithi_at_sunrise",
    "nakshatra_at_sunrise",
    "Sankranti",
    "",
    "lunar_day",
    "nakshatra_in_fortnight",
    "tithi_in_solar_month",
]
LABELS = {
    "priority": ["paraviddha", "puurvaviddha", "Paraviddha", "", "x"],
    "kaala": ["sunrise", "pradosh", "nishita", "madhyahna", "aparahna", "arunodaya", "", "x"],
    "adhika_maasa": ["nija_only", "adhika_only", "both", "adhika_if_exists", "", "x"],
    "fortnight": ["shukla", "krishna", "Shukla", "", "x"],
}
DEF_INT_FIELDS = ["lunar_month", "tithi", "sankranti_index", "nakshatra"]
