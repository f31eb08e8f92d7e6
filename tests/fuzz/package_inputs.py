"""What the fuzzing harness draws for the typed API, user catalogues and the terminal: a Place's
arguments, a catalogue file's text with hostile TOML values, and a terminal's words. Each takes
the harness's Reader."""

from pools import WRONG_KINDS

ZONES = [
    "Asia/Kolkata",
    "America/Chicago",
    "Europe/London",
    "Pacific/Kiritimati",
    "Pacific/Apia",
    "America/St_Johns",
    "Antarctica/Troll",
    "Asia/Kathmandu",
    "UTC",
    "localtime",
    "Factory",
    "Etc/GMT-14",
    "",
    "Asia/Calcutta",
    "../etc/passwd",
    "Europe/Dublin",
]
NAMES = [None, "Pune", "पुणे", "", " ", "a\x1b[2J", "nul\x00", "\udcff", "=1+1", "x" * 200, 7]


def typed_place(r):
    """The arguments of an almarind.Place: near a real place, on an edge, or anything at all."""
    return [
        r.f64(r.pick([28.6, 69.6, -77.8, 0.0, 89.9])),
        r.f64(r.pick([77.2, -95.4, 179.9, 0.0])),
        r.f64(200.0),
        r.pick(ZONES) if r.byte() % 4 else r.pick(WRONG_KINDS),
        r.pick(NAMES),
    ]


# Lines of a catalogue entry, a few of which the input replaces with hostile TOML values.
_ENTRY = [
    ("id", '"fuzzed"'),
    ("name", '"Fuzzed"'),
    ("devanagari", '"परीक्षा"'),
    ("kind", '"festival"'),
    ("rule", '"tithi_at_sunrise"'),
    ("lunar_month", '"Bhadrapada"'),
    ("tithi", '"Shukla Chaturthi"'),
    ("tradition", '"both"'),
    ("regions", '["all_india"]'),
    ("description", '"A test."'),
    ("textual_rule", '"Bhadrapada Shukla Chaturthi"'),
    ("priority", '"vyapti"'),
    ("kaala", '"madhyahna"'),
]
_TOML_VALUES = [
    '""',
    '" x"',
    '"\\u001b[31m"',
    '"\\u0000"',
    '"a\\rb"',
    "[1]",
    "{a = 1}",
    "[{a = 1}]",
    "true",
    "-1",
    "13",
    "1e400",
    "nan",
    "[[[[[[[[]]]]]]]]",
    "[" * 3000 + "]" * 3000,
    '"Chaitra"',
    '"all_india"',
    '"kaala_vyapti"',
    '"monthly"',
    '"ekadashi"',
    '"Krishna Ekadashi"',
    "2025-01-01",
    '"x"',
]


def catalogue_text(r):
    """A catalogue file: a good entry with some lines changed, dropped or repeated, and now and
    then a hostile top level."""
    lines = ["schema = 1" if r.byte() % 8 else r.pick(["schema = 2", "schema = [1]", "", "regions = [{a = 1}]"])]
    lines.append("[[observance]]" if r.byte() % 16 else r.pick(["[observance]", "observance = 1", "[[observance.x]]"]))
    for key, value in _ENTRY:
        mode = r.byte() % 16
        if mode == 0:
            continue
        if mode == 1:
            value = r.pick(_TOML_VALUES)
        if mode == 2:
            key = r.pick([k for k, _ in _ENTRY] + ["sankranti_index", "nakshatra", "kala", "adhika_maasa"])
        lines.append(f"{key} = {value}")
    if r.byte() % 8 == 0:
        lines.append("[[observance]]")
        lines.extend(f"{k} = {v}" for k, v in _ENTRY)
    return "\n".join(lines) + "\n"


# The terminal's words: subcommands, options and hostile values (no option that writes a file
# or reaches the network: -o, --output and --scheduler are left out).
_COMMAND_WORDS = ["day", "month", "shraddha", "festivals", "ekadashis", "year", ""]
_WORDS = [
    "--place",
    "Chennai",
    "Houston, US",
    "Atlantisvillezz",
    "--lat",
    "--lng",
    "--alt",
    "--tz",
    "Asia/Kolkata",
    "localtime",
    "--format",
    "json",
    "csv",
    "ics",
    "html",
    "text",
    "--year",
    "--timeline",
    "--tradition",
    "smartha",
    "--region",
    "bengal",
    "--extras",
    "--ayanamsa",
    "raman",
    "--tithis",
    "--utc-offset",
    "-05:00",
    "5.5",
    "2025-02-29",
    "2024-02-29",
    "0001-01-03",
    "3000-12-31",
    "0000",
    "2025",
    "0001",
    "2999",
    "2025-13",
    "0001-01",
    "0000-01",
    "9999-12",
    "3001",
    "1e5",
    "-91",
    "nan",
    "\x1b[2J",
    "\udcff",
    "--",
    "-h",
]


def terminal_words(r):
    words = [r.pick(_COMMAND_WORDS)]
    for _ in range(r.byte() % 7):
        words.append(r.pick(_WORDS) if r.byte() % 8 else r.take(r.byte() % 6).decode("latin-1"))
    return [w for w in words if w]
