"""Deprecated: the former place of :mod:`almarind.observance.events`, kept so that old imports still work.

``import almarind.events`` warns once (DeprecationWarning) and gives the public names of
``almarind.observance.events``.
"""

import warnings

from almarind.observance.events import *  # noqa: F403  (its __all__)

warnings.warn("almarind.events is deprecated: import almarind.observance.events",
              DeprecationWarning, stacklevel=2)
