#include "civil/inputs.hpp"

#include <cmath>
#include <string>

#include "civil/julian.hpp"
#include "civil/civil_date.hpp"
#include "support/errors.hpp"
#include "civil/observer.hpp"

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

void check_place(const Place& place) {
    check_range("lat", place.latitude, -90.0, 90.0);
    check_range("lng", place.longitude, -180.0, 180.0);
    check_range("alt", place.altitude, -500.0, 10000.0);
}

void check_civil_time(const CivilTime& time) {
    if (time.is_fixed()) check_range("utc_offset_seconds", time.offset_at(0.0), -64800, 64800);
    for (const CivilTime::Transition& t : time.transitions()) check_range("zone offset", t.offset_seconds, -64800, 64800);
}

void check_date_place(const CivilDate& date, const Observer& observer) {
    check_date(date.year, date.month, date.day);
    check_place(observer.place);
    check_civil_time(observer.time);
}

}  // namespace almarind
