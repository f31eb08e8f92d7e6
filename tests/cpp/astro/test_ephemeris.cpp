// Civil time and positions: engine contracts that Python cannot reach directly.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/ephemeris.hpp"

#include "civil/observer.hpp"

namespace almarind {
namespace {

TEST(LocalMidnight, OffsetIsAppliedInHoursThenDays) {
    const double jd0 = julday(2024, 3, 10, 0.0);
    EXPECT_EQ(CivilTime::fixed(0).local_midnight(CivilDate{2024, 3, 10}), jd0);
    EXPECT_EQ(CivilTime::fixed(19800).local_midnight(CivilDate{2024, 3, 10}), (19800.0 / -3600.0) / 24.0 + jd0);
    EXPECT_NEAR(CivilTime::fixed(19800).local_midnight(CivilDate{2024, 3, 10}), jd0 - 5.5 / 24.0, 1e-9);
    EXPECT_NEAR(CivilTime::fixed(-18000).local_midnight(CivilDate{2024, 3, 10}), jd0 + 5.0 / 24.0, 1e-9);
}

TEST(CivilTime, MidnightRoundingCarriesIntoTheNextDate) {
    // Within half a microsecond of midnight: the next date at 00:00, never hour 24.
    const double jd = julday(2024, 12, 31, 0.0) + 1.0 - 1e-12;
    const CivilDateTime t = jd_to_datetime(jd);
    EXPECT_EQ(t.year, 2025);
    EXPECT_EQ(t.month, 1u);
    EXPECT_EQ(t.day, 1u);
    EXPECT_EQ(t.hour, 0u);
    EXPECT_EQ(t.minute, 0u);
    EXPECT_EQ(t.second, 0u);
    EXPECT_EQ(t.microsecond, 0u);
}

TEST(CivilTime, LocalDateTimeAndFormatting) {
    // 18:30 UT on 9 March is 00:00 on 10 March in India.
    const double jd = julday(2024, 3, 9, 18.5);
    const CivilDateTime t = CivilTime::fixed(19800).local_datetime(jd);
    EXPECT_EQ(format_date(t), "2024-03-10");
    EXPECT_EQ(format_time(t), "00:00");
    EXPECT_EQ(format_date(-44, 3, 5), "-44-03-05");
    CivilDateTime late{2025, 8, 27, 6, 5, 59, 999999};
    EXPECT_EQ(format_time(late), "06:05");  // seconds dropped, not rounded
}

TEST(Norm360, FoldsIntoRange) {
    EXPECT_EQ(norm360(360.0), 0.0);
    EXPECT_EQ(norm360(-12.0), 348.0);
    EXPECT_EQ(norm360(725.5), 5.5);
    EXPECT_TRUE(std::isnan(norm360(NAN)));
}

}  // namespace
}  // namespace almarind
