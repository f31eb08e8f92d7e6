"""Deprecated: the former place of :mod:`almarind.place.zones`, kept so that old imports still work.

``import almarind.zones`` warns once (DeprecationWarning) and gives the public names of
``almarind.place.zones``.
"""

import warnings

from almarind.place.zones import *  # noqa: F403  (its __all__)

warnings.warn("almarind.zones is deprecated: import almarind.place.zones",
              DeprecationWarning, stacklevel=2)
