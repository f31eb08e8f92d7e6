"""A progress bar on stderr for work longer than a second, only where stderr is a terminal."""

from __future__ import annotations

import sys
import threading
import time
from typing import IO, Iterable, Iterator, TypeVar

T = TypeVar("T")


def progress(items: Iterable[T], total: int, label: str, stream: IO[str] | None = None) -> Iterator[T]:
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


class working:
    """``with working("observances"):`` writes ``observances ...`` on a terminal once the work has
    taken a second (for work whose progress cannot be counted), and clears it at the end."""

    def __init__(self, label: str, stream: IO[str] | None = None, after: float = 1.0) -> None:
        self.label = label
        self.after = after
        self.stream = sys.stderr if stream is None else stream
        self.shown = False
        self.timer: threading.Timer | None = None

    def _show(self) -> None:
        self.shown = True
        self.stream.write(f"{self.label} ...")
        self.stream.flush()

    def __enter__(self) -> "working":
        try:
            live = self.stream.isatty()
        except (AttributeError, ValueError):
            live = False
        if live:
            self.timer = threading.Timer(self.after, self._show)
            self.timer.daemon = True
            self.timer.start()
        return self

    def __exit__(self, *exc: object) -> None:
        if self.timer is not None:
            self.timer.cancel()
            self.timer.join()
        if self.shown:
            self.stream.write("\r\x1b[K")
            self.stream.flush()
