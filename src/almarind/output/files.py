"""Files written whole or not at all."""

from __future__ import annotations

import os
import stat
import tempfile

__all__ = ["replace_file"]


def replace_file(path: str | os.PathLike[str], data: bytes) -> None:
    """Write ``data`` as the file ``path``: to a temporary file beside it, then renamed over it,
    so that a failure (a full disk, no permission, Ctrl-C) leaves the old file as it was and no
    cut-off new one. A new file gets the permissions that ``open`` would give it, a replaced one
    keeps its own. A path naming something other than a regular file (``/dev/null``, a pipe, a
    terminal) is written in place: such a thing is never replaced by a file. OSError on failure."""
    target = os.path.realpath(os.fspath(path))
    try:
        mode = os.stat(target).st_mode
    except FileNotFoundError:
        mode = None
    if mode is not None and not stat.S_ISREG(mode):
        with open(target, "wb") as f:
            f.write(data)
        return
    folder, name = os.path.split(target)
    fd, temporary = tempfile.mkstemp(prefix=f".{name}.", suffix=".tmp", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        if mode is None:
            umask = os.umask(0)
            os.umask(umask)
            os.chmod(temporary, 0o666 & ~umask)
        else:
            os.chmod(temporary, stat.S_IMODE(mode))
        os.replace(temporary, target)
    except BaseException:
        try:
            os.remove(temporary)
        except FileNotFoundError:
            pass
        raise
