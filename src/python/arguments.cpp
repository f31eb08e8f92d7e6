// The readers of the functions' arguments: one per kind of argument.

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "boundary.hpp"

namespace almarind::py {

// ---- argument validation: one reader per kind of argument -----------------------------------

double jd_arg(const Args& a, std::string_view name) {
    const double jd = a.f64(name);
    require_covered_jd(jd, std::string(name).c_str());
    return jd;
}

// From the first day of year -2147483647 to the noon of the last day of year 2147483647.
double civil_jd_arg(const Args& a, std::string_view name) {
    constexpr std::int32_t kMaxYear = std::numeric_limits<std::int32_t>::max();
    static const double lo = julday(-kMaxYear, 1, 1, 0.0);
    static const double hi = julday(kMaxYear, 12, 31, 12.0);
    const double jd = a.f64(name);
    if (!(jd >= lo && jd <= hi)) {
        throw InvalidValue(std::string(name) + " must be a finite Julian Day within " + shortest_text(lo) + " .. " +
                           shortest_text(hi) + " (a date of a 32-bit year), got " + shortest_text(jd));
    }
    return jd;
}

namespace {

double latitude_arg(const Args& a, std::string_view name) {
    const double v = a.f64(name);
    if (!(v >= -90.0 && v <= 90.0)) {
        throw InvalidValue(std::string(name) + " must be a latitude between -90 and 90, got " + shortest_text(v));
    }
    return v;
}

double finite_arg(const Args& a, std::string_view name) {
    const double v = a.f64(name);
    if (!std::isfinite(v)) throw InvalidValue(std::string(name) + " must be finite, got " + shortest_text(v));
    return v;
}

bool is_leap_year(std::int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

CivilDate date_arg(const Args& a, std::string_view prefix) {
    static constexpr std::uint32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const std::string year = std::string(prefix) + "year";
    const std::string month = std::string(prefix) + "month";
    const std::string day = std::string(prefix) + "day";
    CivilDate d{};
    d.year = a.i32(year);
    d.month = a.u32(month);
    if (d.month < 1 || d.month > 12) {
        throw InvalidValue(month + " must be between 1 and 12, got " + shortest_text(d.month));
    }
    d.day = a.u32(day);
    const std::uint32_t last = kDays[d.month - 1] + (d.month == 2 && is_leap_year(d.year) ? 1 : 0);
    if (d.day < 1 || d.day > last) {
        throw InvalidValue(day + " must be between 1 and " + shortest_text(last) + ", got " + shortest_text(d.day));
    }
    return d;
}

CivilDate unchecked_date_arg(const Args& a, std::string_view prefix) {
    const std::string p(prefix);
    return CivilDate{a.i32(p + "year"), a.u32(p + "month"), a.u32(p + "day")};
}

std::uint32_t weekday_arg(const Args& a, std::string_view name) {
    const auto v = a.u32(name);
    if (v > 6) {
        throw InvalidValue(std::string(name) + " must be between 0 (Sunday) and 6 (Saturday), got " + shortest_text(v));
    }
    return v;
}

Place place_arg(const Args& a) { return Place{latitude_arg(a, "lat"), finite_arg(a, "lng"), finite_arg(a, "alt")}; }

Place unchecked_place_arg(const Args& a) { return Place{a.f64("lat"), a.f64("lng"), a.f64("alt")}; }

Ayanamsa ayanamsa_arg(const Args& a) {
    return a.given("ayanamsa") ? ayanamsa_named(a.str("ayanamsa"), "ayanamsa") : Ayanamsa::Lahiri;
}

// ---- civil time: a fixed offset is a zone table of one entry ----------------------------------

CivilTime time_arg(const Args& a) {
    const Param& p = a.time_param();
    if (p.kind == Kind::Offset) return CivilTime::fixed(a.i32(p.name));
    return zone_arg(a, p.name);
}

Observer observer_arg(const Args& a) { return Observer{place_arg(a), time_arg(a)}; }

Observer unchecked_observer_arg(const Args& a) { return Observer{unchecked_place_arg(a), time_arg(a)}; }

// A list of (utc_jd, offset_seconds) pairs in increasing, finite utc_jd, each offset within
// +-18 hours: the zone's civil time, the first offset applying before its instant too.
CivilTime zone_arg(const Args& a, std::string_view name) {
    static constexpr const char* kOffsetRange = "within -64800..64800 (+-18 hours)";
    PyObject* list = a.list(name);
    const std::string field(name);
    std::vector<CivilTime::Transition> table;
    table.reserve(static_cast<std::size_t>(PyList_GET_SIZE(list)));
    // The list may shrink while it is read (a number's conversion can run Python code).
    for (Py_ssize_t k = 0;; ++k) {
        Ref item = list_item(list, k);
        if (!item) break;
        const std::string entry = field + "[" + shortest_text(static_cast<double>(k)) + "]";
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
        const auto field_of = [&](const char* key, const char* what, const char* range, auto convert, PyObject* o) {
            try {
                return convert(o);
            } catch (const PythonError&) {
                if (PyErr_ExceptionMatches(PyExc_OverflowError)) {
                    PyErr_Clear();
                    throw InvalidValue(entry + ": " + key + " must be " + range + ", got a number beyond it");
                }
                if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw;
                PyErr_Clear();
                PyErr_Format(PyExc_TypeError, "%s: %s must be %s, got %s", entry.c_str(), key, what,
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
