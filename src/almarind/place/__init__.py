"""Places on Earth with their IANA time zone."""

from __future__ import annotations

import difflib
import functools
import threading
import zoneinfo
from dataclasses import dataclass, field
from datetime import tzinfo
from typing import Any

from almarind._dates import require_real, require_text

__all__ = ["Place", "zone_at", "NEW_DELHI", "UJJAIN", "CHENNAI", "LONDON", "NEW_YORK", "HOUSTON"]


# Names in the zone database that are no place's civil time: "localtime" is whatever the machine
# is set to, "Factory" a placeholder that no clock shows, and the posix/ and right/ trees copies
# (the latter counting leap seconds, which civil time does not).
_NOT_PLACES = frozenset({"localtime", "Factory", "posixrules"})

# The altitudes a place may have, in metres: the Dead Sea's shore to above Everest.
MIN_ALTITUDE, MAX_ALTITUDE = -500.0, 10000.0


@functools.lru_cache(maxsize=1)
def _known_zones() -> frozenset[str]:
    return frozenset(
        z for z in zoneinfo.available_timezones() if z not in _NOT_PLACES and not z.startswith(("posix/", "right/"))
    )


def load_zone(key: object, field_name: str = "timezone") -> zoneinfo.ZoneInfo:
    """The ZoneInfo of an IANA zone name; ValueError naming the field (and close names) when unknown."""
    if isinstance(key, zoneinfo.ZoneInfo):
        if key.key is None:
            raise ValueError(f"{field_name}: a ZoneInfo read from a file has no IANA name; pass the zone's name")
        key = key.key
    if not isinstance(key, str):
        raise TypeError(
            f"{field_name}: expected an IANA time zone name such as 'Asia/Kolkata', got {type(key).__name__}"
        )
    zone = None
    if key in _known_zones():
        try:
            zone = zoneinfo.ZoneInfo(key)
        except (zoneinfo.ZoneInfoNotFoundError, ValueError, OSError):
            zone = None
    if zone is None and (key in _NOT_PLACES or key.startswith(("posix/", "right/"))):
        raise ValueError(
            f"{field_name}: {key!r} names no place's civil time; give the place's IANA "
            "zone, such as 'Asia/Kolkata' or 'America/Chicago'"
        )
    if zone is None:
        close = difflib.get_close_matches(key, sorted(_known_zones()), n=3, cutoff=0.6)
        hint = f"; close names: {', '.join(close)}" if close else ""
        raise ValueError(f"{field_name}: unknown IANA time zone {key!r}{hint}")
    return zone


_FINDER: Any = None
_FINDER_LOCK = threading.Lock()


def zone_at(latitude: float, longitude: float) -> str:
    """The IANA zone of a point on Earth, from the zone boundaries that the ``timezonefinder``
    package ships (offline); at sea the nautical zone of the longitude (``Etc/GMT+5``, ...).
    LookupError where the boundaries name none."""
    global _FINDER
    from timezonefinder import TimezoneFinder

    with _FINDER_LOCK:
        if _FINDER is None:
            _FINDER = TimezoneFinder(in_memory=True)  # read once; no file left open
        key = _FINDER.timezone_at(lat=latitude, lng=longitude)
    if not isinstance(key, str) or not key:
        raise LookupError(f"no time zone is known at {latitude!r}, {longitude!r}; give the place's zone")
    return key


@dataclass(frozen=True, slots=True)
class Place:
    """A place on Earth and its civil time zone.

    ``latitude`` and ``longitude`` in degrees (north and east positive, -90..90 and -180..180),
    ``altitude`` in metres above sea level, ``timezone`` an IANA zone name such as
    ``"America/Chicago"`` (resolved with ``zoneinfo``, so daylight saving is right on every date),
    ``name`` an optional label. Checked on construction (and on unpickling): ValueError or
    TypeError naming the field. The altitude lies within -500..10000 metres; the zone is a place's
    zone of the IANA database ("localtime" and "Factory" are not); the name is printable text
    (no control character, no lone surrogate).

    Without a ``timezone``, the zone is looked up from the coordinates, offline (``zone_at``:
    ``Place(40.52, -74.41).timezone == "America/New_York"``); it is never taken to be UTC.

    ``Place.find("Houston, US")`` looks a city up in the offline gazetteer.
    """

    latitude: float
    longitude: float
    altitude: float = 0.0
    timezone: str = None  # type: ignore[assignment]  # looked up from the coordinates
    name: str | None = None
    _zone: zoneinfo.ZoneInfo = field(init=False, repr=False, compare=False, hash=False)

    def __post_init__(self) -> None:
        latitude = require_real(self.latitude, "latitude")
        if not -90.0 <= latitude <= 90.0:
            raise ValueError(f"latitude: must lie within -90..90 degrees, got {latitude!r}")
        longitude = require_real(self.longitude, "longitude")
        if not -180.0 <= longitude <= 180.0:
            raise ValueError(f"longitude: must lie within -180..180 degrees, got {longitude!r}")
        altitude = require_real(self.altitude, "altitude")
        if not MIN_ALTITUDE <= altitude <= MAX_ALTITUDE:
            raise ValueError(f"altitude: must lie within {MIN_ALTITUDE:g}..{MAX_ALTITUDE:g} metres, got {altitude!r}")
        zone = load_zone(zone_at(latitude, longitude) if self.timezone is None else self.timezone)
        if self.name is not None:
            if not isinstance(self.name, str):
                raise TypeError(f"name: expected a text or None, got {type(self.name).__name__}")
            if not self.name.strip():
                raise ValueError("name: expected a non-empty text or None")
            require_text(self.name, "name")
        set_ = object.__setattr__
        set_(self, "latitude", latitude)
        set_(self, "longitude", longitude)
        set_(self, "altitude", altitude)
        set_(self, "timezone", zone.key)
        set_(self, "_zone", zone)

    @property
    def zone(self) -> tzinfo:
        """The place's time zone as a ``zoneinfo.ZoneInfo``."""
        return self._zone

    @classmethod
    def find(cls, query: str) -> Place:
        """The most populous city matching ``query`` in the offline gazetteer (cities of 15,000+).

        ``"Chennai"``, ``"Hyderabad, PK"``, ``"Houston, US"``, ``"Portland, OR"``: after the city
        come optional qualifiers, each a country code, country name, US state or admin code.
        Accents, case and punctuation do not matter; a former or local name is tried when no
        city bears the name itself. LookupError listing close names when nothing fits.
        """
        from almarind.place import gazetteer

        return gazetteer.find(query)

    @classmethod
    def search(cls, query: str, limit: int = 10) -> list[Place]:
        """Up to ``limit`` cities matching ``query``, most populous first (empty when none)."""
        from almarind.place import gazetteer

        return gazetteer.search(query, limit)

    def to_dict(self) -> dict[str, Any]:
        """JSON-ready form: latitude, longitude, altitude, timezone, name."""
        return {
            "latitude": self.latitude,
            "longitude": self.longitude,
            "altitude": self.altitude,
            "timezone": self.timezone,
            "name": self.name,
        }

    def __str__(self) -> str:
        ns = "N" if self.latitude >= 0 else "S"
        ew = "E" if self.longitude >= 0 else "W"
        where = f"{abs(self.latitude):.4f}° {ns}, {abs(self.longitude):.4f}° {ew}, {self.altitude:g} m, {self.timezone}"
        return f"{self.name} ({where})" if self.name else where

    # A frozen dataclass with slots pickles its fields; the zone is rebuilt from its name.
    def __getstate__(self) -> tuple[float, float, float, str, str | None]:
        return (self.latitude, self.longitude, self.altitude, self.timezone, self.name)

    def __setstate__(self, state: tuple[float, float, float, str, str | None]) -> None:
        # Checked as on construction: a pickle is input too.
        for name, value in zip(("latitude", "longitude", "altitude", "timezone", "name"), state):
            object.__setattr__(self, name, value)
        self.__post_init__()


NEW_DELHI = Place(28.6139, 77.2090, 216.0, "Asia/Kolkata", "New Delhi")
UJJAIN = Place(23.1765, 75.7885, 494.0, "Asia/Kolkata", "Ujjain")
CHENNAI = Place(13.0827, 80.2707, 6.0, "Asia/Kolkata", "Chennai")
LONDON = Place(51.5074, -0.1278, 11.0, "Europe/London", "London")
NEW_YORK = Place(40.7128, -74.0060, 10.0, "America/New_York", "New York")
HOUSTON = Place(29.7604, -95.3698, 15.0, "America/Chicago", "Houston")
