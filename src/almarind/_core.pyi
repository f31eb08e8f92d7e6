"""Type stubs of the native module almarind._core."""

from typing import Any, Final, Optional

PLANET_SUN: Final[int]
PLANET_MOON: Final[int]
PLANET_MERCURY: Final[int]
PLANET_VENUS: Final[int]
PLANET_MARS: Final[int]
PLANET_JUPITER: Final[int]
PLANET_SATURN: Final[int]
PLANET_RAHU: Final[int]
PLANET_KETU: Final[int]

__all__: list[str]

class PanicException(BaseException):
    """An internal invariant of the almanac engine was broken; the message says which."""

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
) -> dict[str, float]: ...
def py_compute_almarind(
    year: int, month: int, day: int, lat: float, lng: float, alt: float, utc_offset_seconds: int, weekday: int
) -> dict[str, dict[str, Any]]: ...
def py_compute_muhurat(weekday: int, sunrise_jd: float, day_duration_hours: float) -> dict[str, dict[str, Any]]: ...
def py_compute_choghadiya(
    weekday: int, sunrise_jd: float, sunset_jd: float, day_duration_hours: float
) -> list[dict[str, Any]]: ...
def py_compute_sankrantis(year: int) -> list[dict[str, Any]]: ...
def py_compute_lunar_months(year: int, system: str = "amant") -> list[dict[str, Any]]: ...
def py_compute_festivals(
    festival_defs: list[dict[str, Any]],
    year: int,
    lat: float,
    lng: float,
    alt: float,
    utc_offset: int,
    calendar_system: Optional[str] = None,
) -> list[dict[str, Any]]: ...
def py_compute_ekadashis(
    ekadashi_defs: list[dict[str, Any]], year: int, lat: float, lng: float, alt: float, utc_offset: int
) -> list[dict[str, Any]]: ...
def py_compute_vrat_dates(year: int, lat: float, lng: float, alt: float, utc_offset: int) -> list[dict[str, Any]]: ...
def py_compute_batch_year(year: int, lat: float, lng: float, alt: float, utc_offset: int) -> list[dict[str, Any]]: ...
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
) -> list[dict[str, Any]]: ...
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
) -> Optional[dict[str, Any]]: ...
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
) -> dict[str, Any]: ...
def day_windows(weekday: int, sunrise_jd: float, day_duration_hours: float) -> dict[str, dict[str, Any]]: ...
def choghadiya(weekday: int, sunrise_jd: float, sunset_jd: float, day_duration_hours: float) -> list[dict[str, Any]]: ...

# The day extras: plain dictionaries and lists (instants are UT Julian Days; None where absent).
def moon_day(
    year: int, month: int, day: int, lat: float, lng: float, alt: float, utc_offset_seconds: int
) -> dict[str, Any]: ...
def sun_sign(
    year: int, month: int, day: int, lat: float, lng: float, alt: float, utc_offset_seconds: int
) -> dict[str, Any]: ...
def samvat(
    year: int, month: int, day: int, lat: float, lng: float, alt: float, utc_offset_seconds: int
) -> dict[str, Any]: ...
def solar_date(
    calendar: str, year: int, month: int, day: int, lat: float, lng: float, alt: float, utc_offset_seconds: int
) -> dict[str, Any]: ...
def day_periods(
    year: int, month: int, day: int, lat: float, lng: float, alt: float, utc_offset_seconds: int
) -> dict[str, Any]: ...
def eclipses(year: int, lat: float, lng: float, alt: float) -> list[dict[str, Any]]: ...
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
) -> list[dict[str, Any]]: ...
