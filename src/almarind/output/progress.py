"""A progress bar on stderr for work longer than a second, only where stderr is a terminal."""

from __future__ import annotations

import sys
import time
from typing import Iterable, Iterator, TypeVar

T = TypeVar("T")


def progress(items: Iterable[T], total: int, label: str, stream=None) -> Iterator[T]:
    """Yield ``items``; after the first second, draw ``label [####....] n/total`` on a terminal."""
    stream = sys.stderr if stream is None else stream
    shown = False
    try:
        live = stream.isatty()
    except (AttributeError, ValueError):
        live = False
    start = time.monotonic()
    done = 0
    for item in items:
        yield item
        done += 1
        if live and (shown or time.monotonic() - start > 1.0):
            shown = True
            filled = 30 * done // max(total, 1)
            stream.write(f"\r{label} [{'#' * filled}{'.' * (30 - filled)}] {done}/{total}")
            stream.flush()
    if shown:
        stream.write("\n")
        stream.flush()
