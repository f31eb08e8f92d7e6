"""almarind: the Hindu lunisolar almanac (panchanga) on the Swiss Ephemeris.

Every function lives in the native module ``almarind._core`` and is re-exported here. Instants are
UT Julian Days; a civil day at a place is fixed by its UTC offset in seconds (east positive).

Where the Sun does not rise or does not set on a date (polar day or night), the missing event's
JD is 0.0 and day_duration_hours is NaN; where it does not rise, the five limbs of that date are
evaluated at 06:00 local civil time (local midnight + 0.25 day) instead of at sunrise.

Internal failures (for example a festival definition whose month lies outside 1..12) raise
``PanicException``, derived from BaseException, whose message names the definition and field.
"""

from almarind import _core
from almarind._core import *  # noqa: F401,F403
from almarind._core import PanicException
from almarind._provisional import day
from almarind.place import CHENNAI, HOUSTON, LONDON, NEW_DELHI, NEW_YORK, UJJAIN, Place
from almarind.results import Choghadiya, Day, Limb, Sun, Window

__all__ = list(_core.__all__) + [
    "Place", "Day", "Sun", "Limb", "Window", "Choghadiya", "day",
    "NEW_DELHI", "UJJAIN", "CHENNAI", "LONDON", "NEW_YORK", "HOUSTON",
]
