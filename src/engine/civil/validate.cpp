#include "civil/validate.hpp"

#include <cmath>
#include <string>

#include "civil/civil_date.hpp"
#include "civil/julian.hpp"
#include "civil/observer.hpp"
#include "support/errors.hpp"

namespace almarind {

namespace {

// The message style of every argument check: the name, the range, the value as Python writes it.
void check_range(const char* name, double v, double lo, double hi, const char* what = "") {
    if (!(v >= lo && v <= hi)) {
        throw InvalidValue(std::string(name) + " must be " + what + "between " + shortest_text(lo) + " and " +
                           shortest_text(hi) + ", got " + shortest_text(v));
    }
}

bool is_leap(std::int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

void check_date_as(const char* prefix, const CivilDate& date) {
    try {
        check_date(date);
    } catch (const InvalidValue& e) {
        throw InvalidValue(prefix + std::string(e.what()));
    }
}

void check_year(std::int32_t year) { check_range("year", year, -9999, 9999); }

void check_date(const CivilDate& date) {
    check_year(date.year);
    check_range("month", date.month, 1, 12);
    static constexpr std::uint32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const std::uint32_t last = kDays[date.month - 1] + (date.month == 2 && is_leap(date.year) ? 1 : 0);
    check_range("day", date.day, 1, last);
}

void check_place(const Place& place) {
    check_range("lat", place.latitude, -90.0, 90.0, "a latitude ");
    check_range("lng", place.longitude, -180.0, 180.0, "a longitude ");
    check_range("alt", place.altitude, -500.0, 10000.0);
}

void check_civil_time(const CivilTime& time) {
    if (time.is_fixed()) check_range("utc_offset_seconds", time.offset_at(0.0), -64800, 64800);
    for (const CivilTime::Transition& t : time.transitions())
        check_range("zone offset_seconds", t.offset_seconds, -64800, 64800);
}

void check_date_place(const CivilDate& date, const Observer& observer) {
    check_date(date);
    check_place(observer.place);
    check_civil_time(observer.time);
}

void check_day_count(const CivilDate& start, const CivilDate& end) {
    const double days = julday(end.year, end.month, end.day, 12.0) - julday(start.year, start.month, start.day, 12.0);
    if (days + 1.0 > static_cast<double>(kMaxRangeDays)) {
        throw InvalidValue("the range from start to end holds " + shortest_text(days + 1.0) + " days, more than the " +
                           std::to_string(kMaxRangeDays) +
                           " (a century) that one call computes: ask for it in parts, or as a table "
                           "(almarind.table, almarind.write_parquet), which streams any span");
    }
}

void check_date_range_place(const CivilDate& start, const CivilDate& end, const Observer& observer) {
    check_date_as("start_", start);
    check_date_as("end_", end);
    check_day_count(start, end);
    check_place(observer.place);
    check_civil_time(observer.time);
}

}  // namespace almarind
