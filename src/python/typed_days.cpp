// The package's typed days built here, with the lock held, straight from the engine's records:
// the frozen result records (almarind.results) filled slot by slot and every instant an aware
// datetime created at once, instead of a dictionary per record that Python reads field by field.
//
// The records' classes are registered once (typed_records.cpp) with their field names, checked
// against the layout this file fills.

#include "typed.hpp"  // Python.h first

#include "datetime_api.hpp"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace almarind::py {

using namespace typed;

namespace {

// The parts of a day (its Sun, limbs, windows, choghadiya and their tuples) hold only texts,
// numbers, datetimes and other such parts: frozen, they can take part in no reference cycle, so
// the collector is spared following them (a year holds some 30,000). The day itself, which holds
// the caller's place, stays tracked.
Ref acyclic(Ref obj) {
    if (PyObject_IS_GC(obj.get())) PyObject_GC_UnTrack(obj.get());
    return obj;
}

// A record with every slot filled (each reference stolen); all values must be non-null.
template <std::size_t N>
Ref record(Record kind, std::array<Ref, N>&& values) {
    const RecordType& r = types().records[kind];
    if (r.offsets.size() != N) {
        PyErr_SetString(PyExc_RuntimeError, "a result record's field count changed");
        raise_current();
    }
    Ref obj = Ref::steal(r.type->tp_alloc(r.type, 0));
    for (std::size_t i = 0; i < N; ++i) {
        *reinterpret_cast<PyObject**>(reinterpret_cast<char*>(obj.get()) + r.offsets[i]) = values[i].release();
    }
    return kind == kDay ? std::move(obj) : acyclic(std::move(obj));
}

Ref borrowed(PyObject* o) { return Ref::borrow(o); }

// Floor division of signed 64-bit numbers.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The proleptic Gregorian date of a count of days since 1970-01-01 (Howard Hinnant's algorithm).
CivilDate civil_of_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0)), static_cast<std::uint32_t>(m),
            static_cast<std::uint32_t>(d)};
}

// The datetime whose clock reads `local` (microseconds since 1970-01-01 00:00 on that clock), with
// `tz` (fold 0); OverflowError outside the years 1..9999, as datetime has it.
Ref clock_reading(std::int64_t local, PyObject* tz) {
    constexpr std::int64_t kDay = 86400000000LL;
    const std::int64_t days = floor_div(local, kDay);
    std::int64_t rest = local - days * kDay;
    const CivilDate date = civil_of_days(days);
    if (date.year < 1 || date.year > 9999) {
        PyErr_SetString(PyExc_OverflowError, "date value out of range");
        raise_current();
    }
    const int us = static_cast<int>(rest % 1000000);
    rest /= 1000000;
    return Ref::steal(PyDateTimeAPI->DateTime_FromDateAndTimeAndFold(
        date.year, static_cast<int>(date.month), static_cast<int>(date.day), static_cast<int>(rest / 3600),
        static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60), us, tz, 0, PyDateTimeAPI->DateTimeType));
}

// Engine instants as aware datetimes in the place's zone, one object per distinct instant, as
// jd_to_datetime gives them. Within the call's zone table an instant's local clock reading is
// its UT plus the offset in force (fold 0); instants in the repeated hour after the clocks go
// back (which need fold 1) or outside the table go through the registered fallback (astimezone).
// The call's other repeated values are one object each as well: an instant's Julian Day (a
// span's end is the next one's start) and each text of the engine's tables (a year's 12,000 names
// are some 150 distinct ones). A year's days are then some 35,000 objects instead of 58,000,
// fewer to make and to free, each of them the call's own.
class Clock {
public:
    Clock(PyObject* tz, const std::vector<CivilTime::Transition>& table, double until_jd)
        : tz_(tz), table_(table), until_(until_jd) {
        for (std::size_t i = 1; i < table.size(); ++i) {
            const std::int32_t before = table[i - 1].offset_seconds, after = table[i].offset_seconds;
            if (after < before) {
                repeated_.emplace_back(table[i].from_jd_ut,
                                       table[i].from_jd_ut + static_cast<double>(before - after) / 86400.0);
            }
        }
    }

    Ref at(double jd) {
        Instant& seen = instant(jd);
        if (!seen.moment) seen.moment = make(jd);
        return Ref::borrow(seen.moment.get());
    }

    // The instant's Julian Day as a float.
    Ref jd(double value) {
        Instant& seen = instant(value);
        if (!seen.jd) seen.jd = to_py(value);
        return Ref::borrow(seen.jd.get());
    }

    Ref text(std::string_view s) {
        auto found = texts_.find(s);
        if (found == texts_.end()) found = texts_.emplace(std::string(s), to_py(s)).first;
        return Ref::borrow(found->second.get());
    }

private:
    struct Instant {
        Ref moment, jd;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    Instant& instant(double jd) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &jd, sizeof bits);
        return seen_[bits];
    }

    Ref make(double jd) {
        std::int64_t whole = 0;
        if (!unix_micros(jd, whole)) {
            PyErr_Format(PyExc_ValueError, "jd: %R is not an instant", Ref::steal(PyFloat_FromDouble(jd)).get());
            raise_current();
        }
        const bool inside = !table_.empty() && table_.front().from_jd_ut <= jd && jd <= until_;
        bool plain = inside;
        for (const auto& [a, b] : repeated_) {
            if (a <= jd && jd <= b) plain = false;
        }
        if (!plain) {
            Ref us = Ref::steal(PyLong_FromLongLong(whole));
            return Ref::steal(PyObject_CallFunctionObjArgs(types().fallback, us.get(), tz_, nullptr));
        }
        // The entry in force: the last one starting at or before the instant.
        std::size_t k = 0, hi = table_.size();
        while (hi - k > 1) {
            const std::size_t mid = (k + hi) / 2;
            if (table_[mid].from_jd_ut <= jd) {
                k = mid;
            } else {
                hi = mid;
            }
        }
        return clock_reading(whole + static_cast<std::int64_t>(table_[k].offset_seconds) * 1000000LL, tz_);
    }

    PyObject* tz_;
    const std::vector<CivilTime::Transition>& table_;
    double until_;
    std::vector<std::pair<double, double>> repeated_;
    std::unordered_map<std::uint64_t, Instant> seen_;
    std::unordered_map<std::string, Ref, TextHash, std::equal_to<>> texts_;
};

// The clock's table: the zone table as the observer's civil time holds it (read once, with the
// other arguments); a table of one entry, which the civil time keeps as its fixed offset, as that
// entry from `start_jd` on.
std::vector<CivilTime::Transition> clock_table(const CivilTime& time, double start_jd) {
    if (!time.is_fixed()) return time.transitions();
    return {{start_jd, time.offset_at(start_jd)}};
}

// The first instant of a zone table that the observer's conversion has accepted (at least one
// (utc_jd, offset_seconds) pair); a number's conversion there may have run code that emptied it.
double table_start(PyObject* list) {
    Ref first = list_item(list, 0);
    if (!first) {
        PyErr_SetString(PyExc_ValueError, "transitions: the table was emptied while it was read");
        raise_current();
    }
    Ref jd = Ref::steal(PySequence_GetItem(first.get(), 0));
    return as_f64(jd.get());
}

bool is_event(double jd) { return jd != 0.0 && std::isfinite(jd); }

Ref sun_record(Clock& clock, const SunData& s) {
    const bool has_rise = is_event(s.sunrise_jd), has_set = is_event(s.sunset_jd);
    Ref rise = has_rise ? clock.at(s.sunrise_jd) : none();
    Ref set = has_set ? clock.at(s.sunset_jd) : none();
    // The length as Python subtracts two datetimes of one zone: the difference of their clocks.
    Ref length = has_rise && has_set && std::isfinite(s.day_duration_hours)
                     ? Ref::steal(PyNumber_Subtract(set.get(), rise.get()))
                     : none();
    return record<5>(kSun, {std::move(rise), std::move(set), std::move(length),
                            has_rise ? clock.jd(s.sunrise_jd) : none(), has_set ? clock.jd(s.sunset_jd) : none()});
}

Ref limb_record(Clock& clock, std::size_t kind, std::uint32_t number, std::string_view name, double start_jd,
                double end_jd, Ref paksha, Ref lord, Ref pada) {
    Registered& t = types();
    return record<10>(
        kLimb, {borrowed(t.limb_kinds[kind]), to_py(number), clock.text(name), clock.at(start_jd), clock.at(end_jd),
                clock.jd(start_jd), clock.jd(end_jd), std::move(paksha), std::move(lord), std::move(pada)});
}

// The limb's spans: the limb at sunrise first, then the others of the day, which carry no pada.
Ref spans_tuple(Clock& clock, std::size_t kind, Ref first, const std::vector<LimbSpan>& spans) {
    const std::size_t n = spans.empty() ? 1 : spans.size();
    Ref out = Ref::steal(PyTuple_New(static_cast<Py_ssize_t>(n)));
    PyTuple_SET_ITEM(out.get(), 0, first.release());
    for (std::size_t i = 1; i < n; ++i) {
        const LimbSpan& s = spans[i];
        Ref paksha = kind == 0 ? clock.text(paksha_name(s.number)) : none();
        Ref lord = kind == 1 ? clock.text(NAKSHATRA_LORDS.at(s.number - 1)) : none();
        PyTuple_SET_ITEM(
            out.get(), static_cast<Py_ssize_t>(i),
            limb_record(clock, kind, s.number, s.name, s.start_jd, s.end_jd, std::move(paksha), std::move(lord), none())
                .release());
    }
    return acyclic(std::move(out));
}

// A window of the day's tables: its kind, name, span and flag; no quality, period, number,
// nakshatra or lord.
Ref window_record(Clock& clock, std::size_t kind, const TimeWindow& w) {
    return record<12>(kWindow, {borrowed(types().window_kinds[kind]), clock.text(w.name), clock.at(w.start_jd),
                                clock.at(w.end_jd), to_py(w.is_auspicious), clock.jd(w.start_jd), clock.jd(w.end_jd),
                                none(), none(), none(), none(), none()});
}

// The 16 choghadiya (8 of the day, 8 of the night), each a Window of kind "choghadiya" with the
// quality the engine gives its name and its number in its half.
Ref choghadiya_tuple(Clock& clock, const std::vector<TimeWindow>& periods) {
    Registered& t = types();
    Ref out = Ref::steal(PyTuple_New(static_cast<Py_ssize_t>(periods.size())));
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const TimeWindow& p = periods[i];
        std::size_t k = 0;
        while (k + 1 < CHOGHADIYA_NAMES.size() && CHOGHADIYA_NAMES[k] != p.name) ++k;
        if (CHOGHADIYA_NAMES[k] != p.name) throw Panic("a choghadiya without a name of the table");
        PyObject* q = t.qualities[k];
        Ref period = borrowed(i < 8 ? t.day_text : t.night_text);
        Ref c = record<12>(
            kWindow, {borrowed(t.choghadiya_text), clock.text(p.name), clock.at(p.start_jd), clock.at(p.end_jd),
                      to_py(p.is_auspicious), clock.jd(p.start_jd), clock.jd(p.end_jd), borrowed(q), std::move(period),
                      to_py(static_cast<std::int32_t>(i % 8 + 1)), none(), none()});
        PyTuple_SET_ITEM(out.get(), static_cast<Py_ssize_t>(i), c.release());
    }
    return acyclic(std::move(out));
}

// The 24 horas of a day's extras, each a Window of kind "hora" named by its lord (as
// Window.horas_from_raw types them), their instants from the call's clock: one hora's end is the
// next one's start, the first starts at the day's own sunrise object.
Ref horas_tuple(Clock& clock, const std::vector<Hora>& horas) {
    Registered& t = types();
    Ref out = Ref::steal(PyTuple_New(static_cast<Py_ssize_t>(horas.size())));
    for (std::size_t i = 0; i < horas.size(); ++i) {
        const Hora& h = horas[i];
        Ref lord = clock.text(h.lord);
        Ref w = record<12>(
            kWindow, {borrowed(t.hora_text), borrowed(lord.get()), clock.at(h.start_jd), clock.at(h.end_jd), none(),
                      clock.jd(h.start_jd), clock.jd(h.end_jd), none(), borrowed(h.is_day ? t.day_text : t.night_text),
                      to_py(h.number), none(), std::move(lord)});
        PyTuple_SET_ITEM(out.get(), static_cast<Py_ssize_t>(i), w.release());
    }
    return acyclic(std::move(out));
}

// A further period of the day page as a Window of its kind (as Window.from_raw types it).
Ref period_window(Clock& clock, DayPeriod kind, std::string_view name, bool auspicious, double start_jd, double end_jd,
                  Ref nakshatra) {
    return record<12>(kWindow, {borrowed(types().period_kinds[kind]), clock.text(name), clock.at(start_jd),
                                clock.at(end_jd), to_py(auspicious), clock.jd(start_jd), clock.jd(end_jd), none(),
                                none(), none(), std::move(nakshatra), none()});
}

Ref optional_period(Clock& clock, DayPeriod kind, const std::optional<TimeWindow>& w) {
    return w ? period_window(clock, kind, w->name, w->is_auspicious, w->start_jd, w->end_jd, none()) : none();
}

template <class T, class Make>
Ref tuple_of(const std::vector<T>& items, Make&& make) {
    Ref out = Ref::steal(PyTuple_New(static_cast<Py_ssize_t>(items.size())));
    for (std::size_t i = 0; i < items.size(); ++i) {
        PyTuple_SET_ITEM(out.get(), static_cast<Py_ssize_t>(i), make(items[i]).release());
    }
    return acyclic(std::move(out));
}

// The records of a day's extras that are typed here, with the days' clock: the visible Sun, the
// five kinds of further periods (Brahma Muhurta, Durmuhurtam, Varjyam, Amrit Kalam, Pradosha)
// and the horas, in that order; the extras' other parts are typed from its dictionary.
Ref extras_records(Clock& clock, const DayExtras& e) {
    const DayPeriods& p = e.periods;
    const auto starred = [&](DayPeriod kind) {
        return [&clock, kind](const NakshatraWindow& w) {
            return period_window(clock, kind, DAY_PERIODS[kind].name, DAY_PERIODS[kind].auspicious, w.start_jd,
                                 w.end_jd, clock.text(nakshatra_name(w.nakshatra)));
        };
    };
    Ref parts[] = {
        sun_record(clock, e.visible_sun),
        optional_period(clock, kBrahmaMuhurta, p.brahma_muhurta),
        tuple_of(p.durmuhurtam,
                 [&](const TimeWindow& w) {
                     return period_window(clock, kDurmuhurtam, w.name, w.is_auspicious, w.start_jd, w.end_jd, none());
                 }),
        tuple_of(p.varjyam, starred(kVarjyam)),
        tuple_of(p.amrit_kalam, starred(kAmritKalam)),
        optional_period(clock, kPradosha, p.pradosha),
        horas_tuple(clock, p.horas),
    };
    Ref out = Ref::steal(PyTuple_New(std::size(parts)));
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        PyTuple_SET_ITEM(out.get(), static_cast<Py_ssize_t>(i), parts[i].release());
    }
    return acyclic(std::move(out));
}

Ref day_record(Clock& clock, PyObject* place, const DaySpans& d) {
    Registered& t = types();
    const FiveLimbs& f = d.limbs;
    Ref tithi = limb_record(clock, 0, f.tithi.number, f.tithi.label, f.tithi.start_jd, f.tithi.end_jd,
                            clock.text(f.tithi.paksha), none(), none());
    Ref nakshatra = limb_record(clock, 1, f.nakshatra.number, f.nakshatra.name, f.nakshatra.start_jd,
                                f.nakshatra.end_jd, none(), clock.text(f.nakshatra.lord), to_py(f.nakshatra.pada));
    Ref yoga =
        limb_record(clock, 2, f.yoga.number, f.yoga.name, f.yoga.start_jd, f.yoga.end_jd, none(), none(), none());
    Ref karana = limb_record(clock, 3, f.karana.number, f.karana.name, f.karana.start_jd, f.karana.end_jd, none(),
                             none(), none());
    Ref tithis = spans_tuple(clock, 0, borrowed(tithi.get()), d.tithis);
    Ref nakshatras = spans_tuple(clock, 1, borrowed(nakshatra.get()), d.nakshatras);
    Ref yogas = spans_tuple(clock, 2, borrowed(yoga.get()), d.yogas);
    Ref karanas = spans_tuple(clock, 3, borrowed(karana.get()), d.karanas);
    Ref windows = Ref::steal(PyTuple_New(d.windows ? 4 : 0));
    if (d.windows) {
        const MuhuratWindows& w = *d.windows;
        const TimeWindow* each[4] = {&w.rahu_kalam, &w.yama_gandam, &w.gulika_kalam, &w.abhijit_muhurat};
        for (std::size_t k = 0; k < 4; ++k) {
            PyTuple_SET_ITEM(windows.get(), static_cast<Py_ssize_t>(k), window_record(clock, k, *each[k]).release());
        }
    }
    if (d.weekday > 6) throw Panic("a day's weekday must be 0..6");
    Ref date = Ref::steal(PyDate_FromDate(d.date.year, static_cast<int>(d.date.month), static_cast<int>(d.date.day)));
    return record<17>(
        kDay,
        {std::move(date), borrowed(place), to_py(d.weekday), borrowed(PyTuple_GET_ITEM(t.weekday_names, d.weekday)),
         clock.text(f.vara.name), sun_record(clock, f.sun), std::move(tithi), std::move(nakshatra), std::move(yoga),
         std::move(karana), std::move(tithis), std::move(nakshatras), std::move(yogas), std::move(karanas),
         acyclic(std::move(windows)), choghadiya_tuple(clock, d.choghadiya), none()});
}

}  // namespace

Ref datetime_of_jd_body(const Args& a) {
    const double jd = a.f64("jd");
    PyObject* tz = a.raw("tzinfo");
    // Beyond some 250,000 years from the epoch no JD is a datetime (and the microseconds would
    // overflow); 0.0, which marks a missing event, is the year -4712.
    std::int64_t micros = 0;
    if (!(std::fabs(jd) < 1.0e8) || !unix_micros(jd, micros)) {
        PyErr_SetString(PyExc_OverflowError, "date value out of range");
        raise_current();
    }
    Ref utc = clock_reading(micros, PyDateTime_TimeZone_UTC);
    static std::atomic<PyObject*> astimezone{nullptr};
    return Ref::steal(PyObject_CallMethodOneArg(utc.get(), interned_once(astimezone, "astimezone"), tz));
}

Ref typed_days_body(const Args& a) {
    const CivilDate start = unchecked_date_arg(a, "start_");
    const CivilDate end = unchecked_date_arg(a, "end_");
    const Observer observer = unchecked_observer_arg(a);
    const bool extras = a.boolean("extras");
    const Ayanamsa mode = ayanamsa_arg(a);
    PyObject* tz = a.raw("tzinfo");
    PyObject* place = a.raw("place");
    const double until = a.f64("until_jd");
    const double start_jd = table_start(a.list("transitions"));
    types();
    const DaysWithExtras r = days_of_range(start, end, observer, mode, extras);
    const std::vector<CivilTime::Transition> table = clock_table(observer.time, start_jd);
    Clock clock(tz, table, until);
    Ref out = list_of(r.days, [&](const DaySpans& d) { return day_record(clock, place, d); });
    if (!extras) return out;
    Ref raw = list_of(r.extras, [](const DayExtras& e) { return day_extras_dict(e, false); });
    Ref horas = list_of(r.extras, [&](const DayExtras& e) { return extras_records(clock, e); });
    Ref triple = Ref::steal(PyTuple_New(3));
    PyTuple_SET_ITEM(triple.get(), 0, out.release());
    PyTuple_SET_ITEM(triple.get(), 1, raw.release());
    PyTuple_SET_ITEM(triple.get(), 2, horas.release());
    return triple;
}

}  // namespace almarind::py
