#include "civil/weekday.hpp"

#include <array>
#include <cstdint>

namespace almarind {

namespace {

// Month offsets of the Gregorian weekday rule, by month - 1.
constexpr std::array<std::int64_t, 12> kMonthOffset = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};

// Division rounding towards minus infinity, so that the weekday rule holds before year 1 too.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

// The Gregorian weekday rule (the year counted from March, leap days by 4, 100 and 400). From year
// 1 on every quotient is non-negative and this is the familiar rule with truncating division;
// before year 1 the quotients and the remainder are floored, so the weekdays still advance by one
// each day. Exact in integers for every 32-bit year.
std::uint32_t weekday_of_date(const CivilDate& date) {
    const std::int32_t year = date.year;
    const std::uint32_t month = date.month;
    const std::uint32_t day = date.day;
    const std::int64_t y = month < 3 ? std::int64_t{year} - 1 : std::int64_t{year};
    const std::int64_t s = y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400) +
                           kMonthOffset[month - 1] + std::int64_t{day};
    return static_cast<std::uint32_t>(((s % 7) + 7) % 7);
}

}  // namespace almarind
