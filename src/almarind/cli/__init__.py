"""The almanac in a terminal: ``python -m almarind [day|month|year|festivals|ekadashis|shraddha] ...``.

Without a subcommand it prints today's almanac at New Delhi. Places are named (``--place Chennai``,
``--place "Houston, US"``) or given by ``--lat/--lng``, with ``--tz`` (an IANA zone) or with the
zone of the coordinates, looked up offline and named on stderr; never UTC by default. Errors are
one line on stderr and exit status 2.
"""

from __future__ import annotations

import argparse
import os
import sys
from typing import Callable

from almarind.cli.arguments import _parser, _with_command
from almarind.cli.commands import _run_catalogue, _run_day, _run_events, _run_month, _run_shraddha
from almarind.cli.place import _place
from almarind.cli.table import _run_table
from almarind.cli.values import UsageError
from almarind.place import Place

_RUNNERS: dict[str, Callable[[argparse.Namespace, Place], "str | bytes"]] = {
    "day": _run_day,
    "month": _run_month,
    "year": _run_events,
    "festivals": _run_events,
    "ekadashis": _run_events,
    "shraddha": _run_shraddha,
    "table": _run_table,
    "catalogue": _run_catalogue,
}


def _write(result: str | bytes, path: str | None) -> None:
    data = result.encode("utf-8") if isinstance(result, str) else result
    if path is None or path == "-":
        if sys.stdout is None:
            raise UsageError("cannot write the result: standard output is closed (use -o FILE)")
        sys.stdout.flush()
        sys.stdout.buffer.write(data)
        sys.stdout.flush()
        return
    from almarind.output.files import replace_file

    try:
        replace_file(path, data)
    except OSError as e:
        raise UsageError(f"-o: cannot write {path!r}: {e.strerror or e}") from None


def _mute_stdout() -> None:
    """Point standard output at /dev/null, so that the interpreter's flush at exit finds nothing
    to fail on (after a closed pipe or a full device)."""
    if sys.stdout is None:
        return
    try:
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
    except (OSError, ValueError):
        pass


def _message(e: BaseException) -> str:
    """One line of an exception's message (control characters shown as escapes)."""
    from almarind.output.common import printable

    text = str(e.args[0]) if isinstance(e, KeyError) and e.args else str(e)
    return printable(" ".join(text.split()) or type(e).__name__)


def main(argv: list[str] | None = None) -> int:
    """The terminal: exit status 0, 2 for every failure (one line on stderr), 130 on Ctrl-C and
    141 (as a process killed by SIGPIPE) when the reader of its output goes away."""
    name = os.path.basename(sys.argv[0]) if sys.argv and sys.argv[0] else "almarind"
    prog = "python -m almarind" if name == "__main__.py" else name

    def fail(message: str) -> int:
        if sys.stderr is not None:
            try:
                sys.stderr.write(f"{prog}: error: {message}\n")
                sys.stderr.flush()
            except (OSError, ValueError):
                pass
        return 2

    try:
        argv = sys.argv[1:] if argv is None else list(argv)
        args = _parser(prog).parse_args(_with_command(argv))
        if getattr(args, "remind", None) is not None and args.format != "ics":
            raise UsageError("--remind: reminders go in calendar files: add --format ics")
        if getattr(args, "machine", False) and args.format != "csv":
            raise UsageError("--machine: chooses the form of a CSV file: add --format csv")
        if getattr(args, "english", False) and (args.format != "csv" or args.machine or args.lang == "en"):
            raise UsageError(
                "--english: puts the English titles beside the names in the CSV for people "
                "in another language: use it with --format csv and --lang"
            )
        place = _place(args)
        result = _RUNNERS[args.command](args, place)
        _write(result, args.output)
    except UsageError as e:
        return fail(_message(e))
    except BrokenPipeError:  # the reader stopped early (| head): nothing more to say
        _mute_stdout()
        return 141
    except KeyboardInterrupt:
        if sys.stderr is not None:
            sys.stderr.write(f"\n{prog}: interrupted\n")
        return 130
    except MemoryError:
        return fail("out of memory: ask for a shorter span")
    except OSError as e:
        if e.filename is None:  # writing the standard output (a full device, say)
            _mute_stdout()
            return fail(f"cannot write the output: {e.strerror or _message(e)}")
        return fail(f"cannot use {e.filename!r}: {e.strerror or _message(e)}")
    except (ValueError, TypeError, LookupError, ModuleNotFoundError) as e:
        return fail(_message(e))
    except (SystemExit, GeneratorExit):
        raise
    except BaseException as e:  # a bug: the engine's PanicException (a BaseException) among them
        return fail(f"internal error (please report it): {type(e).__name__}: {_message(e)}")
    return 0
