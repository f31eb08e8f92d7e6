"""almarind: the Hindu lunisolar almanac (panchanga) on the Swiss Ephemeris.

Every function lives in the native module ``almarind._core`` and is re-exported here. Instants are
UT Julian Days; a civil day at a place is fixed by its UTC offset in seconds (east positive).

Where the Sun does not rise or set on a date (polar day or night), sunrise_jd and sunset_jd are
0.0, day_duration_hours is NaN, and the five limbs of that date are evaluated at 06:00 local civil
time (local midnight + 0.25 day).

Internal failures (for example a festival definition whose month lies outside 1..12) raise
``PanicException``, derived from BaseException, whose message names the definition and field.
"""

from almarind import _core
from almarind._core import *  # noqa: F401,F403

__all__ = list(_core.__all__)
