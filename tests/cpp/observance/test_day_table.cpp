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
    YearQuery ekadashis_2024 = sample::year_query(2024);
    ekadashis_2024.festivals.clear();
    ekadashis_2024.dates_only = true;
    const std::vector<YearQuery> queries = {sample::year_query(2025), ekadashis_2024};
    const DayTable t = compute_day_table(CivilDate{2025, 1, 1}, 365, houston, time, kColumnAll, queries);

    const DayColumns c = compute_day_columns(CivilDate{2025, 1, 1}, 365, houston, time, kColumnAll);
    ASSERT_EQ(t.columns.sunrise_jd.size(), 365u);
    for (std::size_t i = 0; i < 365; ++i) {
        EXPECT_TRUE(same(t.columns.sunrise_jd[i], c.sunrise_jd[i])) << i;
        for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(same(t.columns.limb_end_jd[k][i], c.limb_end_jd[k][i])) << i;
    }
    EXPECT_EQ(t.columns.lunar_month, c.lunar_month);

    ASSERT_EQ(t.observances.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const auto separate = compute_year_observances(queries[k], observer);
        const auto& got = t.observances[k];
        ASSERT_EQ(got.size(), separate.size()) << k;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].entry, separate[i].entry);
            EXPECT_TRUE(got[i].date == separate[i].date);
            EXPECT_EQ(got[i].reasoning, separate[i].reasoning);
            EXPECT_EQ(got[i].limb.has_value(), separate[i].limb.has_value());
            if (got[i].parana) {
                EXPECT_TRUE(same(got[i].parana->window.start_jd, separate[i].parana->window.start_jd));
            }
        }
    }
    // Dates alone: the ekadashis of 2024 without limb or parana.
    ASSERT_FALSE(t.observances[1].empty());
    for (const YearEvent& e : t.observances[1]) EXPECT_FALSE(e.limb || e.parana || e.vaishnava_parana);
}

}  // namespace
}  // namespace almarind
