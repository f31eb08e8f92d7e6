"""almarind.table and write_parquet: values against day() and observances(), the column subset and
its work, checked arguments, Parquet by year, the native columns (almarind.dask.table on a
cluster and ``almarind table``: test_table_dask.py)."""

import datetime as dt
import math
import re
import subprocess
import sys
import zoneinfo

import pytest

import almarind
from almarind import LONDON, NEW_DELHI, Place
from almarind.tables._columns import COLUMNS as ALL, schema as full_schema

pa = pytest.importorskip("pyarrow")
pq = pytest.importorskip("pyarrow.parquet")
pc = pytest.importorskip("pyarrow.compute")

D = dt.date
TROMSO = Place(69.6492, 18.9553, 0.0, "Europe/Oslo", "Tromso")
LIMBS = ("tithi", "nakshatra", "yoga", "karana")


def _days(first, last):
    return [first + dt.timedelta(days=i) for i in range((last - first).days + 1)]


# London across the change to summer time; Tromso in its polar day and its polar night.
CASES = [
    (LONDON, D(2024, 3, 29), D(2024, 4, 1)),
    (TROMSO, D(2024, 6, 20), D(2024, 6, 21)),
    (TROMSO, D(2024, 12, 20), D(2024, 12, 21)),
    (NEW_DELHI, D(2024, 10, 31), D(2024, 11, 2)),
]


@pytest.fixture(scope="module")
def rows():
    """Each case's rows as dictionaries, with the Day and observance ids of the same date."""
    out = []
    schema = full_schema()
    for place, first, last in CASES:
        # The polar year's observances take seconds: checked at the other places.
        columns = [c for c in ALL if c != "observances"] if place is TROMSO else ALL
        t = almarind.table([place], first, last, columns)
        assert t.schema == pa.schema([schema.field(c) for c in columns])
        events = [] if place is TROMSO else almarind.observances(first.year, place)
        for row, date in zip(t.to_pylist(), _days(first, last)):
            ids = [e.id for e in events if e.date == date]
            row.setdefault("observances", list(dict.fromkeys(ids)))
            out.append((row, almarind.day(date, place), list(dict.fromkeys(ids))))
    assert any(ids for _, _, ids in out)
    return out


def test_rows_match_day_and_observances(rows):
    assert len(rows) == sum((b - a).days + 1 for _, a, b in CASES)
    for row, day, ids in rows:
        place = day.place
        assert (row["place"], row["latitude"], row["longitude"], row["zone"]) == (
            place.name,
            place.latitude,
            place.longitude,
            place.timezone,
        )
        assert (row["date"], row["weekday"]) == (day.date, day.weekday)
        assert row["sunrise"] == day.sun.sunrise and row["sunset"] == day.sun.sunset
        assert row["day_length"] == day.sun.day_length
        for kind in LIMBS:
            limb = getattr(day, kind)
            assert (row[kind], row[f"{kind}_name"], row[f"{kind}_end"]) == (limb.number, limb.name, limb.end)
        assert row["paksha"] == day.tithi.paksha
        assert row["observances"] == ids


SYDNEY = Place(-33.87, 151.21, 0.0, "Australia/Sydney", "Sydney")
HOUSTON = Place(29.76, -95.37, 13.0, "America/Chicago", "Houston")


def _observance_ids(events, first, last):
    ids = {}
    for e in events:
        if first <= e.date <= last and e.id not in ids.setdefault(e.date, []):
            ids[e.date].append(e.id)
    return ids


@pytest.mark.parametrize(
    "place, first, last",
    [
        (HOUSTON, D(2025, 1, 1), D(2025, 12, 31)),  # both changes of the clocks, an ordinary year
        (SYDNEY, D(2026, 1, 1), D(2026, 12, 31)),  # summer time across the year's ends, an adhika year
        # The Vaishnava Saphala Ekadashi of 2048 falls on 1 January 2049 in Sydney.
        (SYDNEY, D(2049, 1, 1), D(2049, 1, 3)),
    ],
)
def test_observance_column_equals_observances(place, first, last):
    events = [e for y in (first.year - 1, first.year) for e in almarind.observances(y, place)]
    ids = _observance_ids(sorted(events, key=lambda e: e.date), first, last)
    t = almarind.table(place, first, last, ["date", "observances"])
    got = {r["date"]: r["observances"] for r in t.to_pylist()}
    assert got == {d: ids.get(d, []) for d in _days(first, last)}
    if first.year == 2049:
        assert "saphala_ekadashi" in got[first]


def test_missing_values_are_nulls_never_nan(rows):
    polar = [(r, d) for r, d, _ in rows if d.place is TROMSO]
    assert all(r["sunrise"] is None and r["day_length"] is None for r, _ in polar)
    assert all(r["sunset"] is None for r, d in polar if d.date.month == 12)
    # Timestamps are UTC; the zone column names the place's clock.
    london = next(r for r, d, _ in rows if d.place is LONDON and d.date == D(2024, 4, 1))
    assert london["sunrise"].tzinfo.utcoffset(None) == dt.timedelta(0)
    assert london["sunrise"].astimezone(zoneinfo.ZoneInfo(london["zone"])).utcoffset() == dt.timedelta(hours=1)
    for r, _, _ in rows:
        assert not any(isinstance(v, float) and math.isnan(v) for v in r.values())


def test_lunar_month_agrees_with_the_observances_of_an_adhika_year():
    # 2023 has an adhika Shravana: the month of every lunar observance's date is the table's.
    t = almarind.table(
        NEW_DELHI, D(2023, 1, 1), D(2023, 12, 31), columns=["date", "lunar_month", "lunar_month_name", "adhika"]
    )
    by_date = {r["date"]: r for r in t.to_pylist()}
    checked = 0
    for e in almarind.observances(2023, NEW_DELHI):
        if e.lunar_month is not None and e.limb is not None and e.limb.kind == "tithi":
            r = by_date[e.date]
            assert (r["lunar_month_name"], r["adhika"]) == (e.lunar_month, e.adhika), e.id
            checked += 1
    assert checked > 100
    assert {r["lunar_month_name"] for r in by_date.values() if r["adhika"]} == {"Shravana"}
    assert all(r["lunar_month"] == 5 for r in by_date.values() if r["adhika"])


def test_columns_pick_a_subset_in_table_order_and_skip_the_work_of_others(monkeypatch):
    def unused(*args, **kwargs):
        raise AssertionError("work done for a column not asked for")

    monkeypatch.setattr(almarind._core, "py_compute_almarind", unused)
    monkeypatch.setattr(almarind._core, "py_compute_lunar_months", unused)
    monkeypatch.setattr(sys.modules["almarind.observances"], "observances", unused)
    t = almarind.table([LONDON, NEW_DELHI], D(2023, 12, 31), D(2024, 1, 1), columns=["tithi", "date"])
    assert t.column_names == ["date", "tithi"]
    assert t.column("date").to_pylist() == [D(2023, 12, 31), D(2024, 1, 1)] * 2
    monkeypatch.setattr(almarind._core, "py_compute_batch_range", unused)
    t = almarind.table(LONDON, D(2024, 1, 1), D(2024, 1, 3), columns=("place", "weekday"))
    assert t.to_pydict() == {"place": ["London"] * 3, "weekday": [1, 2, 3]}


def test_threads_stream_tasks_in_order_with_progress():
    places = [LONDON, NEW_DELHI, TROMSO]
    seen = []
    cols = ["place", "date", "sunrise", "tithi_end"]
    many = almarind.table(
        places, D(2023, 12, 30), D(2024, 1, 2), cols, threads=4, progress=lambda done, total: seen.append((done, total))
    )
    assert seen == [(i, 6) for i in range(1, 7)]
    assert many.equals(almarind.table(places, D(2023, 12, 30), D(2024, 1, 2), cols, threads=1))
    assert many.column("place").to_pylist() == ["London"] * 4 + ["New Delhi"] * 4 + ["Tromso"] * 4


def test_observances_on_many_threads_equal_one_thread():
    # Tasks share the zone tables and catalogue definitions; each resolves its own year natively.
    places, first, last = [LONDON, NEW_DELHI, SYDNEY, HOUSTON], D(2024, 12, 1), D(2025, 1, 31)
    cols = ["place", "date", "observances"]
    many = almarind.table(places * 2, first, last, cols, threads=8)
    assert many.equals(almarind.table(places * 2, first, last, cols, threads=1))
    assert sum(map(len, many.column("observances").to_pylist())) > 100


@pytest.mark.parametrize(
    "args, kwargs, error, words",
    [
        (
            ([LONDON], D(2024, 1, 1), D(2024, 1, 2)),
            {"columns": ["tithi", "moon"]},
            ValueError,
            "unknown column(s) 'moon'; valid: place, latitude",
        ),
        (([LONDON], D(2024, 1, 1), D(2024, 1, 2)), {"columns": []}, ValueError, "columns: empty"),
        (([LONDON], D(2024, 1, 1), D(2024, 1, 2)), {"columns": [1]}, TypeError, "columns:"),
        (([], D(2024, 1, 1), D(2024, 1, 2)), {}, ValueError, "places: empty"),
        (([LONDON, "Paris"], D(2024, 1, 1), D(2024, 1, 2)), {}, TypeError, "places[1]"),
        (([LONDON], D(2024, 1, 2), D(2024, 1, 1)), {}, ValueError, "end: 2024-01-01 lies before"),
        (([LONDON], dt.datetime(2024, 1, 1), D(2024, 1, 2)), {}, TypeError, "start:"),
        (([LONDON], D(2024, 1, 1), D(3001, 1, 1)), {}, ValueError, "end:"),
        (([LONDON], D(2024, 1, 1), D(2024, 1, 2)), {"threads": 0}, ValueError, "threads:"),
        (([LONDON], D(2024, 1, 1), D(2024, 1, 2)), {"progress": 3}, TypeError, "progress:"),
    ],
)
def test_arguments_are_checked(args, kwargs, error, words):
    with pytest.raises(error) as e:
        almarind.table(*args, **kwargs)
    assert words in str(e.value)


def test_parquet_by_year_round_trips(tmp_path):
    places, first, last = [LONDON, NEW_DELHI], D(2023, 12, 30), D(2024, 1, 2)
    t = almarind.table(places, first, last)
    almarind.write_parquet(t, tmp_path / "a")
    almarind.write_parquet(places, first, last, tmp_path / "b", threads=2)
    for name in ("a", "b"):
        assert sorted(p.name for p in (tmp_path / name).iterdir()) == ["year=2023", "year=2024"]
        back = pq.read_table(tmp_path / name)
        assert back.column("year").to_pylist() == [2023, 2023, 2023, 2023, 2024, 2024, 2024, 2024]
        # Year by year, the places in their order within a year; each year one row group.
        assert back.column("place").cast(pa.string()).to_pylist()[:4] == ["London", "London", "New Delhi", "New Delhi"]
        files = sorted((tmp_path / name).glob("year=*/*.parquet"))
        assert [pq.ParquetFile(f).metadata.num_row_groups for f in files] == [1, 1]
        key = pa.table({"place": back.column("place").cast(pa.string()), "date": back.column("date")})
        back = back.drop_columns("year").take(pc.sort_indices(key, [("place", "ascending"), ("date", "ascending")]))
        assert back.schema == t.schema and back.to_pylist() == t.to_pylist(), name
    almarind.write_parquet(t.slice(0, 2), tmp_path / "a")  # the 2023 partition replaced
    assert pq.read_table(tmp_path / "a").num_rows == 2 + 4
    with pytest.raises(TypeError, match="give \\(table, path\\)"):
        almarind.write_parquet(t)
    with pytest.raises(ValueError, match="'date' column"):
        almarind.write_parquet(t.drop_columns("date"), tmp_path / "c")


def _stop_at_second_task(done, total):
    if done == 2:
        raise KeyboardInterrupt


def _full_disk(monkeypatch):
    import errno

    real = pq.ParquetWriter.write_table
    calls = []

    def write_table(self, *args, **kwargs):
        calls.append(1)
        if len(calls) == 2:
            raise OSError(errno.ENOSPC, "No space left on device")
        return real(self, *args, **kwargs)

    monkeypatch.setattr(pq.ParquetWriter, "write_table", write_table)


@pytest.mark.parametrize("failure", ["interrupt in progress", "full disk"])
def test_a_failed_rewrite_loses_nothing(tmp_path, monkeypatch, failure):
    # A complete table of three years, rewritten by a run that fails halfway: every year reads
    # back whole, as it was, and no file of the failed run is left behind.
    places, first, last = [LONDON, NEW_DELHI], D(2023, 12, 30), D(2025, 1, 2)
    almarind.write_parquet(places, first, last, tmp_path, threads=1)
    before = sorted(str(p.relative_to(tmp_path)) for p in tmp_path.rglob("*"))
    rows = pq.read_table(tmp_path).to_pylist()
    kwargs = {}
    if failure == "full disk":
        _full_disk(monkeypatch)
    else:
        kwargs["progress"] = _stop_at_second_task
    with pytest.raises((KeyboardInterrupt, OSError)):
        almarind.write_parquet(places, first, last, tmp_path, threads=1, **kwargs)
    assert sorted(str(p.relative_to(tmp_path)) for p in tmp_path.rglob("*")) == before
    assert pq.read_table(tmp_path).to_pylist() == rows
    monkeypatch.undo()
    almarind.write_parquet([LONDON], D(2024, 6, 1), D(2024, 6, 2), tmp_path, threads=1)
    back = pq.read_table(tmp_path)
    assert back.num_rows == len(rows) - 2 * 366 + 2  # 2024 replaced once the new rows stand


def test_to_pandas_keeps_types():
    pytest.importorskip("pandas")
    df = almarind.table(TROMSO, D(2024, 6, 20), D(2024, 6, 21), ["date", "sunrise", "tithi_name"]).to_pandas()
    assert str(df["sunrise"].dtype) == "datetime64[us, UTC]" and df["sunrise"].isna().all()
    assert list(df["tithi_name"].cat.categories[:2]) == ["Shukla Pratipada", "Shukla Dvitiya"]


def test_the_package_imports_without_pyarrow():
    code = (
        "import sys, datetime as dt; sys.modules['pyarrow'] = None; import almarind\n"
        "try:\n    almarind.table(almarind.LONDON, dt.date(2024, 1, 1), dt.date(2024, 1, 1))\n"
        "except ModuleNotFoundError as e:\n    print(e)\n"
    )
    r = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60)
    assert r.returncode == 0 and "almarind[table]" in r.stdout, r.stderr


def test_native_columns_do_only_the_groups_asked(monkeypatch):
    asked = []
    native = almarind._core.day_columns

    def recording(*args):
        asked.append(args[6])
        return native(*args)

    monkeypatch.setattr(almarind._core, "day_columns", recording)
    for columns in (["date", "weekday"], ["tithi_name"], ["sunrise", "adhika"], ["karana_end"], ALL):
        almarind.table(LONDON, D(2024, 1, 1), D(2024, 1, 2), [c for c in columns if c != "observances"])
    assert asked == [0, 2, 1 | 8, 4, 15]


@pytest.mark.parametrize(
    "observances, error, words",
    [
        (
            [(2024, [], [])],
            TypeError,
            "argument 'observances': item 0 must be a (year, entries, festival_defs, ekadashi_defs)",
        ),
        ((2024, [], [], []), TypeError, "observances"),
        ([(2024, [], [{"id": "x"}], [])], KeyError, "name"),
        (
            [
                (
                    2024,
                    [{"id": "x", "rule": "ekadashi", "tradition": "both", "tithi": 11}],
                    [],
                    [{"month": 13, "shukla_name": "x", "krishna_name": ""}],
                )
            ],
            almarind.PanicException,
            "month 13",
        ),
        (
            [(2024, [], [{"id": "x:y", "name": "x", "rule": "tithi_at_sunrise", "lunar_month": 1, "tithi": 1}], [])],
            ValueError,
            'festival definition "x:y": names no entry',
        ),
    ],
)
def test_native_observance_queries_are_checked(observances, error, words):
    with pytest.raises(error, match=re.escape(words)):
        almarind._core.day_columns(28.6, 77.2, 0.0, D(2024, 1, 1).toordinal(), 2, [(2460310.5, 19800)], 1, observances)


def test_a_date_whose_midnight_the_clocks_skip_matches_day():
    # Santiago goes from 00:00 to 01:00 on 8 September 2024: the date keeps the winter offset.
    santiago = Place(-33.45, -70.67, 570.0, "America/Santiago", "Santiago")
    first, last = D(2024, 9, 7), D(2024, 9, 9)
    t = almarind.table(santiago, first, last, ["date", "sunrise", "sunset", "tithi", "tithi_end"])
    for row, date in zip(t.to_pylist(), _days(first, last)):
        day = almarind.day(date, santiago)
        assert (row["sunrise"], row["sunset"]) == (day.sun.sunrise, day.sun.sunset)
        assert (row["tithi"], row["tithi_end"]) == (day.tithi.number, day.tithi.end)


@pytest.mark.parametrize(
    "change, words",
    [
        ({"first_ordinal": 0}, "first_ordinal must be"),
        ({"count": 367}, "count must be"),
        ({"zone_table": []}, "zone_table must hold"),
        ({"zone_table": [(2.0, 0), (1.0, 0)]}, "zone_table[1]: utc_jd"),
        ({"zone_table": [(1.0, 90000)]}, "zone_table[0]: offset_seconds"),
        ({"groups": 16}, "groups must be"),
        ({"lat": 91.0}, "lat must be"),
    ],
)
def test_native_columns_name_a_bad_argument(change, words):
    args = {
        "lat": 51.5,
        "lng": 0.0,
        "alt": 0.0,
        "first_ordinal": D(2024, 1, 1).toordinal(),
        "count": 2,
        "zone_table": [(2460300.5, 0)],
        "groups": 1,
    } | change
    with pytest.raises(ValueError) as e:
        almarind._core.day_columns(**args)
    assert words in str(e.value)


@pytest.mark.parametrize("columns", [None, ["date", "sunrise", "observances"]], ids=["all", "observances"])
def test_a_date_that_never_existed_has_no_row(columns):
    apia = Place(-13.8333, -171.7667, 0.0, "Pacific/Apia", "Apia")
    t = almarind.table([apia], dt.date(2011, 12, 28), dt.date(2012, 1, 2), columns=columns)
    assert t.column("date").to_pylist() == [dt.date(2011, 12, d) for d in (28, 29, 31)] + [
        dt.date(2012, 1, d) for d in (1, 2)
    ]
    days = almarind.days(dt.date(2011, 12, 28), dt.date(2012, 1, 2), apia)
    assert t.column("sunrise").to_pylist() == [d.sun.sunrise for d in days]


def test_the_weekday_counts_from_sunday_in_the_table_the_day_and_its_dict():
    # As the README says: 0 is Sunday in Day.weekday, its to_dict() and the table's column.
    week = _days(D(2026, 6, 21), D(2026, 6, 27))
    t = almarind.table([NEW_DELHI], week[0], week[-1], columns=["date", "weekday"]).to_pylist()
    days = almarind.days(week[0], week[-1], NEW_DELHI)
    assert [r["weekday"] for r in t] == [d.weekday for d in days] == [d.to_dict()["weekday"] for d in days]
    assert [d.weekday for d in days] == [w.isoweekday() % 7 for w in week] == list(range(7))
    assert [d.weekday_name for d in days][:2] == ["Sunday", "Monday"]
