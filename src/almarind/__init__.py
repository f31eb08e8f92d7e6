"""almarind: the Hindu lunisolar almanac (panchanga) on the Swiss Ephemeris.

The typed API: ``Place`` in; ``day``, ``days``, ``month``, ``sankrantis``, ``lunar_months``,
``observances``, ``eclipses``, ``solar_date`` and ``table`` out, with aware datetimes in the
place's zone. Beside it, the native module ``almarind._core`` publishes 25 functions and 9
constants (its ``__all__``), re-exported here under their own names; they take Julian Days (UT)
and UTC offsets in seconds (east positive). The package's other native entry points are private
to it.

Where the Sun does not rise or does not set on a date (polar day or night), the missing event's
JD is 0.0 and day_duration_hours is NaN; where it does not rise, the five limbs of that date are
evaluated at 06:00 local civil time (local midnight + 0.25 day) instead of at sunrise.

Internal failures (for example a festival definition whose month lies outside 1..12) raise
``PanicException``, derived from BaseException, whose message names the definition and field.

Threads: every function may be called from any thread, and threads compute in parallel (the engine
runs without the interpreter lock). The ephemeris session is per thread: each thread starts its own
(Lahiri sidereal mode) before its first computation. ``py_init(path)`` records the path for the
process and applies it on the calling thread (nothing happens on a thread already started); other
threads apply it when they start. ``py_close()`` closes the calling thread's session only; that
thread's next call starts it again (Lahiri mode only). A program with one thread sees one
process-wide session.

Ctrl-C: on the main thread a long call raises ``KeyboardInterrupt`` within milliseconds of SIGINT
and returns nothing partial; a SIGINT handler that does not raise lets the call finish whole.
"""

from importlib import metadata as _metadata
from typing import TYPE_CHECKING

from almarind import _core

# The native module's published functions and constants, and its exception class; __all__ below
# names each of them (the exception is re-exported by its alias), so that type checkers follow the
# re-export; the block keeps its compact layout.
# isort: off
from almarind._core import PanicException as PanicException
from almarind._core import (
    PLANET_JUPITER,
    PLANET_KETU,
    PLANET_MARS,
    PLANET_MERCURY,
    PLANET_MOON,
    PLANET_RAHU,
    PLANET_SATURN,
    PLANET_SUN,
    PLANET_VENUS,
    py_ayanamsa,
    py_close,
    py_compute_almarind,
    py_compute_batch_range,
    py_compute_batch_year,
    py_compute_choghadiya,
    py_compute_ekadashis,
    py_compute_festivals,
    py_compute_lunar_months,
    py_compute_muhurat,
    py_compute_sankrantis,
    py_compute_shraddha,
    py_compute_shraddha_timeline,
    py_compute_sun_data,
    py_compute_vrat_dates,
    py_datetime_to_jd,
    py_era_year,
    py_init,
    py_jd_to_datetime,
    py_jovian_cycle_index,
    py_planet_speed,
    py_sidereal_longitude,
    py_sunrise_jd,
    py_sunset_jd,
    py_tropical_longitude,
)

# isort: on
from almarind.observance.events import Event, Parana
from almarind.observances import observances
from almarind.place import CHENNAI, HOUSTON, LONDON, NEW_DELHI, NEW_YORK, UJJAIN, Place
from almarind.results import Day, Limb, Sun, Window
from almarind.results.almanac import (
    anniversaries,
    day,
    days,
    lunar_months,
    month,
    sankrantis,
    shraddha_rites,
    yearly_shraddha,
)
from almarind.results.eclipses import Eclipse, eclipses
from almarind.results.extras import Extras, solar_date
from almarind.results.year import Anniversary, LunarMonth, RiteDay, Sankranti, ShraddhaRites
from almarind.tables.table import table, write_parquet  # noqa: E402  (the function shadows the module)

# The native module's published names first, in its order, then the typed API.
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
    "Place",
    "Day",
    "Sun",
    "Limb",
    "Window",
    "Sankranti",
    "LunarMonth",
    "day",
    "days",
    "month",
    "sankrantis",
    "lunar_months",
    "observances",
    "Event",
    "Parana",
    "table",
    "write_parquet",
    "NEW_DELHI",
    "UJJAIN",
    "CHENNAI",
    "LONDON",
    "NEW_YORK",
    "HOUSTON",
    "Extras",
    "Eclipse",
    "eclipses",
    "solar_date",
    "anniversaries",
    "Anniversary",
    "yearly_shraddha",
    "shraddha_rites",
    "ShraddhaRites",
    "RiteDay",
]

# The package's own native entry points were once bound here beside the typed API; they are the
# private workings of its Python layer (still in almarind._core, not listed there). Reading one
# from the package still works, with a DeprecationWarning naming what to use.
_FORMER_NATIVE = frozenset(
    {
        "day_windows",
        "choghadiya",
        "moon_day",
        "sun_sign",
        "samvat",
        "day_periods",
        "day_extras",
        "festivals",
        "ekadashis",
        "vrats",
        "shraddha",
        "shraddha_timeline",
        "sun_data",
        "day_columns",
        "name_tables",
    }
)


if TYPE_CHECKING:
    Choghadiya = Window  # deprecated: Window (of kind "choghadiya")


def __getattr__(name: str) -> object:
    if name == "Choghadiya":
        from almarind.results._base import _deprecated_window

        _deprecated_window(name, "almarind")
        return Window
    if name not in _FORMER_NATIVE:
        raise AttributeError(f"module 'almarind' has no attribute {name!r}")
    import warnings

    warnings.warn(
        f"almarind.{name} is a private native entry point of the package and leaves its "
        "namespace: use the typed API (almarind.day, days, month, observances, table) or "
        f"almarind._core.{name}",
        DeprecationWarning,
        stacklevel=2,
    )
    return getattr(_core, name)


try:
    __version__ = _metadata.version("almarind")
except _metadata.PackageNotFoundError:  # a source tree that was never installed
    __version__ = "0+unknown"
