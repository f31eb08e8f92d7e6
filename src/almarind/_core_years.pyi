"""The result dictionaries of the native module almarind._core that describe a year, for type
checkers only: sankrantis, lunar months, festivals, ekadashis and their paranas, vrats, shraddhas,
eclipses and a year's observances; and the zone table the zoned functions take.

Each is a TypedDict with its keys in the order the module fills them; ``_core.pyi`` imports them,
and callers name them from there (``from almarind._core import Festival`` under
``typing.TYPE_CHECKING``). Instants are UT Julian Days.
"""

from typing import Literal, Optional, TypedDict, type_check_only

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
class EclipseAtPlace(TypedDict):
    begin_jd: float
    max_jd: float
    end_jd: float
    visible_begin_jd: float
    visible_end_jd: float
    max_visible: bool

@type_check_only
class Sutak(TypedDict):
    name: str  # "Sutak"
    is_auspicious: bool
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

# The civil time of a zone: ``transitions`` a list of (utc_jd, offset_seconds) pairs in increasing
# utc_jd (see almarind.zones.transitions), the first offset applying before its instant too.
_ZoneTable = list[tuple[float, int]]
