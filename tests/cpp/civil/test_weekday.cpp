#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "civil/julian.hpp"
#include "civil/weekday.hpp"

namespace almarind {
namespace {

TEST(Weekday, KnownDates) {
    EXPECT_EQ(weekday_of_date({2025, 9, 7}), 0u);    // a Sunday
    EXPECT_EQ(weekday_of_date({2000, 1, 1}), 6u);    // a Saturday
    EXPECT_EQ(weekday_of_date({1582, 10, 15}), 5u);  // the first Gregorian day, a Friday
}

// Consecutive days advance the weekday by one, over years -9999..9999 (leap days, year 0).
TEST(Weekday, AdvancesByOneEachDay) {
    for (double noon = julday(-9999, 1, 1, 12.0); noon < julday(9999, 12, 31, 12.0); noon += 37.0) {
        const CivilDate d = revjul_date(noon), next = revjul_date(noon + 1.0);
        ASSERT_EQ(weekday_of_date(next), (weekday_of_date(d) + 1) % 7) << d.year << "-" << d.month << "-" << d.day;
    }
}

// Fields outside their ranges, which the almanac's functions accept, name the day julday makes
// of them: 2025-00-00 is 2024-11-30, 2025-01-32 is 2025-02-01.
TEST(Weekday, FieldsOutsideTheirRangesExtendTheCalendar) {
    EXPECT_EQ(weekday_of_date({2025, 0, 0}), weekday_of_date({2024, 11, 30}));
    EXPECT_EQ(weekday_of_date({2025, 1, 32}), weekday_of_date({2025, 2, 1}));
    EXPECT_EQ(weekday_of_date({0, 0, 0}), weekday_of_date({-1, 11, 30}));
}

}  // namespace
}  // namespace almarind
