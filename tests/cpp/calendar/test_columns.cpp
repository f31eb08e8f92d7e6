// The columns of a table of days: the same limbs and Sun as a batch of days at each date's
// midnight offset, under a fixed offset and across a change of clocks; the midnight offset at
// the changes that skip or repeat midnight; the microseconds of an instant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "astro/ephemeris.hpp"
#include "calendar/batch.hpp"
#include "calendar/columns.hpp"
#include "civil/julian.hpp"
#include "helpers.hpp"
#include "support/errors.hpp"

namespace almarind {
namespace {

using test::same;

constexpr Place kLondon{51.5074, -0.1278, 11.0};
constexpr Place kTromso{69.6492, 18.9553, 0.0};

// The UT Julian Day of a whole second since 1970, as a change of a zone table holds it.
double change_at(std::int64_t seconds) { return 2440587.5 + static_cast<double>(seconds) / 86400.0; }

std::int64_t seconds_of(const CivilDate& d, double hour) {
    return static_cast<std::int64_t>(std::llround((julday(d.year, d.month, d.day, hour) - 2440587.5) * 86400.0));
}

// Each date's column entries against the batch of that one date at the expected offset.
void expect_as_batches(const CivilDate& first, std::uint32_t count, const Place& place, const CivilTime& time,
                       const std::vector<std::int32_t>& offsets) {
    const DayColumns c = compute_day_columns(first, count, place, time, kColumnAll);
    ASSERT_EQ(c.offset, offsets);
    const double noon = julday(first.year, first.month, first.day, 12.0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const CivilDate d = revjul_date(noon + i);
        const auto batch = compute_range(d, d, Observer{place, CivilTime::fixed(offsets[i])});
        ASSERT_EQ(batch.size(), 1u);
        const FiveLimbs& f = batch[0].limbs;
        const auto missing = [](double jd) { return jd == 0.0 ? std::nan("") : jd; };
        EXPECT_TRUE(same(c.sunrise_jd[i], missing(f.sun.sunrise_jd))) << i;
        EXPECT_TRUE(same(c.sunset_jd[i], missing(f.sun.sunset_jd))) << i;
        const std::uint32_t numbers[4] = {f.tithi.number, f.nakshatra.number, f.yoga.number, f.karana.number};
        const double ends[4] = {f.tithi.end_jd, f.nakshatra.end_jd, f.yoga.end_jd, f.karana.end_jd};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(c.limb[k][i], static_cast<std::int8_t>(numbers[k])) << i << " limb " << k;
            EXPECT_TRUE(same(c.limb_end_jd[k][i], ends[k])) << i << " limb " << k;
        }
        EXPECT_EQ(c.weekday[i], static_cast<std::int8_t>(f.vara.number)) << i;
        EXPECT_GE(c.lunar_month[i], 1) << i;
    }
}

TEST(DayColumns, AFixedOffsetGivesTheBatchOfEachDate) {
    ensure_initialised();
    expect_as_batches(CivilDate{2024, 10, 30}, 4, Place{28.6139, 77.2090, 216.0}, CivilTime::fixed(19800),
                      std::vector<std::int32_t>(4, 19800));
}

TEST(DayColumns, AChangeOfClocksGivesEachDateItsMidnightOffset) {
    ensure_initialised();
    // London: summer time from 2024-03-31 01:00 UT.
    const CivilTime london = CivilTime::zone(
        {{change_at(seconds_of({2024, 3, 26}, 0.0)), 0}, {change_at(seconds_of({2024, 3, 31}, 1.0)), 3600}});
    expect_as_batches(CivilDate{2024, 3, 30}, 3, kLondon, london, {0, 0, 3600});
}

TEST(DayColumns, PolarNightHasNoSunriseAndItsMonthAtSixInTheMorning) {
    ensure_initialised();
    const DayColumns c = compute_day_columns(CivilDate{2024, 12, 20}, 2, kTromso, CivilTime::fixed(3600), kColumnAll);
    EXPECT_TRUE(std::isnan(c.sunrise_jd[0]) && std::isnan(c.sunset_jd[1]));
    expect_as_batches(CivilDate{2024, 12, 20}, 2, kTromso, CivilTime::fixed(3600), {3600, 3600});
    // Only the groups asked for are filled.
    const DayColumns sun = compute_day_columns(CivilDate{2024, 12, 20}, 2, kTromso, CivilTime::fixed(3600), kColumnSun);
    EXPECT_EQ(sun.sunrise_jd.size(), 2u);
    EXPECT_TRUE(sun.limb[0].empty() && sun.limb_end_jd[0].empty() && sun.lunar_month.empty());
}

TEST(DayColumns, MidnightOffsetIsTheOneBeforeAChangeThatSkipsOrRepeatsMidnight) {
    const CivilDate day{2024, 9, 8};
    const std::int64_t midnight = seconds_of(day, 0.0);
    struct Case {
        std::int64_t change;  // UT seconds
        std::int32_t before, after, expected;
    };
    const Case cases[] = {
        {midnight + 3 * 3600, -10800, -7200, -10800},  // 00:00 forward to 01:00: midnight skipped
        {midnight + 3 * 3600, -7200, -10800, -7200},   // 01:00 back to 00:00: midnight repeated
        {midnight + 2 * 3600, -7200, -10800, -10800},  // 00:00 back to 23:00: midnight once, after
        {midnight + 3600, -7200, -3600, -3600},        // 23:00 forward to 00:00: midnight at the new offset
        {midnight + 3600 * 12, 0, 3600, 0},            // a change at noon
        {midnight - 3600 * 12, 0, 3600, 3600},         // a change the evening before
    };
    for (const Case& c : cases) {
        const CivilTime t =
            CivilTime::zone({{change_at(midnight - 5 * 86400), c.before}, {change_at(c.change), c.after}});
        EXPECT_EQ(midnight_offset(t, day), c.expected) << c.change - midnight;
    }
    EXPECT_EQ(midnight_offset(CivilTime::fixed(19800), day), 19800);
}

TEST(DayColumns, MicrosecondsRoundAsTheCivilDateTime) {
    for (double jd : {2460415.0, 2460415.123456789, 2440587.5, 2440587.4999999, 2305447.75, 2460415.9999999999}) {
        std::int64_t us = 0;
        ASSERT_TRUE(unix_micros(jd, us));
        const CivilDateTime t = jd_to_datetime(jd);
        const std::int64_t day_us = seconds_of({t.year, t.month, t.day}, 0.0) * 1000000;
        EXPECT_EQ(us, day_us + ((t.hour * 60 + t.minute) * 60 + t.second) * 1000000LL + t.microsecond) << jd;
    }
    std::int64_t us = 0;
    EXPECT_FALSE(unix_micros(0.0, us) || unix_micros(std::nan(""), us));
}

TEST(DayColumns, CountAndGroupsAreChecked) {
    EXPECT_THROW(compute_day_columns(CivilDate{2024, 1, 1}, 0, kLondon, CivilTime::fixed(0), 1), InvalidValue);
    EXPECT_THROW(compute_day_columns(CivilDate{2024, 1, 1}, 367, kLondon, CivilTime::fixed(0), 1), InvalidValue);
    EXPECT_THROW(compute_day_columns(CivilDate{2024, 1, 1}, 1, kLondon, CivilTime::fixed(0), 16), InvalidValue);
}

}  // namespace
}  // namespace almarind
