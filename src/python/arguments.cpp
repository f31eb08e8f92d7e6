// The checks of the wrappers' arguments: one helper per kind of argument.

#include <cmath>
#include <limits>
#include <string>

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
        throw InvalidValue(std::string(a.name(i)) + " must be a finite Julian Day within " + shortest_text(lo) + " .. " +
                           shortest_text(hi) + " (a date of a 32-bit year), got " + shortest_text(jd));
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

std::uint32_t day_arg(const Args& a, std::size_t i) {
    const auto v = a.u32(i);
    if (v < 1 || v > 31) {
        throw InvalidValue(std::string(a.name(i)) + " must be between 1 and 31, got " + shortest_text(v));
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


DatePlace date_place(const Args& a) {
    DatePlace p{};
    p.year = a.i32(0);
    p.month = a.u32(1);
    p.day = a.u32(2);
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

// A civil time given as a list of (jd, offset_seconds) pairs: finite, increasing Julian Days and
// offsets within a day.
CivilTime zone_table_arg(const Args& a, std::size_t i) {
    const std::string name = a.name(i);
    Ref seq = a.convert(i, [&](PyObject* o) {
        if (PyUnicode_Check(o) || PyBytes_Check(o)) {
            PyErr_Format(PyExc_TypeError, "expected (jd, offset_seconds) pairs, got %s", Py_TYPE(o)->tp_name);
            raise_current();
        }
        return Ref::steal(PySequence_Fast(o, "expected a sequence of (jd, offset_seconds) pairs"));
    });
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(seq.get());
    if (n == 0) throw InvalidValue(name + " must hold at least one (jd, offset_seconds) pair");
    std::vector<CivilTime::Transition> table;
    table.reserve(static_cast<std::size_t>(n));
    for (Py_ssize_t k = 0; k < n; ++k) {
        const std::string where = name + "[" + shortest_text(static_cast<double>(k)) + "]";
        Ref pair = Ref::borrow(PySequence_Fast_GET_ITEM(seq.get(), k));
        if (!PyTuple_Check(pair.get()) && !PyList_Check(pair.get())) {
            PyErr_Format(PyExc_TypeError, "%s: expected a (jd, offset_seconds) pair, got %s", where.c_str(),
                         Py_TYPE(pair.get())->tp_name);
            raise_current();
        }
        Ref items = Ref::steal(PySequence_Fast(pair.get(), ""));
        if (PySequence_Fast_GET_SIZE(items.get()) != 2) {
            throw InvalidValue(where + " must be a (jd, offset_seconds) pair, got " +
                               shortest_text(static_cast<double>(PySequence_Fast_GET_SIZE(items.get()))) + " items");
        }
        CivilTime::Transition t;
        t.from_jd_ut = as_f64(PySequence_Fast_GET_ITEM(items.get(), 0));
        t.offset_seconds = as_i32(PySequence_Fast_GET_ITEM(items.get(), 1));
        if (!std::isfinite(t.from_jd_ut) || (!table.empty() && !(t.from_jd_ut > table.back().from_jd_ut))) {
            throw InvalidValue(where + ": jd must be finite and later than the pair before, got " +
                               shortest_text(t.from_jd_ut));
        }
        if (t.offset_seconds <= -86400 || t.offset_seconds >= 86400) {
            throw InvalidValue(where + ": offset_seconds must lie within a day, got " +
                               shortest_text(static_cast<double>(t.offset_seconds)));
        }
        table.push_back(t);
    }
    return CivilTime::zone(std::move(table));
}

}  // namespace almarind::py
