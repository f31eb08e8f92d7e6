"""The typed records of a year at a place: the sankrantis, the lunar months, and the shraddha
rites of a death (its anniversaries, the year's shraddha, the whole timeline), every date a
``datetime.date`` and every instant an aware datetime in the place's zone."""

from __future__ import annotations

import datetime as _dt
import warnings
from dataclasses import dataclass

from almarind.place import Place
from almarind.results._base import _Result

__all__ = ["Sankranti", "LunarMonth", "Anniversary", "RiteDay", "ShraddhaRites"]


@dataclass(frozen=True, slots=True)
class Sankranti(_Result):
    """The Sun's entry into a sidereal rasi (Lahiri): ``moment`` in the place's zone and ``date``,
    the civil date on which it falls there."""

    index: int
    name: str
    rasi: str
    target_longitude: float
    moment: _dt.datetime
    date: _dt.date
    jd: float

    def __str__(self) -> str:
        return f"{self.name} ({self.rasi}) {self.moment.isoformat(' ', 'minutes')}"

    @property
    def rashi(self) -> str:
        """Deprecated: the same as ``rasi``, the package's one spelling of the sign."""
        warnings.warn("Sankranti.rashi is deprecated: use Sankranti.rasi", DeprecationWarning, stacklevel=2)
        return self.rasi


@dataclass(frozen=True, slots=True)
class LunarMonth(_Result):
    """A lunar month from its opening new moon (amanta) or full moon (purnimanta) to the next,
    ``start`` and ``end`` in the place's zone; ``adhika`` for a leap month, ``kshaya`` for a month
    that is dropped."""

    number: int
    name: str
    adhika: bool
    kshaya: bool
    start: _dt.datetime
    end: _dt.datetime
    start_jd: float
    end_jd: float

    def __str__(self) -> str:
        tag = " (adhika)" if self.adhika else " (kshaya)" if self.kshaya else ""
        return f"{self.name}{tag} {self.start.isoformat(' ', 'minutes')} - {self.end.isoformat(' ', 'minutes')}"


@dataclass(frozen=True, slots=True)
class Anniversary(_Result):
    """A shraddha, the anniversary of a death: the civil ``date`` at the place at whose ``sunrise``
    the tithi of the death (1..30) prevails in the nija lunar month of the death (1..12,
    ``lunar_month_name``), with the engine's ``reasoning``."""

    date: _dt.date
    death: _dt.date
    tithi: int
    lunar_month: int
    lunar_month_name: str
    sunrise: _dt.datetime
    reasoning: str
    place: Place
    sunrise_jd: float

    def __str__(self) -> str:
        return (
            f"shraddha {self.date.isoformat()} (death {self.death.isoformat()}, tithi {self.tithi}, "
            f"{self.lunar_month_name}): sunrise {self.sunrise.isoformat(' ', 'minutes')}"
        )


@dataclass(frozen=True, slots=True)
class RiteDay(_Result):
    """A day of a shraddha timeline: its civil ``date`` at the place, with the tithi (``tithi``,
    its ``tithi_number`` 1..30 and ``paksha``), the ``nakshatra``, the amanta ``lunar_month`` and
    the ``weekday`` that the almanac gives that date at sunrise."""

    date: _dt.date
    tithi: str
    tithi_number: int
    paksha: str
    nakshatra: str
    lunar_month: str
    weekday: str

    def __str__(self) -> str:
        return f"{self.date.isoformat()} {self.weekday}: {self.tithi}, {self.nakshatra}, {self.lunar_month}"


@dataclass(frozen=True, slots=True)
class ShraddhaRites(_Result):
    """The rites of a death on the civil date ``death`` at ``place``: the death's tithi
    (``tithi``, ``tithi_number``, ``paksha``), ``nakshatra`` and ``lunar_month``; the third, tenth
    and thirteenth days (``teesra``, ``dashama``, ``terahvin``); the ``monthly`` shraddhas, the
    ``annual`` ones (one a lunar year) and the ``pitru_paksha`` days of the years after."""

    death: _dt.date
    place: Place
    tithi: str
    tithi_number: int
    paksha: str
    nakshatra: str
    lunar_month: str
    teesra: _dt.date
    dashama: _dt.date
    terahvin: _dt.date
    monthly: tuple[RiteDay, ...]
    annual: tuple[RiteDay, ...]
    pitru_paksha: tuple[RiteDay, ...]

    def __str__(self) -> str:
        lines = [
            f"shraddha rites of a death on {self.death.isoformat()} ({self.tithi}, {self.lunar_month})",
            f"  teesra {self.teesra.isoformat()}, dashama {self.dashama.isoformat()}, "
            f"terahvin {self.terahvin.isoformat()}",
        ]
        for title, days in (("monthly", self.monthly), ("annual", self.annual), ("pitru paksha", self.pitru_paksha)):
            lines += [f"  {title} {d}" for d in days]
        return "\n".join(lines)
