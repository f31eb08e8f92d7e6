"""A typed day's records: the native builder fills only the slots it knows, the garbage collector
follows the day and not its frozen parts, and to_dict() written natively gives the package's own
texts (instants as isoformat(), durations by the package's rule)."""

import datetime as dt
import zoneinfo

import pytest

import almarind
from almarind import _core as core
from almarind.place import Place

LONDON, NEW_DELHI = almarind.LONDON, almarind.NEW_DELHI


def test_the_native_builder_refuses_records_whose_fields_it_does_not_know():
    # The typed days fill the records' slots directly: a record class whose fields are not the
    # slots it expects is refused by name, not filled wrongly.
    import dataclasses

    from almarind import results

    @dataclasses.dataclass(frozen=True)
    class Sun:  # no slots
        sunrise: object
        sunset: object
        day_length: object
        sunrise_jd: object
        sunset_jd: object

    kinds = (results.Sun, results.Limb, results.Window, results.Day)
    names = almarind._dates.WEEKDAY_NAMES
    with pytest.raises(TypeError, match="Sun.sunrise: expected a slot"):
        core._result_types((Sun,) + kinds[1:], names, {}, print, print)
    with pytest.raises(TypeError, match="Window.paksha: expected a slot"):  # a Window where a Limb goes
        core._result_types((kinds[0], results.Window) + kinds[2:], names, {}, print, print)


def test_the_collector_follows_the_day_and_not_its_frozen_parts():
    # The parts of a day hold only texts, numbers, datetimes and each other: the collector is spared
    # them. The day itself stays followed, so a cycle through it (here through its extras slot,
    # which the package fills after the day is built) is still collected.
    import gc
    import weakref

    class Holder:
        pass

    d = almarind.day(dt.date(2025, 3, 14), NEW_DELHI)
    parts = [
        d.sun,
        *d.tithis,
        *d.nakshatras,
        *d.yogas,
        *d.karanas,
        *d.windows,
        *d.choghadiya,
        d.tithis,
        d.windows,
        d.choghadiya,
    ]
    assert gc.is_tracked(d) and not any(gc.is_tracked(p) for p in parts)
    holder = Holder()
    holder.day = d
    object.__setattr__(d, "extras", holder)
    gone = weakref.ref(holder)
    del holder, d, parts
    gc.collect()
    assert gone() is None


@pytest.mark.parametrize("place", [NEW_DELHI, Place(69.65, 18.96, 0.0, "Europe/Oslo", "Tromso")], ids=lambda p: p.name)
def test_the_records_hold_the_engines_values_as_its_dictionaries_give_them(place):
    # Two builders of one engine result: the typed records (which make each name and each
    # instant's Julian Day once per call and share them) and the plain dictionaries of
    # _core.days. Every name, number and Julian Day of a year (the polar night's missing sunrises
    # too) must agree.
    from almarind.place.zones import transitions_for_dates

    first, last = dt.date(2024, 1, 1), dt.date(2024, 12, 31)
    table = transitions_for_dates(first, last, place.zone)
    raw = core.days(2024, 1, 1, 2024, 12, 31, place.latitude, place.longitude, place.altitude, table)
    typed = almarind.days(first, last, place)
    assert len(raw) == len(typed) == 366

    def span(s):
        return (s["number"], s["name"], s["start_jd"], s["end_jd"])

    def window(w):
        return (w["name"], w["start_jd"], w["end_jd"], w["is_auspicious"])

    for r, d in zip(raw, typed):
        sun = r["sun"]
        assert (d.sun.sunrise_jd, d.sun.sunset_jd) == tuple(
            sun[k] if sun[k] != 0.0 else None for k in ("sunrise_jd", "sunset_jd")
        ), d.date
        assert d.vara == r["vara"]["name"]
        assert (d.tithi.paksha, d.nakshatra.lord, d.nakshatra.pada) == (
            r["tithi"]["paksha"],
            r["nakshatra"]["lord"],
            r["nakshatra"]["pada"],
        )
        for kind, spans in (("tithi", d.tithis), ("nakshatra", d.nakshatras), ("yoga", d.yogas), ("karana", d.karanas)):
            assert [(s.number, s.name, s.start_jd, s.end_jd) for s in spans] == [span(s) for s in r["spans"][kind]]
        windows = r["windows"] or {}
        assert [(w.name, w.start_jd, w.end_jd, w.auspicious) for w in d.windows] == [
            window(w) for w in windows.values()
        ]
        assert [(w.name, w.start_jd, w.end_jd, w.auspicious) for w in d.choghadiya] == [
            window(w) for w in r["choghadiya"]
        ]


@pytest.mark.parametrize(
    "place, first, last, extras",
    [
        (NEW_DELHI, dt.date(2025, 1, 1), dt.date(2025, 12, 31), False),
        (LONDON, dt.date(2024, 10, 20), dt.date(2024, 10, 30), True),
        (Place(69.65, 18.96, 0.0, "Europe/Oslo", "Tromso"), dt.date(2024, 12, 1), dt.date(2025, 1, 10), True),
        # Offsets of whole seconds: local mean times (Amsterdam +00:19:32, Monrovia -00:44:30).
        (Place(52.37, 4.90, 0.0, "Europe/Amsterdam", "Amsterdam"), dt.date(1937, 6, 25), dt.date(1937, 7, 5), True),
        (Place(6.30, -10.80, 0.0, "Africa/Monrovia", "Monrovia"), dt.date(1960, 1, 1), dt.date(1960, 1, 5), False),
    ],
    ids=["Delhi-year", "London-fall-back", "Tromso-polar-night", "Amsterdam-1937", "Monrovia-1960"],
)
def test_to_dict_written_natively_equals_the_python_rule(monkeypatch, place, first, last, extras):
    # Day, Sun, Limb and Window (each kind of window with its own fields) write their to_dict()
    # natively; the package's rule (results._base._jsonable over the fields) must give the very
    # same dictionaries, None for a missing sunrise or day length, the extras built on first read.
    from almarind.results import _base

    native = [d.to_dict() for d in almarind.days(first, last, place, extras=extras)]
    monkeypatch.setattr(_base, "_NATIVE_RECORDS", frozenset())
    rule = [d.to_dict() for d in almarind.days(first, last, place, extras=extras)]
    assert native == rule
    assert all(type(a) is type(b) for n, r in zip(native, rule) for a, b in zip(n.values(), r.values()))
    assert [list(n) for n in native] == [list(r) for r in rule]  # key order


class _Odd(dt.tzinfo):
    """A zone that answers what a zone may: an offset with microseconds, or no offset at all."""

    def __init__(self, offset):
        self.offset = offset

    def utcoffset(self, when):
        return self.offset

    def dst(self, when):
        return None


@pytest.mark.parametrize(
    "moment",
    [
        dt.datetime(2025, 3, 1, 6, 41, 7, tzinfo=dt.timezone(dt.timedelta(hours=5, minutes=30))),
        dt.datetime(2025, 3, 1, 6, 41, 7, 120, tzinfo=dt.timezone(-dt.timedelta(minutes=30))),
        dt.datetime(5, 1, 2, 0, 0, 0, tzinfo=dt.timezone.utc),
        dt.datetime(9999, 12, 31, 23, 59, 59, 999999),
        dt.datetime(1937, 7, 1, 12, tzinfo=dt.timezone(dt.timedelta(minutes=19, seconds=32))),
        dt.datetime(1960, 1, 1, 12, tzinfo=dt.timezone(-dt.timedelta(minutes=44, seconds=30))),
        dt.datetime(2000, 1, 1, tzinfo=_Odd(dt.timedelta(hours=-3, seconds=-1, microseconds=-5))),
        dt.datetime(2000, 1, 1, tzinfo=_Odd(None)),
        dt.datetime(2024, 11, 3, 1, 30, fold=1, tzinfo=zoneinfo.ZoneInfo("America/Chicago")),
    ],
)
def test_an_instants_text_is_its_isoformat(monkeypatch, moment):
    # The native to_dict() writes datetimes itself: every text must be isoformat()'s, the offset
    # as the zone answers it (seconds and microseconds included, none for a naive or offset-less one).
    from almarind import results
    from almarind.results import _base

    sun = results.Sun(moment, moment, None, None, None)
    native = sun.to_dict()
    assert native["sunrise"] == native["sunset"] == moment.isoformat()
    monkeypatch.setattr(_base, "_NATIVE_RECORDS", frozenset())
    assert native == sun.to_dict()


@pytest.mark.parametrize(
    "length",
    [
        dt.timedelta(0),
        dt.timedelta(hours=10, minutes=3, seconds=7, microseconds=500),
        dt.timedelta(seconds=59, microseconds=120000),
        dt.timedelta(days=1, seconds=1),
        -dt.timedelta(hours=1, microseconds=1),
        dt.timedelta(days=999_999_999),
    ],
)
def test_a_durations_text_is_the_package_rules(monkeypatch, length):
    from almarind import results
    from almarind.results import _base

    sun = results.Sun(None, None, length, None, None)
    native = sun.to_dict()
    monkeypatch.setattr(_base, "_NATIVE_RECORDS", frozenset())
    assert native == sun.to_dict() and native["day_length"] == _base._iso_duration(length)
