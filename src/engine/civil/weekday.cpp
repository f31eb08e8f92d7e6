#include "civil/weekday.hpp"

#include <cmath>
#include <cstdint>

#include "civil/julian.hpp"

namespace almarind {

// The Julian Day of the date's noon is a whole number, and JD 0 (a noon) was a Monday: so
// floor(JD + 1.5) mod 7 counts the weekday from Sunday. Through julday, fields outside their usual
// ranges (month 0, day 40) extend the calendar as the library's arithmetic does, so every date
// the almanac's functions accept has a weekday.
std::uint32_t weekday_of_date(const CivilDate& date) {
    const double jd = julday(date.year, date.month, date.day, 12.0);
    const auto n = static_cast<std::int64_t>(std::floor(jd + 1.5));
    return static_cast<std::uint32_t>(((n % 7) + 7) % 7);
}

}  // namespace almarind
