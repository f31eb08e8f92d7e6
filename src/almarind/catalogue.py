"""Deprecated: the former place of :mod:`almarind.observance.catalogue`, kept so that old imports still work.

``import almarind.catalogue`` warns once (DeprecationWarning) and gives the public names of
``almarind.observance.catalogue``.
"""

import warnings

from almarind.observance.catalogue import *  # noqa: F403  (its __all__)

warnings.warn("almarind.catalogue is deprecated: import almarind.observance.catalogue",
              DeprecationWarning, stacklevel=2)
