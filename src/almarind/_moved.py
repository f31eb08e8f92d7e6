"""The warning of a module path that moved (``almarind.zones`` -> ``almarind.place.zones``)."""

import warnings


def warn_moved(old: str, new: str) -> None:
    """A DeprecationWarning for importing the former module ``old``, called from that module's
    body: told at the importer's line (``warnings`` passes over the import machinery's frames),
    where Python's default filters show it to the importing script."""
    warnings.warn(f"{old} is deprecated: import {new}", DeprecationWarning, stacklevel=3)
