"""Deprecated: the former place of :mod:`almarind.observance.catalogue`, kept so that old imports still work.

``import almarind.catalogue`` warns once (DeprecationWarning) and gives the public names of
``almarind.observance.catalogue``.
"""

from almarind._moved import warn_moved
from almarind.observance.catalogue import *  # noqa: F403  (its __all__)

warn_moved("almarind.catalogue", "almarind.observance.catalogue")
