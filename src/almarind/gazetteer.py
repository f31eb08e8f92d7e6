"""Deprecated: the former place of :mod:`almarind.place.gazetteer`, kept so that old imports still work.

``import almarind.gazetteer`` warns once (DeprecationWarning) and gives the public names of
``almarind.place.gazetteer``.
"""

import warnings

from almarind.place.gazetteer import *  # noqa: F403  (its __all__)

warnings.warn("almarind.gazetteer is deprecated: import almarind.place.gazetteer",
              DeprecationWarning, stacklevel=2)
