#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "civil/civil_time.hpp"
#include "civil/julian.hpp"
#include "support/errors.hpp"

namespace almarind {
namespace {

bool same_date(const CivilDate& a, const CivilDate& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool same_datetime(const CivilDateTime& a, const CivilDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second && a.microsecond == b.microsecond;
}

// The fixed offset keeps the almanac's formulas bit for bit, and a table of one entry gives the
// same results.
TEST(CivilTime, FixedOffsetKeepsTheFormulasAndOneEntryTableMatches) {
    for (const std::int32_t offset : {0, 19800, -18000, 20700, 64800, -64800}) {
        const CivilTime fixed = CivilTime::fixed(offset);
        const CivilTime table = CivilTime::zone({{2451545.0, offset}});
        for (const CivilDate d : {CivilDate{2025, 1, 1}, CivilDate{2024, 2, 29}, CivilDate{-500, 3, 1}}) {
            const double expected =
                (static_cast<double>(offset) / -3600.0) / 24.0 + julday(d.year, d.month, d.day, 0.0);
            EXPECT_EQ(fixed.local_midnight(d), expected);
            EXPECT_EQ(table.local_midnight(d), expected);
        }
        for (const double jd : {2460000.25, 2451544.9999999, 1721425.5, 2460676.7}) {
            const double shifted = jd + static_cast<double>(offset) / 86400.0;
            EXPECT_TRUE(same_datetime(fixed.local_datetime(jd), jd_to_datetime(shifted)));
            EXPECT_TRUE(same_datetime(table.local_datetime(jd), jd_to_datetime(shifted)));
            EXPECT_TRUE(same_date(fixed.local_date(jd), revjul_date(shifted)));
            EXPECT_TRUE(same_date(table.local_date(jd), revjul_date(shifted)));
            EXPECT_EQ(table.offset_at(jd), offset);
        }
    }
}

// A zone whose clock goes forward at local midnight (the midnight is skipped) and back an hour
// after a later midnight (that midnight is read twice).
class Zone : public ::testing::Test {
protected:
    // Spring: at 00:00 local (UTC+1) on 2025-03-30 the clock jumps to 01:00 (UTC+2).
    const double spring = julday(2025, 3, 29, 23.0);
    // Autumn: at 01:00 local (UTC+2) on 2025-10-26 the clock goes back to 00:00 (UTC+1).
    const double autumn = julday(2025, 10, 25, 23.0);
    const CivilTime zone = CivilTime::zone({{0.0, 3600}, {spring, 7200}, {autumn, 3600}});
};

TEST_F(Zone, OffsetInForceAtAnInstant) {
    EXPECT_EQ(zone.offset_at(spring - 1e-6), 3600);
    EXPECT_EQ(zone.offset_at(spring), 7200);
    EXPECT_EQ(zone.offset_at(autumn - 1e-6), 7200);
    EXPECT_EQ(zone.offset_at(autumn + 1.0), 3600);
    EXPECT_EQ(zone.offset_at(-1e9), 3600);  // the first entry applies before it too
}

TEST_F(Zone, MidnightsAroundTheChanges) {
    // An ordinary date: 00:00 at UTC+1.
    EXPECT_EQ(zone.local_midnight({2025, 1, 10}), julday(2025, 1, 10, 0.0) - 1.0 / 24.0);
    // The skipped midnight: the first instant of the date is the change itself.
    EXPECT_EQ(zone.local_midnight({2025, 3, 30}), spring);
    // The summer: 00:00 at UTC+2.
    EXPECT_EQ(zone.local_midnight({2025, 6, 1}), julday(2025, 6, 1, 0.0) - 2.0 / 24.0);
    // The midnight read twice (00:00 at UTC+2, and again at UTC+1 an hour later): the first.
    EXPECT_EQ(zone.local_midnight({2025, 10, 26}), julday(2025, 10, 26, 0.0) - 2.0 / 24.0);
}

// The fixed offset whose midnight formula gives each date's first instant.
TEST_F(Zone, MidnightOffsetsAroundTheChanges) {
    for (const CivilDate d : {CivilDate{2025, 1, 10}, CivilDate{2025, 3, 29}, CivilDate{2025, 3, 30},
                              CivilDate{2025, 6, 1}, CivilDate{2025, 10, 26}, CivilDate{2025, 10, 27}}) {
        const CivilTime fixed = CivilTime::fixed(zone.midnight_offset(d));
        EXPECT_EQ(fixed.local_midnight(d), zone.local_midnight(d)) << d.month << "-" << d.day;
    }
    EXPECT_EQ(zone.midnight_offset({2025, 3, 30}), 3600);   // skipped: the offset before the change
    EXPECT_EQ(zone.midnight_offset({2025, 10, 26}), 7200);  // read twice: the first reading's
    EXPECT_EQ(zone.midnight_offset({2025, 10, 27}), 3600);
    EXPECT_EQ(CivilTime::fixed(-18000).midnight_offset({2025, 10, 27}), -18000);
}

TEST_F(Zone, LocalClockOfAnInstant) {
    // Half a minute either side of the change (the clock read to the minute).
    const CivilDateTime before = zone.local_datetime(spring - 30.0 / 86400.0);
    EXPECT_EQ(before.day * 10000 + before.hour * 100 + before.minute, 29u * 10000 + 2359u);
    const CivilDateTime after = zone.local_datetime(spring + 30.0 / 86400.0);
    EXPECT_EQ(after.day * 10000 + after.hour * 100 + after.minute, 30u * 10000 + 100u);
    EXPECT_TRUE(same_date(zone.local_date(spring - 1.0 / 1440.0), CivilDate{2025, 3, 29}));
    EXPECT_TRUE(same_date(zone.local_date(spring), CivilDate{2025, 3, 30}));
}

TEST(CivilTime, ZoneTableIsChecked) {
    EXPECT_THROW(CivilTime::zone({}), InvalidValue);
    EXPECT_THROW(CivilTime::zone({{2460000.5, 0}, {2460000.5, 3600}}), InvalidValue);
    EXPECT_THROW(CivilTime::zone({{2460000.5, 0}, {2459000.5, 3600}}), InvalidValue);
}

}  // namespace
}  // namespace almarind
