"""Deprecated: the former place of :mod:`almarind.place.gazetteer`, kept so that old imports still work.

``import almarind.gazetteer`` warns once (DeprecationWarning) and gives the public names of
``almarind.place.gazetteer``.
"""

from almarind._moved import warn_moved
from almarind.place.gazetteer import *  # noqa: F403  (its __all__)

warn_moved("almarind.gazetteer", "almarind.place.gazetteer")
