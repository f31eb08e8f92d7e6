// A table task's engine call: its columns and its observances equal those of the separate calls,
// under a zone whose clocks change within the year.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "astro/ephemeris.hpp"
#include "catalogue.hpp"
#include "civil/julian.hpp"
#include "helpers.hpp"
#include "observance/day_table.hpp"

namespace almarind {
namespace {

using test::same;

// Houston in 2025: CST, CDT from 9 March 08:00 UT, CST again from 2 November 07:00 UT.
CivilTime houston_2025() {
    return CivilTime::zone(
        {{julday(2024, 11, 22, 0.0), -21600}, {julday(2025, 3, 9, 8.0), -18000}, {julday(2025, 11, 2, 7.0), -21600}});
}

TEST(DayTable, EqualsTheSeparateCalls) {
    ensure_initialised();
    const Place houston{29.76, -95.37, 13.0};
    const CivilTime time = houston_2025();
    const Observer observer{houston, time};
    const std::vector<ObservanceQuery> queries = {{2025, sample::catalogue(), sample::ekadashi_catalogue()},
                                                  {2024, {}, sample::ekadashi_catalogue()}};
    const DayTable t = compute_day_table(CivilDate{2025, 1, 1}, 365, houston, time, kColumnAll, queries);

    const DayColumns c = compute_day_columns(CivilDate{2025, 1, 1}, 365, houston, time, kColumnAll);
    ASSERT_EQ(t.columns.sunrise_jd.size(), 365u);
    for (std::size_t i = 0; i < 365; ++i) {
        EXPECT_TRUE(same(t.columns.sunrise_jd[i], c.sunrise_jd[i])) << i;
        for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(same(t.columns.limb_end_jd[k][i], c.limb_end_jd[k][i])) << i;
    }
    EXPECT_EQ(t.columns.lunar_month, c.lunar_month);

    ASSERT_EQ(t.observances.size(), 2u);
    const auto festivals = compute_festivals(sample::catalogue(), 2025, observer, true);
    ASSERT_EQ(t.observances[0].festivals.size(), festivals.size());
    for (std::size_t i = 0; i < festivals.size(); ++i) {
        const FestivalOccurrence &a = t.observances[0].festivals[i], &b = festivals[i];
        EXPECT_EQ(a.festival_id, b.festival_id);
        EXPECT_EQ(a.reasoning, b.reasoning);
        EXPECT_TRUE(same(a.sunrise_jd, b.sunrise_jd)) << a.festival_id;
    }
    EXPECT_TRUE(t.observances[1].festivals.empty());
    for (const std::int32_t year : {2025, 2024}) {
        const auto ekadashis = compute_ekadashis(sample::ekadashi_catalogue(), year, observer);
        const auto& got = t.observances[year == 2025 ? 0 : 1].ekadashis;
        ASSERT_EQ(got.size(), ekadashis.size()) << year;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].reasoning, ekadashis[i].reasoning);
            EXPECT_TRUE(same(got[i].vaishnava_sunrise_jd, ekadashis[i].vaishnava_sunrise_jd));
        }
    }
}

}  // namespace
}  // namespace almarind
