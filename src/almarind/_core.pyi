"""Type stubs of the native module almarind._core.

The result dictionaries are TypedDicts that exist for type checkers only: import them under
``typing.TYPE_CHECKING`` (``from almarind._core import FiveLimbs``). Instants are UT Julian Days.
"""

from typing import Any, Final, Literal, Optional, TypedDict, type_check_only

from typing_extensions import NotRequired

__all__ = [
    "py_init",
    "py_close",
    "py_datetime_to_jd",
    "py_jd_to_datetime",
    "py_tropical_longitude",
    "py_sidereal_longitude",
    "py_ayanamsa",
    "py_planet_speed",
    "py_sunrise_jd",
    "py_sunset_jd",
    "py_compute_sun_data",
    "py_compute_almarind",
    "py_compute_muhurat",
    "py_compute_choghadiya",
    "py_compute_sankrantis",
    "py_compute_lunar_months",
    "py_compute_festivals",
    "py_compute_ekadashis",
    "py_compute_vrat_dates",
    "py_compute_batch_year",
    "py_compute_batch_range",
    "py_era_year",
    "py_jovian_cycle_index",
    "py_compute_shraddha",
    "py_compute_shraddha_timeline",
    "PLANET_SUN",
    "PLANET_MOON",
    "PLANET_MERCURY",
    "PLANET_VENUS",
    "PLANET_MARS",
    "PLANET_JUPITER",
    "PLANET_SATURN",
    "PLANET_RAHU",
    "PLANET_KETU",
]

PLANET_SUN: Final[int]
PLANET_MOON: Final[int]
PLANET_MERCURY: Final[int]
PLANET_VENUS: Final[int]
PLANET_MARS: Final[int]
PLANET_JUPITER: Final[int]
PLANET_SATURN: Final[int]
PLANET_RAHU: Final[int]
PLANET_KETU: Final[int]

class PanicException(BaseException):
    """An internal invariant of the almanac engine was broken; the message says which."""

# ---- result dictionaries (keys in the order the module fills them) ----------------------------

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
class Sankranti(TypedDict):
    index: int
    name: str
    rashi: str
    target_longitude: float
    jd: float
    year: int  # the UT date of the ingress
    month: int
    day: int

@type_check_only
class LunarMonth(TypedDict):
    number: int
    name: str
    is_adhik: bool
    is_kshaya: bool
    start_jd: float
    end_jd: float

@type_check_only
class FestivalAlternate(TypedDict):
    year: int
    month: int
    day: int
    sunrise_jd: float
    priority: str
    reasoning: str

@type_check_only
class Festival(TypedDict):
    festival_id: str
    festival_name: str
    year: int
    month: int
    day: int
    sunrise_jd: float
    tithi_at_sunrise: int
    lunar_month_name: str
    is_adhik_month: bool
    reasoning: str
    priority_applied: str
    kaala_applied: str
    alternate: Optional[FestivalAlternate]

@type_check_only
class Ekadashi(TypedDict):
    name: str
    lunar_month: int
    lunar_month_name: str
    paksha: str
    smartha_year: int
    smartha_month: int
    smartha_day: int
    smartha_sunrise_jd: float
    vaishnava_year: int
    vaishnava_month: int
    vaishnava_day: int
    vaishnava_sunrise_jd: float
    reasoning: str

@type_check_only
class Vrat(TypedDict):
    vrat_type: str
    name: str
    year: int
    month: int
    day: int
    sunrise_jd: float
    lunar_month_name: str
    paksha: str

@type_check_only
class Shraddha(TypedDict):
    tithi: int
    lunar_month: int
    lunar_month_name: str
    year: int
    month: int
    day: int
    sunrise_jd: float
    reasoning: str

@type_check_only
class TithiOccurrence(TypedDict):
    date: str  # YYYY-MM-DD
    tithi_name: str
    tithi_number: int
    paksha: str
    nakshatra_name: str
    masa: str
    vara: str

@type_check_only
class ShraddhaTimeline(TypedDict):
    death_date: str
    death_tithi: str
    death_tithi_number: int
    death_paksha: str
    death_nakshatra: str
    death_masa: str
    teesra: str
    dashama: str
    terahvin: str
    monthly_shraddhas: list[TithiOccurrence]
    annual_shraddhas: list[TithiOccurrence]
    pitru_paksha_dates: list[TithiOccurrence]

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
class EclipseAtPlace(TypedDict):
    begin_jd: float
    max_jd: float
    end_jd: float
    visible_begin_jd: float
    visible_end_jd: float
    max_visible: bool

@type_check_only
class Sutak(TypedDict):
    start_jd: float
    end_jd: float

@type_check_only
class Eclipse(TypedDict):
    kind: str
    type: str
    max_jd: float
    begin_jd: float
    end_jd: float
    visible: bool
    at_place: Optional[EclipseAtPlace]
    sutak: Optional[Sutak]

@type_check_only
class ParanaWindow(TypedDict):
    """The window in which an ekadashi fast is broken, and the words of its rule."""

    start_jd: float
    end_jd: float
    rule: str

@type_check_only
class FixingLimb(TypedDict):
    """The span of the tithi or nakshatra that fixes an event's date."""

    kind: Literal["tithi", "nakshatra"]
    number: int
    name: str
    start_jd: float
    end_jd: float
    paksha: Optional[str]
    lord: Optional[str]
    pada: Optional[int]

@type_check_only
class ParanaEvent(TypedDict):
    """A parana window with its date (the day after the fast)."""

    date: tuple[int, int, int]
    start_jd: float
    end_jd: float
    rule: str

@type_check_only
class YearEvent(TypedDict):
    """One event of observances(): ``entry`` the index of its entry among those given."""

    entry: int
    tradition: Literal["smartha", "vaishnava", "both"]
    date: tuple[int, int, int]
    reasoning: str
    lunar_month: Optional[str]
    adhika: bool
    alternate_date: Optional[tuple[int, int, int]]
    alternate_reason: Optional[str]
    smartha_date: Optional[tuple[int, int, int]]
    vaishnava_date: Optional[tuple[int, int, int]]
    limb: Optional[FixingLimb]
    moment_jd: Optional[float]
    parana: Optional[ParanaEvent]
    vaishnava_parana: Optional[ParanaEvent]

@type_check_only
class EkadashiFasts(TypedDict):
    """The two fasts of an ekadashi, and the words on where each falls."""

    smartha_year: int
    smartha_month: int
    smartha_day: int
    vaishnava_year: int
    vaishnava_month: int
    vaishnava_day: int
    rule: str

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

# The civil time of a zone: ``transitions`` a list of (utc_jd, offset_seconds) pairs in increasing
# utc_jd (see almarind.zones.transitions), the first offset applying before its instant too.
_ZoneTable = list[tuple[float, int]]

# ---- the functions: written by tools/core_stub.py from the module's declarations (do not edit) ----

def py_init(ephe_path: Optional[str] = None) -> None: ...
def py_close() -> None: ...
def py_datetime_to_jd(year: int, month: int, day: int, hour: int, min: int, sec: float) -> float: ...
def py_jd_to_datetime(jd: float) -> tuple[int, int, int, int, int, int, int]: ...
def py_tropical_longitude(jd: float, planet_id: int) -> float: ...
def py_sidereal_longitude(jd: float, planet_id: int) -> float: ...
def py_ayanamsa(jd: float) -> float: ...
def py_planet_speed(jd: float, planet_id: int) -> float: ...
def py_sunrise_jd(jd_start: float, lat: float, lng: float, alt: float) -> float: ...
def py_sunset_jd(jd_noon: float, lat: float, lng: float, alt: float) -> float: ...
def py_compute_sun_data(
    year: int, month: int, day: int, lat: float, lng: float, alt: float, utc_offset_seconds: int
) -> SunData: ...
def py_compute_almarind(
    year: int, month: int, day: int, lat: float, lng: float, alt: float, utc_offset_seconds: int, weekday: int
) -> FiveLimbs: ...
def py_compute_muhurat(weekday: int, sunrise_jd: float, day_duration_hours: float) -> MuhuratWindows: ...
def py_compute_choghadiya(
    weekday: int, sunrise_jd: float, sunset_jd: float, day_duration_hours: float
) -> list[TimeWindow]: ...
def py_compute_sankrantis(year: int) -> list[Sankranti]: ...
def py_compute_lunar_months(year: int, system: str = "amant") -> list[LunarMonth]: ...
def py_compute_festivals(
    festival_defs: list[dict[str, Any]],
    year: int,
    lat: float,
    lng: float,
    alt: float,
    utc_offset: int,
    calendar_system: Optional[str] = None,
) -> list[Festival]: ...
def py_compute_ekadashis(
    ekadashi_defs: list[dict[str, Any]], year: int, lat: float, lng: float, alt: float, utc_offset: int
) -> list[Ekadashi]: ...
def py_compute_vrat_dates(year: int, lat: float, lng: float, alt: float, utc_offset: int) -> list[Vrat]: ...
def py_compute_batch_year(year: int, lat: float, lng: float, alt: float, utc_offset: int) -> list[BatchDay]: ...
def py_compute_batch_range(
    start_year: int,
    start_month: int,
    start_day: int,
    end_year: int,
    end_month: int,
    end_day: int,
    lat: float,
    lng: float,
    alt: float,
    utc_offset: int,
) -> list[BatchDay]: ...
def py_era_year(gregorian_year: int, offset: int, new_year_passed: bool) -> int: ...
def py_jovian_cycle_index(gregorian_year: int, epoch_year: int) -> int: ...
def py_compute_shraddha(
    death_year: int,
    death_month: int,
    death_day: int,
    target_year: int,
    lat: float,
    lng: float,
    alt: float,
    utc_offset: int,
) -> Optional[Shraddha]: ...
def py_compute_shraddha_timeline(
    death_year: int,
    death_month: int,
    death_day: int,
    lat: float,
    lng: float,
    alt: float,
    utc_offset: int,
    monthly_count: int,
    annual_years: int,
    pitru_paksha_years: int,
) -> ShraddhaTimeline: ...
def day_windows(weekday: int, sunrise_jd: float, day_duration_hours: float) -> MuhuratWindows: ...
def choghadiya(weekday: int, sunrise_jd: float, sunset_jd: float, day_duration_hours: float) -> list[TimeWindow]: ...
def moon_day(
    year: int,
    month: int,
    day: int,
    lat: float,
    lng: float,
    alt: float,
    utc_offset_seconds: int,
    ayanamsa: str = "lahiri",
    rising: str = "visible",
) -> MoonDay: ...
def sun_sign(
    year: int,
    month: int,
    day: int,
    lat: float,
    lng: float,
    alt: float,
    utc_offset_seconds: int,
    ayanamsa: str = "lahiri",
) -> SunSign: ...
def samvat(
    year: int,
    month: int,
    day: int,
    lat: float,
    lng: float,
    alt: float,
    utc_offset_seconds: int,
    ayanamsa: str = "lahiri",
) -> Samvat: ...
def solar_date(
    calendar: str,
    year: int,
    month: int,
    day: int,
    lat: float,
    lng: float,
    alt: float,
    utc_offset_seconds: int,
    ayanamsa: str = "lahiri",
) -> SolarDate: ...
def day_periods(
    year: int,
    month: int,
    day: int,
    lat: float,
    lng: float,
    alt: float,
    utc_offset_seconds: int,
    ayanamsa: str = "lahiri",
) -> DayPeriods: ...
def eclipses(year: int, lat: float, lng: float, alt: float) -> list[Eclipse]: ...
def day_extras(
    start_year: int,
    start_month: int,
    start_day: int,
    end_year: int,
    end_month: int,
    end_day: int,
    lat: float,
    lng: float,
    alt: float,
    utc_offset_seconds: int,
    ayanamsa: str = "lahiri",
) -> list[DayExtras]: ...
def festivals(
    festival_defs: list[dict[str, Any]],
    year: int,
    lat: float,
    lng: float,
    alt: float,
    transitions: _ZoneTable,
    calendar_system: Optional[str] = None,
) -> list[Festival]: ...
def ekadashis(
    ekadashi_defs: list[dict[str, Any]], year: int, lat: float, lng: float, alt: float, transitions: _ZoneTable
) -> list[Ekadashi]: ...
def parana(
    fast_year: int,
    fast_month: int,
    fast_day: int,
    ekadashi: int,
    vaishnava: bool,
    lat: float,
    lng: float,
    alt: float,
    transitions: _ZoneTable,
) -> Optional[ParanaWindow]: ...
def ekadashi_fasts(
    year: int, month: int, day: int, ekadashi: int, lat: float, lng: float, alt: float, transitions: _ZoneTable
) -> Optional[EkadashiFasts]: ...
def observances(
    entries: list[dict[str, Any]],
    festival_defs: list[dict[str, Any]],
    ekadashi_defs: list[dict[str, Any]],
    year: int,
    lat: float,
    lng: float,
    alt: float,
    transitions: _ZoneTable,
) -> list[YearEvent]: ...
def vrats(year: int, lat: float, lng: float, alt: float, transitions: _ZoneTable) -> list[Vrat]: ...
def shraddha(
    death_year: int,
    death_month: int,
    death_day: int,
    target_year: int,
    lat: float,
    lng: float,
    alt: float,
    transitions: _ZoneTable,
) -> Optional[Shraddha]: ...
def shraddha_timeline(
    death_year: int,
    death_month: int,
    death_day: int,
    lat: float,
    lng: float,
    alt: float,
    transitions: _ZoneTable,
    monthly_count: int,
    annual_years: int,
    pitru_paksha_years: int,
) -> ShraddhaTimeline: ...
def sun_data(
    year: int, month: int, day: int, lat: float, lng: float, alt: float, transitions: _ZoneTable
) -> SunData: ...
def days(
    start_year: int,
    start_month: int,
    start_day: int,
    end_year: int,
    end_month: int,
    end_day: int,
    lat: float,
    lng: float,
    alt: float,
    transitions: _ZoneTable,
    extras: bool = False,
    ayanamsa: str = "lahiri",
) -> list[DaySpans]: ...
def day_columns(
    lat: float,
    lng: float,
    alt: float,
    first_ordinal: int,
    count: int,
    zone_table: _ZoneTable,
    groups: int,
    observances: Optional[list[tuple[int, list[dict[str, Any]], list[dict[str, Any]], list[dict[str, Any]]]]] = None,
) -> DayColumns: ...
def name_tables() -> NameTables: ...
