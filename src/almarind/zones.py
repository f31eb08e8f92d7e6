"""Deprecated: the former place of :mod:`almarind.place.zones`, kept so that old imports still work.

``import almarind.zones`` warns once (DeprecationWarning) and gives the public names of
``almarind.place.zones``.
"""

from almarind._moved import warn_moved
from almarind.place.zones import *  # noqa: F403  (its __all__)

warn_moved("almarind.zones", "almarind.place.zones")
