"""Deprecated: the former place of :mod:`almarind.results.almanac`, kept so that old imports still work.

``import almarind.almanac`` warns once (DeprecationWarning) and gives the public names of
``almarind.results.almanac``.
"""

from almarind._moved import warn_moved
from almarind.results.almanac import *  # noqa: F403  (its __all__)

warn_moved("almarind.almanac", "almarind.results.almanac")
