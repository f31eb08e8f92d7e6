"""Deprecated: the former place of :mod:`almarind.results.extras`, kept so that old imports still work.

``import almarind.extras`` warns once (DeprecationWarning) and gives the public names of
``almarind.results.extras`` and the eclipses of almarind.results.eclipses.
"""

from almarind._moved import warn_moved
from almarind.results.eclipses import Eclipse as Eclipse, eclipses as eclipses
from almarind.results.extras import *  # noqa: F403  (its __all__)

warn_moved("almarind.extras", "almarind.results.extras")
