#include "civil/inputs.hpp"

#include <cmath>
#include <string>

#include "astro/ephemeris.hpp"
#include "support/types.hpp"

namespace almarind {

namespace {

std::string number_text(double v) {
    if (std::isnan(v)) return "nan";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

void check_range(const char* name, double v, double lo, double hi) {
    if (!(v >= lo && v <= hi)) {
        throw InvalidValue(std::string(name) + " must be a finite number in " + number_text(lo) + ".." +
                           number_text(hi) + ", not " + number_text(v));
    }
}

bool is_leap(std::int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

void check_year(std::int32_t year) { check_range("year", year, -9999, 9999); }

void check_date(std::int32_t year, std::uint32_t month, std::uint32_t day) {
    check_year(year);
    check_range("month", month, 1, 12);
    static constexpr std::uint32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const std::uint32_t last = kDays[month - 1] + (month == 2 && is_leap(year) ? 1 : 0);
    check_range("day", day, 1, last);
}

void check_place(double lat, double lng, double alt) {
    check_range("lat", lat, -90.0, 90.0);
    check_range("lng", lng, -180.0, 180.0);
    check_range("alt", alt, -500.0, 10000.0);
}

void check_utc_offset(std::int32_t utc_offset_seconds) {
    check_range("utc_offset_seconds", utc_offset_seconds, -64800, 64800);
}

void check_date_place(std::int32_t year, std::uint32_t month, std::uint32_t day,
                      std::int32_t utc_offset_seconds, double lat, double lng, double alt) {
    check_date(year, month, day);
    check_place(lat, lng, alt);
    check_utc_offset(utc_offset_seconds);
}

std::uint32_t weekday_of_date(std::int32_t year, std::uint32_t month, std::uint32_t day) {
    // JD 0.5 (the noon before) is a Monday: floor(JD of noon + 1.5) mod 7 counts from Sunday.
    const double jd = julday(year, month, day, 12.0);
    const auto n = static_cast<std::int64_t>(std::floor(jd + 1.5));
    return static_cast<std::uint32_t>(((n % 7) + 7) % 7);
}

}  // namespace almarind
