// Days kept relative to the day a rule finds: whole civil days, and the last weekday before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "civil/civil_date.hpp"
#include "civil/weekday.hpp"
#include "observance/relative_day.hpp"

namespace almarind {
namespace {

struct Case {
    CivilDate found;
    std::int32_t offset;
    std::optional<std::uint32_t> weekday;
    CivilDate kept;
};

TEST(RelativeDay, DaysAndWeekdays) {
    const std::vector<Case> cases = {
        {{2025, 1, 14}, -1, std::nullopt, {2025, 1, 13}},  // Bhogi before Makara Sankranti
        {{2024, 1, 15}, 1, std::nullopt, {2024, 1, 16}},   // Kanuma after it
        {{2024, 3, 1}, -1, std::nullopt, {2024, 2, 29}},   // across a leap day
        {{2024, 12, 31}, 2, std::nullopt, {2025, 1, 2}},   // across the year
        {{2025, 1, 1}, -1, std::nullopt, {2024, 12, 31}},
        {{2025, 8, 9}, 0, 5, {2025, 8, 8}},    // Shravana Purnima on a Saturday: the Friday before
        {{2022, 8, 12}, 0, 5, {2022, 8, 5}},   // on a Friday: the Friday of the week before
        {{2024, 8, 19}, 0, 5, {2024, 8, 16}},  // on a Monday
        {{2025, 8, 9}, -1, 5, {2025, 8, 1}},   // one day back first (a Friday), then the Friday before
        {{2025, 3, 2}, 0, 0, {2025, 2, 23}},   // Sunday before a Sunday
    };
    for (const Case& c : cases) {
        const CivilDate d = relative_day(c.found, RelativeDay{c.offset, c.weekday});
        EXPECT_EQ(d.year, c.kept.year) << c.found.year << "-" << c.found.month << "-" << c.found.day;
        EXPECT_EQ(d.month, c.kept.month) << c.found.year << "-" << c.found.month << "-" << c.found.day;
        EXPECT_EQ(d.day, c.kept.day) << c.found.year << "-" << c.found.month << "-" << c.found.day;
        if (c.weekday) {
            EXPECT_EQ(weekday_of_date(d), *c.weekday);
        }
    }
    EXPECT_FALSE(RelativeDay{}.shifts());
    EXPECT_TRUE((RelativeDay{0, 5}).shifts());
}

}  // namespace
}  // namespace almarind
