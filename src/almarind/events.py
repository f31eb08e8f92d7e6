"""Deprecated: the former place of :mod:`almarind.observance.events`, kept so that old imports still work.

``import almarind.events`` warns once (DeprecationWarning) and gives the public names of
``almarind.observance.events``.
"""

from almarind._moved import warn_moved
from almarind.observance.events import *  # noqa: F403  (its __all__)

warn_moved("almarind.events", "almarind.observance.events")
