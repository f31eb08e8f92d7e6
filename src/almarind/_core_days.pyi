"""The result dictionaries of the native module almarind._core that describe days, for type
checkers only: the Sun, the five limbs, the day windows and choghadiya, the batches, a day's
extras and spans, a table's column buffers and the name tables.

Each is a TypedDict with its keys in the order the module fills them; ``_core.pyi`` imports them,
and callers name them from there (``from almarind._core import FiveLimbs`` under
``typing.TYPE_CHECKING``). Instants are UT Julian Days.
"""

from typing import Optional, TypedDict, type_check_only

from typing_extensions import NotRequired

from almarind._core_years import YearEvent

@type_check_only
class SunData(TypedDict):
    sunrise_jd: float  # 0.0 where the Sun does not rise that date
    sunset_jd: float  # 0.0 where it does not set
    day_duration_hours: float  # NaN without a sunrise or a sunset

@type_check_only
class Vara(TypedDict):
    number: int
    name: str
    english: str

@type_check_only
class Tithi(TypedDict):
    number: int
    name: str
    paksha: str
    start_jd: float
    end_jd: float

@type_check_only
class Nakshatra(TypedDict):
    number: int
    name: str
    pada: int
    lord: str
    start_jd: float
    end_jd: float

@type_check_only
class Yoga(TypedDict):
    number: int
    name: str
    start_jd: float
    end_jd: float

@type_check_only
class Karana(TypedDict):
    number: int
    name: str
    start_jd: float
    end_jd: float

@type_check_only
class FiveLimbs(TypedDict):
    sun: SunData
    vara: Vara
    tithi: Tithi
    nakshatra: Nakshatra
    yoga: Yoga
    karana: Karana

@type_check_only
class BatchTithi(TypedDict):
    number: int
    name: str
    paksha: str

@type_check_only
class BatchNakshatra(TypedDict):
    number: int
    name: str
    pada: int
    lord: str

@type_check_only
class BatchLimb(TypedDict):
    number: int
    name: str

@type_check_only
class BatchDay(TypedDict):
    year: int
    month: int
    day: int
    sun: SunData
    vara: Vara
    tithi: BatchTithi
    nakshatra: BatchNakshatra
    yoga: BatchLimb
    karana: BatchLimb

@type_check_only
class TimeWindow(TypedDict):
    name: str
    start_jd: float
    end_jd: float
    is_auspicious: bool

@type_check_only
class MuhuratWindows(TypedDict):
    rahu_kalam: TimeWindow
    yama_gandam: TimeWindow
    gulika_kalam: TimeWindow
    abhijit_muhurat: TimeWindow

@type_check_only
class Rasi(TypedDict):
    number: int
    name: str
    at_jd: float
    end_jd: float

@type_check_only
class MoonDay(TypedDict):
    moonrise_jd: Optional[float]
    moonset_jd: Optional[float]
    rasi: Rasi

@type_check_only
class SunSign(TypedDict):
    rasi: Rasi
    ayana: str
    ritu: str
    ritu_number: int

@type_check_only
class Samvat(TypedDict):
    vikram_samvat: int
    shaka_samvat: int
    samvatsara_index: int
    samvatsara: str
    new_year_jd: float

@type_check_only
class SolarDate(TypedDict):
    calendar: str
    month: str
    month_number: int
    day: int
    year: Optional[int]  # None for the Tamil and Odia calendars
    rasi: int
    sankranti_jd: float
    samvatsara: Optional[str]  # the Tamil year's name; None for the other calendars

@type_check_only
class NakshatraWindow(TypedDict):
    name: str  # "Varjyam" or "Amrita Kalam"
    is_auspicious: bool
    nakshatra: int
    nakshatra_name: str
    start_jd: float
    end_jd: float

@type_check_only
class Hora(TypedDict):
    number: int
    lord: str
    is_day: bool
    start_jd: float
    end_jd: float

@type_check_only
class DayPeriods(TypedDict):
    weekday: int
    sunrise_jd: Optional[float]
    sunset_jd: Optional[float]
    next_sunrise_jd: Optional[float]
    brahma_muhurta: Optional[TimeWindow]
    durmuhurtam: list[TimeWindow]
    varjyam: list[NakshatraWindow]
    amrit_kalam: list[NakshatraWindow]
    pradosha: Optional[TimeWindow]
    hora: list[Hora]

@type_check_only
class DayExtras(TypedDict):
    year: int
    month: int
    day: int
    visible_sun: SunData  # upper limb with standard refraction, as civil tables print them
    moon: MoonDay
    sun: SunSign
    samvat: Samvat
    tamil: SolarDate
    malayalam: SolarDate
    bengali: SolarDate
    odia: SolarDate
    periods: DayPeriods

@type_check_only
class LimbSpan(TypedDict):
    number: int
    name: str
    start_jd: float
    end_jd: float

@type_check_only
class LimbSpans(TypedDict):
    tithi: list[LimbSpan]
    nakshatra: list[LimbSpan]
    yoga: list[LimbSpan]
    karana: list[LimbSpan]

@type_check_only
class DaySpans(TypedDict):
    sun: SunData
    vara: Vara
    tithi: Tithi  # the limbs at sunrise, as py_compute_almarind gives them
    nakshatra: Nakshatra
    yoga: Yoga
    karana: Karana
    year: int
    month: int
    day: int
    weekday: int  # 0 = Sunday
    next_sunrise_jd: float  # 0.0 where the next date has no sunrise
    spans: LimbSpans  # every span from the limb moment (sunrise) to the next date's
    windows: Optional[MuhuratWindows]  # the published tables; None without a sunrise or sunset
    choghadiya: list[TimeWindow]  # the published tables; empty without a sunrise or sunset
    extras: NotRequired[DayExtras]  # with extras=True: the date's day_extras record

@type_check_only
class DayColumns(TypedDict, total=False):
    """Column buffers, native byte order, one entry per date; the keys of the groups asked.

    ``*_us`` int64 microseconds since 1970-01-01 UT with ``*_valid`` their validity bitmap
    (None: all valid); ``*_jd`` float64 UT Julian Days (NaN where missing); limbs, ``lunar_month``
    (-1 where none holds the date, then invalid) and ``adhika`` int8; ``date`` int32 days since
    1970-01-01; ``weekday`` int8, 0 = Sunday. ``observances``: the events of each query asked, in
    order (their dates alone: no limb, moment or parana).
    """

    date: bytes
    weekday: bytes
    sunrise_jd: bytes
    sunset_jd: bytes
    sunrise_us: bytes
    sunrise_valid: Optional[bytes]
    sunset_us: bytes
    sunset_valid: Optional[bytes]
    day_length_us: bytes
    day_length_valid: Optional[bytes]
    tithi: bytes
    tithi_end_jd: bytes
    tithi_end_us: bytes
    tithi_end_valid: Optional[bytes]
    nakshatra: bytes
    nakshatra_end_jd: bytes
    nakshatra_end_us: bytes
    nakshatra_end_valid: Optional[bytes]
    yoga: bytes
    yoga_end_jd: bytes
    yoga_end_us: bytes
    yoga_end_valid: Optional[bytes]
    karana: bytes
    karana_end_jd: bytes
    karana_end_us: bytes
    karana_end_valid: Optional[bytes]
    lunar_month: bytes
    adhika: bytes
    lunar_month_valid: Optional[bytes]
    observances: list[list[YearEvent]]

@type_check_only
class NameTables(TypedDict):
    """Entry number - 1 of each: the names behind day_columns' codes."""

    tithi: tuple[str, ...]
    nakshatra: tuple[str, ...]
    yoga: tuple[str, ...]
    karana: tuple[str, ...]
    lunar_month: tuple[str, ...]  # "Unknown" last, for month number 0
    paksha: tuple[str, ...]
    choghadiya: tuple[str, ...]  # the seven names
    choghadiya_quality: tuple[str, ...]  # "good", "neutral" or "bad", in the names' order
    day_window: tuple[str, ...]  # the keys of the day windows, as py_compute_muhurat lists them
    day_period: tuple[str, ...]  # the keys of the further periods of a day page, and "sutak"
    solar_calendar: tuple[str, ...]  # the calendars solar_date and day_extras reckon
    ayanamsa: tuple[str, ...]  # the names the ayanamsa parameters take, "lahiri" first
