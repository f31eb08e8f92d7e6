"""What a printed day page shows beyond the five limbs: the Moon, the Sun's sign and season, the
years, the regional solar dates, the further muhurtas and the horas; and the eclipses of a year.

Typed like the other results (frozen dataclasses, aware datetimes in the place's zone, ``to_dict()``
JSON-ready, a readable ``str()``), built from the native module's day extras:

- Moonrise and moonset: the visible ones that almanacs print, the Moon's upper limb on the horizon
  with standard refraction (1013.25 hPa, 10 degrees C), with the Moon's latitude and parallax (the
  roots of the Swiss Ephemeris's topocentric altitude, lifted by the refraction and the
  semidiameter); ``_core.moon_day(..., rising="centre")`` gives the centre of the disc on the
  geometric horizon without refraction, some 4 minutes later in India. None on a date without a
  rising (setting) before the next date's local midnight, about one date a lunation.
- Rasis are sidereal at the date's sunrise (06:00 local where the Sun does not rise), Lahiri
  unless ``ayanamsa`` names another of ``AYANAMSAS`` for the call: "raman", "krishnamurti",
  "true_chitra" (True Chitra paksha), "pushya" (True Pushya paksha) or "fagan_bradley", the Swiss
  Ephemeris' modes of those names. It moves everything sidereal here: the rasis, ayana and ritu,
  the solar dates, the lunar months behind the samvat years, the nakshatra behind varjyam and
  amrit kalam. It is set for that call on the calling thread alone.
- Ayana: Uttarayana from the Sun's Makara ingress to its Karka ingress; ritu by solar months,
  Vasanta in Meena and Mesha, Grishma, Varsha, Sharad, Hemanta, Shishira in Makara and Kumbha.
- Years are Chaitradi: Vikram samvat and Shaka turn, with the samvatsara of the 60-year cycle
  (Prabhava = 1 for the year begun in 1987), on Chaitra Shukla Pratipada.
- Solar dates: a Tamil month begins on the sankranti's day when the sankranti comes before sunset,
  else on the next day; Malayalam by three fifths of the daytime (Kollam era from Chingam);
  Bengali on the day after the sankranti's civil day (Bangabda from Boishakh); Odia on the
  sankranti's own civil day, midnight to midnight (Baisakha first, no era year).
"""

from __future__ import annotations

import datetime as _dt
from dataclasses import dataclass
from typing import TYPE_CHECKING, Any, Literal, Mapping, Sequence

from almarind import _core
from almarind._dates import require_almanac_date
from almarind.place import Place
from almarind.place.zones import instant_of_jd, midnight_offset, zone_of
from almarind.results import Sun
from almarind.results._base import _clock, _deprecated_window, _Result
from almarind.results.window import PERIOD_KINDS, Window

if TYPE_CHECKING:
    Period = Window  # deprecated: Window (of a kind of PERIOD_KINDS)
    Hora = Window  # deprecated: Window (of kind "hora")


def __getattr__(name: str) -> object:
    if name in ("Period", "Hora"):
        _deprecated_window(name, "almarind.results.extras")
        return Window
    raise AttributeError(f"module 'almarind.results.extras' has no attribute {name!r}")


__all__ = [
    "Moon",
    "SunSign",
    "Samvat",
    "SolarDate",
    "Muhurtas",
    "Extras",
    "CALENDARS",
    "PERIOD_KINDS",
    "extras_from_raw",
    "extras_for_dates",
    "day_extras",
    "solar_date",
    "AYANAMSAS",
]

# The engine's solar calendars and ayanamsas, by the names calls take.
CALENDARS: tuple[str, ...] = _core.name_tables()["solar_calendar"]
AYANAMSAS: tuple[str, ...] = _core.name_tables()["ayanamsa"]
_UTC = _dt.timezone.utc


def _instant(jd: float | None, tz: Any) -> tuple[_dt.datetime | None, float | None]:
    """An instant of the engine as ``_moment`` gives it, with its JD (None with the moment)."""
    moment = _moment(jd, tz)
    return moment, None if moment is None else jd


def _moment(jd: float | None, tz: Any) -> _dt.datetime | None:
    """An instant of the engine (None where absent) as an aware datetime; None, too, for an
    instant before the year 1, which datetime cannot hold (the year before the first dates)."""
    if jd is None:
        return None
    try:
        return instant_of_jd(jd, zone_of(tz))
    except ValueError:
        return None


def _when(moment: _dt.datetime | None) -> str:
    return "-" if moment is None else f"{moment.day:02d} {moment:%b} {moment:%H:%M}"


@dataclass(frozen=True, slots=True)
class Moon(_Result):
    """Moonrise and moonset of the local date (None where the Moon does not rise or set that date),
    and the Moon's sidereal rasi at sunrise with the moment it enters the next one."""

    moonrise: _dt.datetime | None
    moonset: _dt.datetime | None
    rasi: str
    rasi_number: int
    rasi_until: _dt.datetime | None
    moonrise_jd: float | None
    moonset_jd: float | None
    rasi_until_jd: float | None

    @classmethod
    def from_raw(cls, raw: Mapping[str, Any], tz: Any) -> Moon:
        r = raw["rasi"]
        rise, rise_jd = _instant(raw["moonrise_jd"], tz)
        set_, set_jd = _instant(raw["moonset_jd"], tz)
        until, until_jd = _instant(r["end_jd"], tz)
        return cls(rise, set_, r["name"], r["number"], until, rise_jd, set_jd, until_jd)

    def __str__(self) -> str:
        return (
            f"moonrise {_clock(self.moonrise)}, moonset {_clock(self.moonset)}, "
            f"Moon in {self.rasi} until {_when(self.rasi_until)}"
        )


@dataclass(frozen=True, slots=True)
class SunSign(_Result):
    """The Sun's sidereal rasi at sunrise and the next sankranti; the ayana and the ritu (1..6
    from Vasanta)."""

    rasi: str
    rasi_number: int
    rasi_until: _dt.datetime | None
    ayana: Literal["Uttarayana", "Dakshinayana"]
    ritu: str
    ritu_number: int
    rasi_until_jd: float | None

    @classmethod
    def from_raw(cls, raw: Mapping[str, Any], tz: Any) -> SunSign:
        r = raw["rasi"]
        until, until_jd = _instant(r["end_jd"], tz)
        return cls(r["name"], r["number"], until, raw["ayana"], raw["ritu"], raw["ritu_number"], until_jd)

    def __str__(self) -> str:
        return f"Sun in {self.rasi} until {_when(self.rasi_until)}, {self.ayana}, {self.ritu} ritu"


@dataclass(frozen=True, slots=True)
class Samvat(_Result):
    """The Vikram samvat and Shaka years and the samvatsara (1 = Prabhava .. 60 = Akshaya) current
    on the date; ``new_year`` is the new moon that began them."""

    vikram: int
    shaka: int
    samvatsara: str
    samvatsara_number: int
    new_year: _dt.datetime | None
    new_year_jd: float | None

    @classmethod
    def from_raw(cls, raw: Mapping[str, Any], tz: Any) -> Samvat:
        return cls(
            raw["vikram_samvat"],
            raw["shaka_samvat"],
            raw["samvatsara"],
            raw["samvatsara_index"] + 1,
            *_instant(raw["new_year_jd"], tz),
        )

    def __str__(self) -> str:
        return f"Vikram samvat {self.vikram}, Shaka {self.shaka}, {self.samvatsara} ({self.samvatsara_number} of 60)"


@dataclass(frozen=True, slots=True)
class SolarDate(_Result):
    """A date of a regional solar calendar: its month (``month_number`` 1 = the regional year's
    first), day, and era year (Kollam for Malayalam, Bangabda for Bengali; None for Tamil and
    Odia), with the sankranti that began the month. ``samvatsara`` is the Tamil year's name in the
    60-year cycle, which begins with Chithirai ("Parabhava" from April 2026); None for the other
    calendars."""

    calendar: Literal["tamil", "malayalam", "bengali", "odia"]
    date: _dt.date
    month: str
    month_number: int
    day: int
    year: int | None
    sankranti: _dt.datetime | None
    sankranti_jd: float | None
    samvatsara: str | None = None

    @classmethod
    def from_raw(cls, date: _dt.date, raw: Mapping[str, Any], tz: Any) -> SolarDate:
        return cls(
            raw["calendar"],
            date,
            raw["month"],
            raw["month_number"],
            raw["day"],
            raw["year"],
            *_instant(raw["sankranti_jd"], tz),
            raw["samvatsara"],
        )

    def __str__(self) -> str:
        year = f" {self.year}" if self.year is not None else ""
        return f"{self.calendar.capitalize()} {self.month} {self.day}{year}"


@dataclass(frozen=True, slots=True)
class Muhurtas(_Result):
    """Brahma Muhurta (the 14th fifteenth of the night before sunrise), the Durmuhurtam of the
    weekday, the Varjyam and Amrita Kalam of the nakshatras in progress from sunrise to the next
    (four ghatikas at each nakshatra's traditional offset, as in B. V. Raman's Muhurtha), and
    Pradosha (2 h 24 min from sunset). None or empty where the Sun does not rise or set."""

    brahma_muhurta: Window | None
    durmuhurtam: tuple[Window, ...]
    varjyam: tuple[Window, ...]
    amrit_kalam: tuple[Window, ...]
    pradosha: Window | None

    @classmethod
    def from_raw(cls, raw: Mapping[str, Any], tz: Any) -> Muhurtas:
        def one(kind: str) -> Window | None:
            return None if raw[kind] is None else Window.from_raw(kind, raw[kind], tz)

        def many(kind: str) -> tuple[Window, ...]:
            return tuple(Window.from_raw(kind, w, tz) for w in raw[kind])

        return cls(one("brahma_muhurta"), many("durmuhurtam"), many("varjyam"), many("amrit_kalam"), one("pradosha"))

    def __str__(self) -> str:
        parts = [self.brahma_muhurta, *self.durmuhurtam, *self.varjyam, *self.amrit_kalam, self.pradosha]
        return "; ".join(str(p) for p in parts if p is not None) or "no muhurtas (no sunrise or sunset)"


@dataclass(frozen=True, slots=True)
class Extras(_Result):
    """Everything of a day beyond the limbs and the four windows (see the module's notes for the
    conventions). ``horas`` is empty where the Sun does not rise or set. ``visible_sun``: the
    visible sunrise and sunset that civil tables print (the upper limb with standard refraction),
    beside the almanac's own of ``Day.sun`` (the centre of the disc without refraction), which every
    rule of the day reads."""

    moon: Moon
    sun: SunSign
    samvat: Samvat
    tamil: SolarDate
    malayalam: SolarDate
    bengali: SolarDate
    odia: SolarDate
    muhurtas: Muhurtas
    horas: tuple[Window, ...]
    visible_sun: Sun

    def __str__(self) -> str:
        return "\n".join(
            [
                f"  visible {self.visible_sun}",
                f"  {self.moon}",
                f"  {self.sun}",
                f"  {self.samvat}",
                f"  {self.tamil}; {self.malayalam}; {self.bengali}; {self.odia}",
                f"  {self.muhurtas}",
            ]
        )


def extras_from_raw(
    date: _dt.date, place: Place, raw: Mapping[str, Any], records: Sequence[Any] | None = None
) -> Extras:
    """The typed extras of one day of ``days(..., extras=True)`` or ``day_extras`` (or the
    single-day functions' records under the same keys), with times in the place's zone; ``records``
    those the native days() call has typed already (the visible Sun, the five kinds of further
    periods, the horas, in that order). A
    moonrise or moonset that a fixed-offset call found within 24 hours of a midnight but that falls
    on the next date by the zone's clock (on the day the clocks go forward) is left to that date."""
    tz = place.zone
    moon = Moon.from_raw(raw["moon"], tz)
    if moon.moonrise is not None and moon.moonrise.date() != date:
        moon = Moon(
            None, moon.moonset, moon.rasi, moon.rasi_number, moon.rasi_until, None, moon.moonset_jd, moon.rasi_until_jd
        )
    if moon.moonset is not None and moon.moonset.date() != date:
        moon = Moon(
            moon.moonrise,
            None,
            moon.rasi,
            moon.rasi_number,
            moon.rasi_until,
            moon.moonrise_jd,
            None,
            moon.rasi_until_jd,
        )
    if records is None:
        periods = raw["periods"]
        visible = Sun.from_raw(raw["visible_sun"], tz)
        muhurtas = Muhurtas.from_raw(periods, tz)
        horas = Window.horas_from_raw(periods["hora"], tz)
    else:
        visible, brahma, durmuhurtam, varjyam, amrit_kalam, pradosha, horas = records
        muhurtas = Muhurtas(brahma, durmuhurtam, varjyam, amrit_kalam, pradosha)
    tamil, malayalam, bengali, odia = (SolarDate.from_raw(date, raw[c], tz) for c in CALENDARS)
    return Extras(
        moon,
        SunSign.from_raw(raw["sun"], tz),
        Samvat.from_raw(raw["samvat"], tz),
        tamil,
        malayalam,
        bengali,
        odia,
        muhurtas,
        horas,
        visible,
    )


def _place_args(place: Place) -> tuple[float, float, float]:
    return place.latitude, place.longitude, place.altitude


def _require_ayanamsa(ayanamsa: object) -> str:
    """``ayanamsa`` when it is one of ``AYANAMSAS``; TypeError or ValueError naming it otherwise."""
    if not isinstance(ayanamsa, str):
        raise TypeError(f"ayanamsa: expected a text, one of {', '.join(AYANAMSAS)}, got {type(ayanamsa).__name__}")
    if ayanamsa not in AYANAMSAS:
        raise ValueError(f"ayanamsa: expected one of {', '.join(AYANAMSAS)}, got {ayanamsa!r}")
    return ayanamsa


def _with_later_moon(
    date: _dt.date, place: Place, raw: Mapping[str, Any], later: int, ayanamsa: str
) -> Mapping[str, Any]:
    """``raw`` of a date on which the clocks go back, a moonrise or moonset it lacks looked for with
    the later offset ``later`` (its last hour lies beyond 24 hours from midnight)."""
    moon: Mapping[str, Any] = _core.moon_day(date.year, date.month, date.day, *_place_args(place), later, ayanamsa)
    return dict(raw, moon={key: raw["moon"][key] if raw["moon"][key] is not None else moon[key] for key in raw["moon"]})


def extras_for_dates(start: _dt.date, end: _dt.date, place: Place, ayanamsa: str = "lahiri") -> list[Extras]:
    """The extras of every civil date from ``start`` to ``end`` at a place, each reckoned, like
    ``day()``, with the UTC offset in force at the date's local midnight: one native call per run
    of dates sharing that offset (a year in a zone with daylight saving takes three). On the day
    the clocks go back, a moonrise or moonset in the date's last hour is looked for with the
    later offset. Sidereal values follow ``ayanamsa``."""
    ayanamsa = _require_ayanamsa(ayanamsa)
    dates = [start + _dt.timedelta(days=i) for i in range((end - start).days + 1)]
    offsets = [midnight_offset(d, place.zone) for d in dates]
    raws: list[Mapping[str, Any]] = []
    i = 0
    while i < len(dates):
        j = i
        while j + 1 < len(dates) and offsets[j + 1] == offsets[i]:
            j += 1
        a, b = dates[i], dates[j]
        raws += _core.day_extras(
            a.year, a.month, a.day, b.year, b.month, b.day, *_place_args(place), offsets[i], ayanamsa
        )
        i = j + 1
    out = []
    for date, offset, raw in zip(dates, offsets, raws):
        later = midnight_offset(date + _dt.timedelta(days=1), place.zone)
        if later < offset:
            raw = _with_later_moon(date, place, raw, later, ayanamsa)
        out.append(extras_from_raw(date, place, raw))
    return out


def day_extras(date: _dt.date, place: Place, ayanamsa: str = "lahiri") -> Extras:
    """The extras of one civil date at a place (``extras_for_dates`` of that one date)."""
    return extras_for_dates(date, date, place, ayanamsa)[0]


def _require_place(place: object) -> Place:
    if not isinstance(place, Place):
        raise TypeError(f"place: expected an almarind.Place, got {type(place).__name__}")
    return place


def solar_date(date: _dt.date, place: Place, calendar: str = "tamil", *, ayanamsa: str = "lahiri") -> SolarDate:
    """The regional solar date (``calendar``: "tamil", "malayalam", "bengali" or "odia") of the civil
    ``date`` at ``place``, sidereal by ``ayanamsa``. Month beginnings by the calendar's rule: see
    the module's notes."""
    date = require_almanac_date(date, "date")
    _require_place(place)
    ayanamsa = _require_ayanamsa(ayanamsa)
    if not isinstance(calendar, str):
        raise TypeError(f"calendar: expected a text, one of {', '.join(CALENDARS)}, got {type(calendar).__name__}")
    if calendar not in CALENDARS:
        raise ValueError(f"calendar: expected one of {', '.join(CALENDARS)}, got {calendar!r}")
    raw = _core.solar_date(
        calendar, date.year, date.month, date.day, *_place_args(place), midnight_offset(date, place.zone), ayanamsa
    )
    return SolarDate.from_raw(date, raw, place.zone)
