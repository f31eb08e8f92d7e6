"""The place the terminal's options name: a city of the gazetteer, coordinates with their zone
(given, or that of the zone boundaries there, said on stderr), or New Delhi."""

from __future__ import annotations

import argparse
import sys

from almarind.cli.values import UsageError
from almarind.place import NEW_DELHI, Place


def _offset_zone(seconds: int) -> str:
    """The IANA zone of a fixed whole-hour offset (Etc/GMT-5 is UTC+05:00: POSIX signs)."""
    if seconds == 0:
        return "UTC"
    if seconds % 3600:
        raise UsageError(
            "--utc-offset: a fixed offset off the whole hour has no IANA zone; give "
            "the place's zone with --tz (for example --tz Asia/Kolkata)"
        )
    hours = seconds // 3600
    if not -12 <= hours <= 14:
        raise UsageError(f"--utc-offset: no IANA zone has the fixed offset {hours:+d} h; use --tz")
    return f"Etc/GMT{-hours:+d}"


def _place(args: argparse.Namespace) -> Place:
    """The place of the options: named, given, or New Delhi; the zone of coordinates without
    ``--tz`` is that of the zone boundaries there, said on stderr."""
    zone = args.tz
    if args.utc_offset is not None:
        if zone is not None:
            raise UsageError("--utc-offset: give either --tz or the deprecated --utc-offset, not both")
        zone = _offset_zone(args.utc_offset)
        sys.stderr.write(
            f"almarind: warning: --utc-offset is deprecated; it stands for the fixed "
            f"zone {zone}: give the place's zone with --tz\n"
        )
    if args.place is not None:
        try:
            base = Place.find(args.place)
        except (LookupError, ValueError) as e:
            raise UsageError(f"--place: {e.args[0] if e.args else e}") from None
        except ModuleNotFoundError as e:
            raise UsageError(f"--place: {e}") from None
    elif args.lat is None and args.lng is None:
        base = NEW_DELHI
    else:
        if args.lat is None or args.lng is None:
            raise UsageError("--lat and --lng: give both (or name the place with --place)")
        if zone is None:
            from almarind.place import zone_at

            try:
                zone = zone_at(args.lat, args.lng)
            except LookupError as e:
                raise UsageError(f"--tz: {e.args[0]} with --tz") from None
            sys.stderr.write(f"almarind: the zone {zone} from the coordinates (--tz to give another)\n")
        base = None
    moved = args.lat is not None or args.lng is not None
    lat = args.lat if args.lat is not None else base.latitude  # type: ignore[union-attr]
    lng = args.lng if args.lng is not None else base.longitude  # type: ignore[union-attr]
    if args.alt is not None:
        alt = args.alt
    else:
        alt = 0.0 if base is None or moved else base.altitude
    name = None if base is None or moved else base.name
    return Place(lat, lng, alt, zone or base.timezone, name)  # type: ignore[union-attr]
