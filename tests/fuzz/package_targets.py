"""The fuzzing harness's targets beyond the native functions: typed days (checked by
checks.check_days), zone tables, user catalogues and the terminal, each refusing only as a
careless caller earns and otherwise giving a true result."""

import contextlib
import datetime as dt
import io
import os
import tempfile

from checks import check_days


def typed_days(lat, lng, alt, zone, name, year, month, day, span, extras, ayanamsa):
    import almarind

    try:
        place = almarind.Place(lat, lng, alt, zone, name)
        start = dt.date(year, month, day)
        end = start + dt.timedelta(days=span)
    except (TypeError, ValueError, OverflowError):
        return
    try:
        days = almarind.days(start, end, place, extras=extras, ayanamsa=ayanamsa)
    except (TypeError, ValueError):
        return
    check_days(days, start, end, place)
    for d in days[:2]:
        d.to_dict()
        if d.extras is not None:
            d.extras.to_dict()


def zone_table(jd, days, zone):
    from almarind.place import zones

    try:
        table = zones.transitions(jd, jd + days, zone)
    except (TypeError, ValueError):
        return
    assert table[0][0] == jd and all(a[0] < b[0] for a, b in zip(table, table[1:])), table
    assert all(abs(off) <= 18 * 3600 for _, off in table), table
    for at, off in table:
        moment = zones.jd_to_datetime(at, zone)
        assert moment.utcoffset() == dt.timedelta(seconds=off), (at, off, moment)
        assert abs(zones.datetime_to_jd(moment) - at) < 1e-6, (at, moment)


def catalogue(text):
    from almarind.observance.catalogue import load_catalogue

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "mine.toml")
        with open(path, "w", encoding="utf-8", errors="surrogatepass") as f:
            f.write(text)
        try:
            found = load_catalogue(path, replace=True)
        except ValueError as e:
            assert str(e).startswith(f"{path}: "), e
            return
        for entry in found:
            entry.festival_definitions()


def terminal(*words):
    from almarind.__main__ import main

    out, err = io.TextIOWrapper(io.BytesIO(), encoding="utf-8"), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        try:
            status = main(list(words))
        except SystemExit as e:  # argparse's own exit: --help, or a usage error
            status = e.code
    lines = err.getvalue().splitlines()
    assert status in (0, 2), (words, status, err.getvalue())
    if status == 2:
        assert len(lines) == 1 and "error:" in lines[0], (words, err.getvalue())
        assert not any(c < " " or "\x7f" <= c <= "\x9f" for c in lines[0]), (words, lines[0])


PACKAGE_TARGETS = {
    "typed_days": lambda a: typed_days(*a[0], *a[1:]),
    "zone_table": lambda a: zone_table(*a),
    "catalogue": lambda a: catalogue(*a),
    "terminal": lambda a: terminal(*a),
}
