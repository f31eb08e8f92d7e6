// The checks of the wrappers' arguments: one helper per kind of argument.

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "boundary.hpp"

namespace almarind::py {

// ---- argument validation: one helper per kind of argument -----------------------------------
// Each converts the argument, then throws InvalidValue (ValueError) naming it and the value.

// A Julian Day handed to the ephemeris: finite and within the range it covers.
double jd_arg(const Args& a, std::size_t i) {
    const double jd = a.f64(i);
    require_covered_jd(jd, a.name(i));
    return jd;
}

// A Julian Day turned into a civil date: one whose year fits the 32-bit year of the result
// (from the first day of year -2147483647 to the noon of the last day of year 2147483647).
double civil_jd_arg(const Args& a, std::size_t i) {
    constexpr std::int32_t kMaxYear = std::numeric_limits<std::int32_t>::max();
    static const double lo = julday(-kMaxYear, 1, 1, 0.0);
    static const double hi = julday(kMaxYear, 12, 31, 12.0);
    const double jd = a.f64(i);
    if (!(jd >= lo && jd <= hi)) {
        throw InvalidValue(std::string(a.name(i)) + " must be a finite Julian Day within " + shortest_text(lo) +
                           " .. " + shortest_text(hi) + " (a date of a 32-bit year), got " + shortest_text(jd));
    }
    return jd;
}

double latitude_arg(const Args& a, std::size_t i) {
    const double v = a.f64(i);
    if (!(v >= -90.0 && v <= 90.0)) {
        throw InvalidValue(std::string(a.name(i)) + " must be a latitude between -90 and 90, got " + shortest_text(v));
    }
    return v;
}

double finite_arg(const Args& a, std::size_t i) {
    const double v = a.f64(i);
    if (!std::isfinite(v)) throw InvalidValue(std::string(a.name(i)) + " must be finite, got " + shortest_text(v));
    return v;
}

namespace {

bool is_leap_year(std::int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

// A date that exists in the proleptic Gregorian calendar: year, month, day as parameters
// first .. first + 2, each converted and then checked, so that no date rolls over into another.
CivilDate civil_date_args(const Args& a, std::size_t first) {
    static constexpr std::uint32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    CivilDate d{};
    d.year = a.i32(first);
    d.month = a.u32(first + 1);
    if (d.month < 1 || d.month > 12) {
        throw InvalidValue(std::string(a.name(first + 1)) + " must be between 1 and 12, got " + shortest_text(d.month));
    }
    d.day = a.u32(first + 2);
    const std::uint32_t last = kDays[d.month - 1] + (d.month == 2 && is_leap_year(d.year) ? 1 : 0);
    if (d.day < 1 || d.day > last) {
        throw InvalidValue(std::string(a.name(first + 2)) + " must be between 1 and " + shortest_text(last) + ", got " +
                           shortest_text(d.day));
    }
    return d;
}

// A weekday as the almanac numbers it, 0 = Sunday .. 6 = Saturday.
std::uint32_t weekday_arg(const Args& a, std::size_t i) {
    const auto v = a.u32(i);
    if (v > 6) {
        throw InvalidValue(std::string(a.name(i)) + " must be between 0 (Sunday) and 6 (Saturday), got " +
                           shortest_text(v));
    }
    return v;
}

Place place_args(const Args& a, std::size_t first) {
    Place p{};
    p.lat = latitude_arg(a, first);
    p.lng = finite_arg(a, first + 1);
    p.alt = finite_arg(a, first + 2);
    return p;
}

Ayanamsa ayanamsa_arg(const Args& a, std::size_t i) {
    return a.given(i) ? ayanamsa_named(a.str(i), "ayanamsa") : Ayanamsa::Lahiri;
}

DatePlace date_place(const Args& a) {
    DatePlace p{};
    const CivilDate date = civil_date_args(a, 0);
    p.year = date.year;
    p.month = date.month;
    p.day = date.day;
    const Place place = place_args(a, 3);
    p.lat = place.lat;
    p.lng = place.lng;
    p.alt = place.alt;
    p.offset = a.i32(6);
    return p;
}

YearPlace year_place(const Args& a, std::size_t first) {
    YearPlace p{};
    p.year = a.i32(first);
    const Place place = place_args(a, first + 1);
    p.lat = place.lat;
    p.lng = place.lng;
    p.alt = place.alt;
    p.offset = a.i32(first + 4);
    return p;
}

// ---- civil time: a fixed offset or a zone table ----------------------------------------------

CivilTime fixed_time_arg(const Args& a, std::size_t i) { return CivilTime::fixed(a.i32(i)); }

// A list of (utc_jd, offset_seconds) pairs in increasing, finite utc_jd, each offset within
// +-18 hours: the zone's civil time, the first offset applying before its instant too.
CivilTime zone_time_arg(const Args& a, std::size_t i) {
    static constexpr const char* kOffsetRange = "within -64800..64800 (+-18 hours)";
    PyObject* list = a.list(i);
    const std::string field = a.name(i);
    std::vector<CivilTime::Transition> table;
    table.reserve(static_cast<std::size_t>(PyList_GET_SIZE(list)));
    // The list may shrink while it is read (a number's conversion can run Python code).
    for (Py_ssize_t k = 0; k < PyList_GET_SIZE(list); ++k) {
        const std::string entry = field + "[" + shortest_text(static_cast<double>(k)) + "]";
        Ref item = Ref::borrow(PyList_GET_ITEM(list, k));
        if (!(PyTuple_Check(item.get()) || PyList_Check(item.get())) || PySequence_Size(item.get()) != 2) {
            PyErr_Format(PyExc_TypeError, "%s: expected a (utc_jd, offset_seconds) pair, got %s", entry.c_str(),
                         Py_TYPE(item.get())->tp_name);
            throw PythonError{};
        }
        Ref jd_obj = Ref::steal(PySequence_GetItem(item.get(), 0));
        if (!jd_obj) raise_current();
        Ref offset_obj = Ref::steal(PySequence_GetItem(item.get(), 1));
        if (!offset_obj) raise_current();
        // A conversion's TypeError names the entry and the field; a number beyond what the field's
        // type holds is out of its range like any other.
        const auto field_of = [&](const char* name, const char* what, const char* range, auto convert, PyObject* o) {
            try {
                return convert(o);
            } catch (const PythonError&) {
                if (PyErr_ExceptionMatches(PyExc_OverflowError)) {
                    PyErr_Clear();
                    throw InvalidValue(entry + ": " + name + " must be " + range + ", got a number beyond it");
                }
                if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw;
                PyErr_Clear();
                PyErr_Format(PyExc_TypeError, "%s: %s must be %s, got %s", entry.c_str(), name, what,
                             Py_TYPE(o)->tp_name);
                throw PythonError{};
            }
        };
        CivilTime::Transition t;
        t.from_jd_ut = field_of("utc_jd", "a real number (a UT Julian Day)", "finite", as_f64, jd_obj.get());
        t.offset_seconds =
            field_of("offset_seconds", "an int (seconds east of UTC)", kOffsetRange, as_i32, offset_obj.get());
        if (!std::isfinite(t.from_jd_ut) || (!table.empty() && !(t.from_jd_ut > table.back().from_jd_ut))) {
            throw InvalidValue(entry + ": utc_jd must be finite and later than the entry before, got " +
                               shortest_text(t.from_jd_ut));
        }
        if (t.offset_seconds < -64800 || t.offset_seconds > 64800) {
            throw InvalidValue(entry + ": offset_seconds must be " + kOffsetRange + ", got " +
                               shortest_text(t.offset_seconds));
        }
        table.push_back(t);
    }
    if (table.empty()) throw InvalidValue(field + " must hold at least one (utc_jd, offset_seconds) pair");
    return CivilTime::zone(std::move(table));
}

}  // namespace almarind::py
