"""Observances as typed events: the date a place keeps, what fixes it, and why.

``almarind.observances()`` returns these, sorted by date; the outputs (text, JSON, CSV, ICS, HTML)
read nothing else.
"""

from __future__ import annotations

import datetime as _dt
from dataclasses import dataclass
from typing import Literal

from almarind.place import Place
from almarind.results import Limb
from almarind.results._base import _clock, _Result

__all__ = ["Parana", "Event", "EVENT_KINDS"]

# The kinds of the shipped catalogue; a sankranti is the Sun's ingress into a sign.
EVENT_KINDS = ("festival", "jayanti", "new_year", "monthly", "ekadashi", "sankranti", "vrat")


@dataclass(frozen=True, slots=True)
class Parana(_Result):
    """The window on the day after an ekadashi fast in which the fast is broken.

    ``rule`` says in words which bounds apply (sunrise or the end of Dvadashi's first quarter;
    the end of Dvadashi or madhyahna).
    """

    date: _dt.date
    start: _dt.datetime
    end: _dt.datetime
    rule: str
    start_jd: float
    end_jd: float

    def __str__(self) -> str:
        return f"parana {self.date.isoformat()} {_clock(self.start)} - {_clock(self.end)}"


@dataclass(frozen=True, slots=True)
class Event(_Result):
    """One observance on its local date at a place.

    ``limb`` is the tithi or nakshatra that fixes the date, with its local start and end (None for
    a sankranti, whose moment is ``moment``). ``alternate_date`` is the other day some almanacs
    keep, with ``alternate_reason``. For ekadashis ``smartha_date`` and ``vaishnava_date`` are both
    given (``date`` is the one of the event's ``tradition``) and ``parana`` is the window of the
    fast's end, by the rule of the event's tradition; an ekadashi of both traditions (one day for
    both fasts) has the Smartha window as ``parana`` and the Vaishnava one as
    ``vaishnava_parana``. Other kinds leave them None.

    ``lunar_month`` is the amanta month that places a lunar observance ("Jyeshtha"), ``adhika``
    whether that month is the adhika one; None and False for sankrantis and nakshatra days.
    ``approximated`` lists the rule extensions (see ``almarind.observance.catalogue.EXTENSIONS``) that the
    entry needs and the engine does not have yet: the date then comes from the nearest base rule
    and the reasoning says so; empty otherwise.
    """

    id: str
    name: str
    devanagari: str
    kind: Literal["festival", "jayanti", "new_year", "monthly", "ekadashi", "sankranti", "vrat"]
    date: _dt.date
    place: Place
    tradition: Literal["smartha", "vaishnava", "both"]
    regions: tuple[str, ...]
    description: str
    textual_rule: str
    reasoning: str
    limb: Limb | None = None
    moment: _dt.datetime | None = None
    alternate_date: _dt.date | None = None
    alternate_reason: str | None = None
    smartha_date: _dt.date | None = None
    vaishnava_date: _dt.date | None = None
    parana: Parana | None = None
    vaishnava_parana: Parana | None = None
    lunar_month: str | None = None
    adhika: bool = False
    approximated: tuple[str, ...] = ()

    @property
    def title(self) -> str:
        """The name as a calendar shows it: with "(Smartha)" or "(Vaishnava)" after it where the
        two traditions keep this observance on different dates (each tradition's event then
        names its own), the name alone otherwise."""
        if self.tradition != "both" and self.smartha_date is not None and self.smartha_date != self.vaishnava_date:
            return f"{self.name} ({self.tradition.capitalize()})"
        return self.name

    def __str__(self) -> str:
        text = f"{self.date.isoformat()}  {self.title}"
        if self.parana is not None:
            text += f"  ({self.parana})"
        return text
