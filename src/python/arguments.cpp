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


Ayanamsa ayanamsa_arg(const Args& a, std::size_t i) {
    return a.given(i) ? ayanamsa_named(a.str(i), "ayanamsa") : Ayanamsa::Lahiri;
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

}  // namespace almarind::py
