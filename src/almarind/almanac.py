"""Deprecated: the former place of :mod:`almarind.results.almanac`, kept so that old imports still work.

``import almarind.almanac`` warns once (DeprecationWarning) and gives the public names of
``almarind.results.almanac``.
"""

import warnings

from almarind.results.almanac import *  # noqa: F403  (its __all__)

warnings.warn("almarind.almanac is deprecated: import almarind.results.almanac",
              DeprecationWarning, stacklevel=2)
