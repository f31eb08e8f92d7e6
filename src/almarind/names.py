"""The names almarind prints, in the reader's script.

``LANGS`` are the languages a result can be written in: ``"en"`` (the romanised English forms,
the default), ``"hi"`` (Devanagari), ``"ta"`` (Tamil), ``"te"`` (Telugu), ``"kn"`` (Kannada),
``"ml"`` (Malayalam), ``"bn"`` (Bengali), ``"gu"`` (Gujarati) and ``"or"`` (Odia). Every typed
result takes one: ``day.to_dict(lang="ta")``, ``format(day, "ta")`` (``f"{day:ta}"``; ``str(day)``
is English), and ``python -m almarind --lang ta`` for the terminal and every export.

The names of the limbs, months, rasis, samvatsaras, seasons, day windows, choghadiya, muhurtas
and planets come from one romanised table (``data/names.toml``, IAST, with the Tamil and
Malayalam words in ISO 15919), written in each script with the Aksharamukha library; an
observance's name from its romanised name there (in Devanagari, the catalogue's own name). Each
script writes a Sanskrit word as its language does (names.toml's ``spelling``: the Telugu పూజ
and ఏకాదశి, the Tamil ஏகாதசி); the names whose form in their own region's script is not the
transliteration (the months of the Tamil, Malayalam, Bengali and Odia solar calendars, the
Tamil and Malayalam stars and tithis, the weekdays, the festivals as their region's calendars
print them: Pongal, Bhogi, Onam, Vishu, Ugadi, Durga Puja, Rath Yatra, ...) are given in that
script, each group with its published source. In a result only names change: numbers, dates
and keys stay as they are, so a result in any script has the same fields and the same meaning
(a day's ``weekday_name`` too is the language's: ``weekday_name(day.weekday, lang)``).

The pages for people (the terminal's text, the printed month, the CSV for people) also print
their labels in the language: ``label("Sunrise", "ta")``, ``weekday_name(0, "te")`` and
``month_name(1, "ml")`` read them from ``data/labels.toml`` (the weekdays and months those of
the Unicode CLDR).
"""

from __future__ import annotations

import dataclasses
import functools
import re
import threading
import tomllib
import unicodedata
from importlib import resources
from typing import Any, Mapping, TypeVar

from almarind._dates import MONTH_NAMES, WEEKDAY_NAMES

__all__ = [
    "LANGS",
    "SCRIPTS",
    "require_lang",
    "name",
    "observance_name",
    "localise",
    "localise_record",
    "label",
    "weekday_name",
    "month_name",
]

# Language code -> the script its names are written in (Aksharamukha's name of the script).
SCRIPTS: Mapping[str, str] = {
    "en": "Latin",
    "hi": "Devanagari",
    "ta": "Tamil",
    "te": "Telugu",
    "kn": "Kannada",
    "ml": "Malayalam",
    "bn": "Bengali",
    "gu": "Gujarati",
    "or": "Oriya",
}
LANGS: tuple[str, ...] = tuple(SCRIPTS)

# Sanskrit in Tamil script without Aksharamukha's superscript digits and apostrophes for the
# letters Tamil lacks: the plain form Tamil almanacs print.
_POST = {"Tamil": ["TamilRemoveApostrophe", "TamilRemoveNumbers"]}
# Words printed as they are in every script (an engine's marker, not a name).
_AS_IS = frozenset({"Unknown", ""})

T = TypeVar("T")


def require_lang(lang: object, field: str = "lang") -> str:
    """``lang`` when it is one of ``LANGS``; ValueError (TypeError) naming the field otherwise."""
    if not isinstance(lang, str):
        raise TypeError(f"{field}: expected a language code such as 'ta', got {type(lang).__name__}")
    if lang not in SCRIPTS:
        raise ValueError(f"{field}: unknown language {lang!r}; expected one of {', '.join(LANGS)}")
    return lang


@functools.lru_cache(maxsize=1)
def _source() -> dict[str, Any]:
    text = (resources.files("almarind") / "data" / "names.toml").read_text(encoding="utf-8")
    return tomllib.loads(text)


_LOCK = threading.Lock()  # the transliteration library's tables are built on first use


def _transliterate(scheme: str, script: str, texts: list[str]) -> list[str]:
    from aksharamukha import transliterate

    with _LOCK:
        out = str(
            transliterate.process(scheme, script, "\n".join(texts), nativize=True, post_options=_POST.get(script, []))
        )
    lines = out.split("\n")
    if len(lines) != len(texts):
        raise RuntimeError(f"transliteration into {script} gave {len(lines)} names for {len(texts)}")
    return lines


# The tables of names.toml that are not vocabularies.
_RULES = frozenset({"regional", "spelling"})
# The vowel killers of the scripts that write a final consonant bare (see names.toml).
_FINAL_VIRAMA = re.compile("[\u094d\u09cd\u0acd\u0b4d](?=[ )]|$)")
# A name's last vowel, where its last word ends with it.
_LAST_VOWEL = re.compile("([āīū])(?=[)]*$)")


def _respelt(written: str, spelling: Mapping[str, Any], words: Mapping[str, str]) -> str:
    """A name as the script writes it (``spelling`` and the region's ``words`` of names.toml)."""
    for letter, instead in spelling.get("letters", {}).items():
        written = written.replace(letter, instead)
    if spelling.get("bare_final"):
        written = _FINAL_VIRAMA.sub("", written)
    if words:
        written = " ".join(words.get(w, w) for w in written.split(" "))
    return written


@functools.lru_cache(maxsize=None)
def _vocabularies(lang: str) -> dict[str, dict[str, str]]:
    """Every vocabulary's names in ``lang``'s script, English form (an observance's catalogue
    id) -> that script's form."""
    source = _source()
    regional = source.get("regional", {}).get(lang, {})
    spelling = source.get("spelling", {}).get(lang, {})
    endings = spelling.get("endings", {})
    script = SCRIPTS[lang]
    tables: dict[str, dict[str, str]] = {}
    for vocabulary, entries in source.items():
        if vocabulary in _RULES:
            continue
        scheme = entries.get("scheme", "IAST")
        words = {k: v for k, v in entries.items() if k != "scheme"}
        romanised = list(words.values())
        if scheme == "IAST" and endings:  # a Sanskrit word's ending (not a regional word's)
            romanised = [_LAST_VOWEL.sub(lambda m: str(endings.get(m.group(1), m.group(1))), w) for w in romanised]
        written = [_respelt(w, spelling, regional.get("words", {})) for w in _transliterate(scheme, script, romanised)]
        table = dict(zip(words, written))
        table.update(regional.get(vocabulary, {}))
        # In the composed form (NFC), which the transliteration does not always give (the
        # Bengali য় as one letter): a name compares equal to the same name typed.
        tables[vocabulary] = {k: unicodedata.normalize("NFC", v) for k, v in table.items()}
    return tables


def name(vocabulary: str, text: str, lang: str) -> str:
    """A printed name of one vocabulary ("tithi", "nakshatra", "yoga", "karana", "vara",
    "lunar_month", "rasi", "sankranti", "samvatsara", "ritu", "ayana", "window", "choghadiya",
    "period", "planet", "paksha", "tamil_month", ...) in ``lang``'s script. A tithi may carry
    its paksha ("Shukla Pratipada"), a lunar month "Adhika". LookupError for a name the
    vocabulary lacks."""
    lang = require_lang(lang)
    if lang == "en" or text in _AS_IS:
        return text
    tables = _vocabularies(lang)
    if vocabulary not in tables:
        raise LookupError(f"vocabulary: unknown {vocabulary!r}; expected one of {', '.join(tables)}")
    table = tables[vocabulary]
    found = table.get(text)
    if found is not None:
        return found
    words = text.split(" ")
    if vocabulary == "tithi" and len(words) == 2 and words[0] in tables["paksha"]:
        return f"{tables['paksha'][words[0]]} {name('tithi', words[1], lang)}"
    if vocabulary == "lunar_month" and len(words) == 2 and words[0] == "Adhika":
        return f"{table['Adhika']} {name('lunar_month', words[1], lang)}"
    raise LookupError(f"{vocabulary}: no name {text!r} in almarind's names")


@functools.lru_cache(maxsize=4096)
def observance_name(ident: str, devanagari: str, lang: str) -> str:
    """An observance's name in ``lang``'s script: its own region's form where it has one (by
    the catalogue ``ident``), else its ``devanagari`` name written in that script. English is
    not asked of this: an event's ``name`` is its English name."""
    lang = require_lang(lang)
    if lang == "en":
        raise ValueError("lang: an observance's English name is its catalogue name")
    regional = _source().get("regional", {}).get(lang, {}).get("observance", {})
    if ident in regional:
        return unicodedata.normalize("NFC", str(regional[ident]))
    if lang == "hi":
        return devanagari
    found = _vocabularies(lang)["observance"].get(ident)
    if found is not None:
        return found
    # An entry names.toml does not romanise yet (the tests hold every catalogue entry to one).
    return _transliterate("Devanagari", SCRIPTS[lang], [devanagari])[0]


def _name_fields(obj: Any) -> dict[str, str]:
    """The fields of a result that hold names, each with its vocabulary."""
    kind = type(obj).__name__
    if kind == "Limb":
        return {"name": obj.kind, "paksha": "paksha", "lord": "planet"}
    if kind == "SolarDate":
        return {"month": f"{obj.calendar}_month", "samvatsara": "samvatsara"}
    if kind == "Window":
        from almarind.results.window import WINDOW_KINDS

        if obj.kind in WINDOW_KINDS:
            return {"name": "window"}
        return _WINDOW_FIELDS.get(obj.kind, {"name": "period", "nakshatra": "nakshatra"})
    return _FIELDS.get(kind, {})


_FIELDS: dict[str, dict[str, str]] = {
    "Day": {"vara": "vara"},
    "Sankranti": {"name": "sankranti", "rasi": "rasi"},
    "LunarMonth": {"name": "lunar_month"},
    "Anniversary": {"lunar_month_name": "lunar_month"},
    "RiteDay": {"tithi": "tithi", "paksha": "paksha", "nakshatra": "nakshatra", "lunar_month": "lunar_month"},
    "ShraddhaRites": {"tithi": "tithi", "paksha": "paksha", "nakshatra": "nakshatra", "lunar_month": "lunar_month"},
    "Moon": {"rasi": "rasi"},
    "SunSign": {"rasi": "rasi", "ayana": "ayana", "ritu": "ritu"},
    "Samvat": {"samvatsara": "samvatsara"},
    "Event": {"lunar_month": "lunar_month"},
}


# The name fields of a Window beside a day window's: a choghadiya's and a hora's (a hora is named
# by its lord); any other kind is a period of the day page (with its nakshatra) or a sutak.
_WINDOW_FIELDS: dict[str, dict[str, str]] = {
    "choghadiya": {"name": "choghadiya"},
    "hora": {"name": "planet", "lord": "planet"},
}


def _event_name(event: Any, lang: str) -> str:
    base = observance_name(event.id, event.devanagari, lang)
    if event.kind == "monthly" and event.lunar_month:  # "Sankashti Chaturthi (Adhika Jyeshtha)"
        month = name("lunar_month", event.lunar_month, lang)
        if event.adhika:
            month = f"{name('lunar_month', 'Adhika', lang)} {month}"
        return f"{base} ({month})"
    return base


def _localised(value: Any, lang: str) -> Any:
    from almarind.results import Day
    from almarind.results._base import _Result

    if isinstance(value, tuple):
        return tuple(_localised(v, lang) for v in value)
    if isinstance(value, list):
        return [_localised(v, lang) for v in value]
    if not isinstance(value, _Result):
        return value
    named = _name_fields(value)
    changes: dict[str, Any] = {}
    for f in dataclasses.fields(value):  # type: ignore[arg-type]
        old = getattr(value, f.name)
        if f.name in named and isinstance(old, str):
            new = name(named[f.name], old, lang)
        else:
            new = _localised(old, lang)
        if new is not old:
            changes[f.name] = new
    if type(value).__name__ == "Event":
        changes["name"] = _event_name(value, lang)
    if isinstance(value, Day):  # the weekday's name as the language's calendars print it
        changes["weekday_name"] = weekday_name(value.weekday, lang)
    return dataclasses.replace(value, **changes) if changes else value  # type: ignore[type-var]


def localise(result: T, lang: str) -> T:
    """A copy of a typed result (a ``Day``, ``Event``, ``Extras``, ... or a list or tuple of
    them) with every name in ``lang``'s script; the result itself for ``"en"``."""
    lang = require_lang(lang)
    if lang == "en":
        return result
    return _localised(result, lang)  # type: ignore[no-any-return]


# The keys of the native shraddha records that hold names, with their vocabulary.
_RECORD_KEYS = {
    "death_tithi": "tithi",
    "tithi_name": "tithi",
    "death_paksha": "paksha",
    "paksha": "paksha",
    "death_nakshatra": "nakshatra",
    "nakshatra_name": "nakshatra",
    "death_masa": "lunar_month",
    "masa": "lunar_month",
    "lunar_month_name": "lunar_month",
}


def localise_record(record: Mapping[str, Any], lang: str) -> dict[str, Any]:
    """A copy of a native record (``shraddha``, ``shraddha_timeline``) with the names under its
    name keys in ``lang``'s script, in the records of its lists too."""
    lang = require_lang(lang)

    def one(key: str, value: Any) -> Any:
        if key in _RECORD_KEYS and isinstance(value, str) and value:
            return name(_RECORD_KEYS[key], value, lang)
        if isinstance(value, list):
            return [localise_record(v, lang) if isinstance(v, Mapping) else v for v in value]
        return value

    return {k: one(k, v) for k, v in record.items()}


@functools.lru_cache(maxsize=1)
def _labels() -> dict[str, Any]:
    text = (resources.files("almarind") / "data" / "labels.toml").read_text(encoding="utf-8")
    return {
        lang: {
            k: (
                unicodedata.normalize("NFC", v)
                if isinstance(v, str)
                else [unicodedata.normalize("NFC", w) for w in v]
                if isinstance(v, list)
                else {a: unicodedata.normalize("NFC", b) for a, b in v.items()}
            )
            for k, v in table.items()
        }
        for lang, table in tomllib.loads(text).items()
    }


def label(text: str, lang: str) -> str:
    """A printed label (a heading, a column head: "Sunrise", "Tithi", "until") in ``lang``; the
    English label itself for ``"en"``. LookupError for a label almarind does not print."""
    lang = require_lang(lang)
    table = _labels()["hi"]["labels"]
    if text not in table:
        raise LookupError(f"label: no label {text!r} in almarind's labels")
    return text if lang == "en" else str(_labels()[lang]["labels"][text])


def weekday_name(weekday: int, lang: str, short: bool = False) -> str:
    """The name of a weekday, 0 = Sunday .. 6 = Saturday, in ``lang`` (abbreviated with
    ``short``): the CLDR's names ("ஞாயிறு", "Sun")."""
    lang = require_lang(lang)
    if lang == "en":
        return WEEKDAY_NAMES[weekday][:3] if short else WEEKDAY_NAMES[weekday]
    return str(_labels()[lang]["weekdays_short" if short else "weekdays"][weekday])


def month_name(month: int, lang: str, short: bool = False) -> str:
    """The name of a civil month, 1 = January .. 12, in ``lang`` (abbreviated with ``short``)."""
    lang = require_lang(lang)
    if lang == "en":
        return MONTH_NAMES[month - 1][:3] if short else MONTH_NAMES[month - 1]
    return str(_labels()[lang]["months_short" if short else "months"][month - 1])
