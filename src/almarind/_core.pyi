"""Type stubs of the native module almarind._core.

The result dictionaries are TypedDicts that exist for type checkers only: import them under
``typing.TYPE_CHECKING`` (``from almarind._core import FiveLimbs``). Instants are UT Julian Days.
"""

from typing import Any, Final, Optional

# The result dictionaries (TypedDicts for type checkers only): a day's in _core_days.pyi, a year's in
# _core_years.pyi.
from almarind._core_days import (
    BatchDay as BatchDay,
    BatchLimb as BatchLimb,
    BatchNakshatra as BatchNakshatra,
    BatchTithi as BatchTithi,
    DayColumns as DayColumns,
    DayExtras as DayExtras,
    DayPeriods as DayPeriods,
    DaySpans as DaySpans,
    FiveLimbs as FiveLimbs,
    Hora as Hora,
    Karana as Karana,
    LimbSpan as LimbSpan,
    LimbSpans as LimbSpans,
    MoonDay as MoonDay,
    MuhuratWindows as MuhuratWindows,
    Nakshatra as Nakshatra,
    NakshatraWindow as NakshatraWindow,
    NameTables as NameTables,
    Rasi as Rasi,
    Samvat as Samvat,
    SolarDate as SolarDate,
    SunData as SunData,
    SunSign as SunSign,
    TimeWindow as TimeWindow,
    Tithi as Tithi,
    Vara as Vara,
    Yoga as Yoga,
)
from almarind._core_years import (
    Eclipse as Eclipse,
    EclipseAtPlace as EclipseAtPlace,
    Ekadashi as Ekadashi,
    EkadashiFasts as EkadashiFasts,
    Festival as Festival,
    FestivalAlternate as FestivalAlternate,
    FixingLimb as FixingLimb,
    LunarMonth as LunarMonth,
    ParanaEvent as ParanaEvent,
    ParanaWindow as ParanaWindow,
    Sankranti as Sankranti,
    Shraddha as Shraddha,
    ShraddhaTimeline as ShraddhaTimeline,
    Sutak as Sutak,
    TithiOccurrence as TithiOccurrence,
    Vrat as Vrat,
    YearEvent as YearEvent,
    _ZoneTable,
)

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
