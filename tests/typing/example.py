"""A user's script, checked by ``mypy --strict`` in ``make test`` (and run by the Python tests):
the package API and every raw function of the native module, with the types a checker infers."""

from __future__ import annotations

import datetime as dt
from typing import TYPE_CHECKING

import almarind
import almarind.place.zones
from almarind import _core as core

if TYPE_CHECKING:
    from almarind._core import BatchDay, FiveLimbs, ShraddhaTimeline

HOUSTON = almarind.Place(29.7604, -95.3698, 15.0, "America/Chicago", "Houston")
DELHI = (28.6139, 77.2090, 216.0, 19800)


def package_api() -> list[str]:
    day: almarind.Day = almarind.day(dt.date(2025, 6, 6), HOUSTON)
    sunrise: dt.datetime | None = day.sun.sunrise
    tithi: almarind.Limb = day.tithi
    rahu: almarind.Window | None = day.rahu_kalam
    periods: tuple[almarind.Window, ...] = day.choghadiya
    former: tuple[almarind.Choghadiya, ...] = periods  # the deprecated name of the same type
    lines = [str(day), tithi.name, f"{tithi.number}", day.to_dict()["weekday_name"]]
    if sunrise is not None:
        lines.append(sunrise.isoformat())
    if rahu is not None:
        lines.append(rahu.start.strftime("%H:%M"))
    lines.extend(p.quality or "-" for p in former)
    lines.append(almarind.NEW_DELHI.timezone)
    rites: almarind.ShraddhaRites = almarind.shraddha_rites(dt.date(2024, 9, 20), almarind.NEW_DELHI, annual=2)
    teesra: dt.date = rites.teesra
    lines.append(teesra.isoformat())
    lines.extend(d.date.isoformat() for d in rites.annual)
    yearly = almarind.yearly_shraddha(dt.date(2024, 9, 20), 2026, almarind.NEW_DELHI)
    if yearly is not None:
        when: dt.date = yearly.date
        lines += [yearly.reasoning, when.isoformat()]
    return lines


def raw_functions() -> list[object]:
    core.py_init(None)
    jd: float = core.py_datetime_to_jd(2024, 4, 14, 6, 0, 0.0)
    when: tuple[int, int, int, int, int, int, int] = core.py_jd_to_datetime(jd)
    moon: float = core.py_tropical_longitude(jd, core.PLANET_MOON)
    sidereal: float = core.py_sidereal_longitude(jd, core.PLANET_SUN)
    ayanamsa: float = core.py_ayanamsa(jd)
    speed: float = core.py_planet_speed(jd, core.PLANET_MOON)
    rise: float = core.py_sunrise_jd(jd - 0.25, *DELHI[:3])
    set_: float = core.py_sunset_jd(jd, *DELHI[:3])
    sun = core.py_compute_sun_data(2024, 4, 14, *DELHI)
    hours: float = sun["day_duration_hours"]
    limbs: FiveLimbs = core.py_compute_almarind(2024, 4, 14, *DELHI, 0)
    assert almarind.py_compute_almarind(2024, 4, 14, *DELHI, 0) == limbs  # the package re-exports it
    paksha: str = limbs["tithi"]["paksha"]
    pada: int = limbs["nakshatra"]["pada"]
    muhurat = core.py_compute_muhurat(0, sun["sunrise_jd"], hours)
    auspicious: bool = muhurat["abhijit_muhurat"]["is_auspicious"]
    periods = core.py_compute_choghadiya(0, sun["sunrise_jd"], sun["sunset_jd"], hours)
    names = [p["name"] for p in periods]
    sankranti: str = core.py_compute_sankrantis(2024)[0]["rashi"]
    adhik: bool = core.py_compute_lunar_months(2024, "purnimant")[0]["is_adhik"]
    defs = [{"id": "holi", "name": "Holi", "rule": "tithi_at_sunrise", "lunar_month": 12, "tithi": 15}]
    festival = core.py_compute_festivals(defs, 2024, *DELHI, calendar_system="amant")[0]
    alternate = festival["alternate"]
    alternate_day = None if alternate is None else alternate["day"]
    ekadashis = core.py_compute_ekadashis(
        [{"month": 1, "shukla_name": "Kamada", "krishna_name": "Varuthini"}], 2024, *DELHI
    )
    smartha: int = ekadashis[0]["smartha_day"]
    vrat: str = core.py_compute_vrat_dates(2024, *DELHI)[0]["vrat_type"]
    year: list[BatchDay] = core.py_compute_batch_year(2024, *DELHI)
    days = core.py_compute_batch_range(2024, 1, 1, 2024, 1, 7, *DELHI)
    karana: str = days[0]["karana"]["name"]
    era: int = core.py_era_year(2024, 57, True)
    cycle: int = core.py_jovian_cycle_index(2024, 1987)
    shraddha = core.py_compute_shraddha(2020, 3, 15, 2024, *DELHI)
    reasoning = "" if shraddha is None else shraddha["reasoning"]
    timeline: ShraddhaTimeline = core.py_compute_shraddha_timeline(2020, 3, 15, *DELHI, 2, 1, 1)
    monthly: list[str] = [o["date"] for o in timeline["monthly_shraddhas"]]
    core.py_close()
    return [
        when,
        moon,
        sidereal,
        ayanamsa,
        speed,
        rise,
        set_,
        paksha,
        pada,
        auspicious,
        names,
        sankranti,
        adhik,
        alternate_day,
        smartha,
        vrat,
        len(year),
        karana,
        era,
        cycle,
        reasoning,
        monthly,
    ]


def day_extras() -> list[object]:
    windows = core.day_windows(0, 2460415.5, 12.0)
    periods = core.choghadiya(0, 2460415.5, 2460416.0, 12.0)
    moonrise: float | None = core.moon_day(2024, 4, 14, *DELHI)["moonrise_jd"]
    ritu: str = core.sun_sign(2024, 4, 14, *DELHI)["ritu"]
    vikram: int = core.samvat(2024, 4, 14, *DELHI)["vikram_samvat"]
    tamil_year: int | None = core.solar_date("tamil", 2024, 4, 14, *DELHI)["year"]
    horas = core.day_periods(2024, 4, 14, *DELHI)["hora"]
    lords = [h["lord"] for h in horas]
    eclipse_sutak = [e["sutak"] for e in core.eclipses(2024, *DELHI[:3])]
    extras = core.day_extras(2024, 4, 14, 2024, 4, 15, *DELHI)
    bengali_month: str = extras[0]["bengali"]["month"]
    return [
        windows["rahu_kalam"]["start_jd"],
        periods[0]["name"],
        moonrise,
        ritu,
        vikram,
        tamil_year,
        lords,
        eclipse_sutak,
        bengali_month,
    ]


def zone_functions() -> list[object]:
    from almarind.place.zones import transitions_for_dates

    table: list[tuple[float, int]] = transitions_for_dates(dt.date(2024, 1, 1), dt.date(2024, 12, 31), HOUSTON)
    where = (HOUSTON.latitude, HOUSTON.longitude, HOUSTON.altitude)
    defs = [{"id": "holi", "name": "Holi", "rule": "tithi_at_sunrise", "lunar_month": 12, "tithi": 15}]
    holi: str = core.festivals(defs, 2024, *where, table, calendar_system="amant")[0]["reasoning"]
    ekadashi: int = core.ekadashis(
        [{"month": 3, "shukla_name": "Nirjala", "krishna_name": "Yogini"}], 2024, *where, table
    )[0]["vaishnava_day"]
    vrat: str = core.vrats(2024, *where, table)[0]["name"]
    shraddha = core.shraddha(2020, 3, 15, 2024, *where, table)
    shraddha_day = None if shraddha is None else shraddha["day"]
    timeline: ShraddhaTimeline = core.shraddha_timeline(2020, 3, 15, *where, table, 2, 1, 1)
    sunrise: float = core.sun_data(2024, 6, 6, *where, table)["sunrise_jd"]
    window = core.parana(2024, 6, 17, 11, False, *where, table)
    parana: str = "" if window is None else window["rule"]
    fasts = core.ekadashi_fasts(2024, 6, 17, 11, *where, table)
    vaishnava_day: int = 0 if fasts is None else fasts["vaishnava_day"]
    entries = [{"id": "holi", "rule": "tithi_at_sunrise", "tradition": "both", "tithi": 15}]
    event = core.observances(entries, defs, [], 2024, *where, table)[0]
    limb = event["limb"]
    holi_start: float = 0.0 if limb is None else limb["start_jd"]
    return [
        holi,
        ekadashi,
        vrat,
        shraddha_day,
        timeline["death_tithi"],
        sunrise,
        parana,
        vaishnava_day,
        event["date"],
        holi_start,
    ]


def zone_days() -> list[object]:
    """A date range under a zone's civil-time table, raw and typed."""
    start, end = dt.date(2025, 3, 8), dt.date(2025, 3, 10)
    table = almarind.place.zones.transitions_for_dates(start, end, HOUSTON)
    raw = core.days(2025, 3, 8, 2025, 3, 10, HOUSTON.latitude, HOUSTON.longitude, HOUSTON.altitude, table)
    spans: list[str] = [s["name"] for s in raw[0]["spans"]["karana"]]
    windows = raw[0]["windows"]
    rahu_jd = None if windows is None else windows["rahu_kalam"]["start_jd"]
    days: list[almarind.Day] = almarind.days(start, end, HOUSTON)
    month: list[almarind.Day] = almarind.month(2025, 3, HOUSTON)
    sankranti: almarind.Sankranti = almarind.sankrantis(2025, HOUSTON)[0]
    lunar: almarind.LunarMonth = almarind.lunar_months(2025, HOUSTON, reckoning="purnimanta")[0]
    return [spans, rahu_jd, [d.karanas for d in days], len(month), sankranti.date, lunar.start]


def table_columns() -> list[object]:
    buffers = core.day_columns(*DELHI[:3], 738990, 3, [(2460413.5, 19800)], 1 | 2)
    sunrise: bytes = buffers.get("sunrise_us", b"")
    missing: bytes | None = buffers.get("sunrise_valid")
    names: tuple[str, ...] = core.name_tables()["tithi"]
    return [sunrise, missing, names[0]]


if __name__ == "__main__":
    print(package_api(), raw_functions(), day_extras(), zone_functions(), zone_days(), table_columns(), sep="\n")
