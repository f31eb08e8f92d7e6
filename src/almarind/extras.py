"""Deprecated: the former place of :mod:`almarind.results.extras`, kept so that old imports still work.

``import almarind.extras`` warns once (DeprecationWarning) and gives the public names of
``almarind.results.extras`` and the eclipses of almarind.results.eclipses.
"""

import warnings

from almarind.results.eclipses import Eclipse as Eclipse, eclipses as eclipses
from almarind.results.extras import *  # noqa: F403  (its __all__)

warnings.warn("almarind.extras is deprecated: import almarind.results.extras",
              DeprecationWarning, stacklevel=2)
