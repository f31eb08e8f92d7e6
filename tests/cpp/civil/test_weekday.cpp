#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "civil/julian.hpp"
#include "civil/weekday.hpp"

namespace almarind {
namespace {

TEST(Weekday, KnownDates) {
    EXPECT_EQ(weekday_of_date({2025, 9, 7}), 0u);  // a Sunday
    EXPECT_EQ(weekday_of_date({2000, 1, 1}), 6u);  // a Saturday
    EXPECT_EQ(weekday_of_date({1582, 10, 15}), 5u);  // the first Gregorian day, a Friday
}

// The integer rule agrees with the Julian Day count (JD 0.5, the noon before, is a Monday) on
// dates spread over years -9999..9999, across leap days and the year 0.
TEST(Weekday, AgreesWithTheJulianDayCount) {
    for (double noon = julday(-9999, 1, 1, 12.0); noon < julday(9999, 12, 31, 12.0); noon += 37.0) {
        const CivilDate d = revjul_date(noon);
        const auto n = static_cast<std::int64_t>(std::floor(noon + 1.5));
        ASSERT_EQ(weekday_of_date(d), static_cast<std::uint32_t>(((n % 7) + 7) % 7))
            << d.year << "-" << d.month << "-" << d.day;
    }
}

}  // namespace
}  // namespace almarind
