"""The almanac in a terminal: ``python -m almarind``."""

from __future__ import annotations

import datetime as _dt
import sys

from almarind import _core

_BODIES = [
    ("Sun", _core.PLANET_SUN),
    ("Moon", _core.PLANET_MOON),
    ("Mercury", _core.PLANET_MERCURY),
    ("Venus", _core.PLANET_VENUS),
    ("Mars", _core.PLANET_MARS),
    ("Jupiter", _core.PLANET_JUPITER),
    ("Saturn", _core.PLANET_SATURN),
    ("Rahu", _core.PLANET_RAHU),
    ("Ketu", _core.PLANET_KETU),
]


def main(argv: list[str] | None = None) -> int:
    now = _dt.datetime.now(_dt.timezone.utc)
    jd = _core.py_datetime_to_jd(now.year, now.month, now.day, now.hour, now.minute,
                                 now.second + now.microsecond / 1e6)
    print(f"Positions at {now:%Y-%m-%d %H:%M} UT (JD {jd:.5f})")
    print(f"{'body':<9}{'tropical':>11}{'sidereal':>11}{'speed °/d':>11}")
    for name, pid in _BODIES:
        print(f"{name:<9}{_core.py_tropical_longitude(jd, pid):>10.4f}°"
              f"{_core.py_sidereal_longitude(jd, pid):>10.4f}°{_core.py_planet_speed(jd, pid):>11.4f}")
    print(f"Ayanamsa (Lahiri): {_core.py_ayanamsa(jd):.4f}°")
    return 0


if __name__ == "__main__":
    sys.exit(main())
