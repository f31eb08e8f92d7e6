"""The base of the typed records: their JSON form (``to_dict()``, written natively for the
records the boundary builds) and their ``format()`` in another script, and the clock readings
their ``str()`` prints."""

from __future__ import annotations

import dataclasses
import datetime as _dt
import math
from typing import Any, Callable


def _iso_duration(span: _dt.timedelta) -> str:
    micros = span // _dt.timedelta(microseconds=1)
    sign = "-" if micros < 0 else ""
    micros = abs(micros)
    hours, rest = divmod(micros, 3_600_000_000)
    minutes, rest = divmod(rest, 60_000_000)
    seconds, fraction = divmod(rest, 1_000_000)
    text = f"{seconds}.{fraction:06d}".rstrip("0").rstrip(".")
    return f"{sign}PT{hours}H{minutes}M{text}S"


def _jsonable(value: Any) -> Any:
    if value is None or isinstance(value, (bool, int, str)):
        return value
    if isinstance(value, float):
        return value if math.isfinite(value) else None
    if isinstance(value, (_dt.datetime, _dt.date)):
        return value.isoformat()
    if isinstance(value, _dt.timedelta):
        return _iso_duration(value)
    if isinstance(value, (tuple, list)):
        return [_jsonable(v) for v in value]
    if hasattr(value, "to_dict"):
        return value.to_dict()
    raise TypeError(f"no JSON form for {type(value).__name__}")


# The records whose to_dict() the native module writes (registered by almarind.results.almanac): the same
# dictionary as the rule below, without a Python call per field.
_NATIVE_RECORDS: frozenset[type] = frozenset()
_record_dict: Callable[[Any], dict[str, Any]] | None = None


class _Result:
    __slots__ = ()

    def to_dict(self, lang: str = "en") -> dict[str, Any]:
        """JSON-ready values: ISO 8601 texts for instants, dates and durations; None, never NaN.
        ``lang`` writes the names in another script (see ``almarind.names.LANGS``)."""
        if lang != "en":
            from almarind.names import localise

            return localise(self, lang).to_dict()
        if _record_dict is not None and type(self) in _NATIVE_RECORDS:
            return _record_dict(self)
        return {name: _jsonable(getattr(self, name)) for name in self._json_fields()}

    def _json_fields(self) -> tuple[str, ...]:
        """The fields ``to_dict()`` writes, in order: all of them (a record may write fewer)."""
        return tuple(f.name for f in dataclasses.fields(self))  # type: ignore[arg-type]

    def __format__(self, lang: str) -> str:
        """``format(result, "ta")`` (``f"{day:ta}"``): ``str()`` with the names in that
        language's script; an empty language code is ``str()``."""
        if not lang:
            return str(self)
        from almarind.names import localise

        return str(localise(self, lang))


def _require_kind(kind: str, kinds: tuple[str, ...]) -> None:
    if kind not in kinds:
        raise ValueError(f"kind: expected one of {', '.join(kinds)}, got {kind!r}")


def _clock(moment: _dt.datetime | None, day: _dt.date | None = None) -> str:
    if moment is None:
        return "-"
    text = moment.strftime("%H:%M")
    if day is not None and moment.date() != day:
        text = moment.strftime("%d %b ") + text
    return text


def _deprecated_window(name: str, module: str) -> None:
    """The DeprecationWarning of a former name of ``Window``."""
    import warnings

    warnings.warn(
        f"{module}.{name} is almarind.Window, the one record of a named span of time (its kind "
        f"tells a day window, a choghadiya, a further period or a hora apart): use Window",
        DeprecationWarning,
        stacklevel=3,
    )
