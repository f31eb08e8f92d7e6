// Whole days: the limbs at sunrise are compute_almarind's bit for bit, the spans of each limb run
// without a gap from sunrise to the next sunrise, and neighbouring days share their spans.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calendar/day_spans.hpp"
#include "calendar/limbs.hpp"
#include "civil/civil_date.hpp"
#include "helpers.hpp"
#include "support/errors.hpp"

namespace almarind {
namespace {

using test::same;
using test::Site;

constexpr Site kSites[] = {{"New Delhi", 28.6139, 77.2090, 216.0, 19800},
                           {"Houston", 29.7604, -95.3698, 15.0, -18000},
                           {"Kiritimati", 1.8721, -157.4278, 0.0, 50400},
                           {"Tromso", 69.6492, 18.9553, 0.0, 3600}};

std::vector<const std::vector<LimbSpan>*> kinds(const DaySpans& d) {
    return {&d.tithis, &d.nakshatras, &d.yogas, &d.karanas};
}

void expect_same_limbs(const FiveLimbs& a, const FiveLimbs& b, const std::string& where) {
    const double pairs[][2] = {{a.tithi.start_jd, b.tithi.start_jd},         {a.tithi.end_jd, b.tithi.end_jd},
                               {a.nakshatra.start_jd, b.nakshatra.start_jd}, {a.nakshatra.end_jd, b.nakshatra.end_jd},
                               {a.yoga.start_jd, b.yoga.start_jd},           {a.yoga.end_jd, b.yoga.end_jd},
                               {a.karana.start_jd, b.karana.start_jd},       {a.karana.end_jd, b.karana.end_jd},
                               {a.sun.sunrise_jd, b.sun.sunrise_jd},         {a.sun.sunset_jd, b.sun.sunset_jd}};
    for (const auto& p : pairs) EXPECT_TRUE(same(p[0], p[1])) << where;
    EXPECT_EQ(a.tithi.number, b.tithi.number) << where;
    EXPECT_EQ(a.nakshatra.number, b.nakshatra.number) << where;
    EXPECT_EQ(a.nakshatra.pada, b.nakshatra.pada) << where;
    EXPECT_EQ(a.yoga.number, b.yoga.number) << where;
    EXPECT_EQ(a.karana.number, b.karana.number) << where;
    EXPECT_EQ(a.vara.number, b.vara.number) << where;
}

TEST(DaySpans, LimbsAtSunriseAreThoseOfTheSingleDayBitForBit) {
    for (const Site& site : kSites) {
        const std::vector<DaySpans> days = compute_days({2025, 1, 1}, {2025, 2, 28}, site.observer());
        ASSERT_EQ(days.size(), 59u) << site.name;
        for (const DaySpans& d : days) {
            const FiveLimbs single = compute_almarind(d.date, site.observer(), d.weekday);
            expect_same_limbs(
                d.limbs, single,
                std::string(site.name) + " " + std::to_string(d.date.month) + "-" + std::to_string(d.date.day));
        }
    }
}

TEST(DaySpans, AZoneTableOfOneEntryGivesTheFixedOffsetsDays) {
    const Site& s = kSites[1];
    const Observer zone{Place{s.lat, s.lng, s.alt}, CivilTime::zone({{2460000.0, s.offset}})};
    const std::vector<DaySpans> fixed = compute_days({2025, 6, 1}, {2025, 6, 10}, s.observer());
    const std::vector<DaySpans> table = compute_days({2025, 6, 1}, {2025, 6, 10}, zone);
    ASSERT_EQ(fixed.size(), table.size());
    for (std::size_t i = 0; i < fixed.size(); ++i) expect_same_limbs(fixed[i].limbs, table[i].limbs, "day");
}

TEST(DaySpans, SpansRunFromSunriseToTheNextAndNeighboursShareThem) {
    for (const Site& site : kSites) {
        const std::vector<DaySpans> days = compute_days({2025, 3, 1}, {2025, 4, 30}, site.observer());
        std::size_t karana_triples = 0, tithi_pairs = 0;
        for (std::size_t i = 0; i < days.size(); ++i) {
            const DaySpans& d = days[i];
            const double rise = limb_moment(d.limbs.sun, site.observer().time.local_midnight(d.date));
            const std::vector<const std::vector<LimbSpan>*> mine = kinds(d);
            for (std::size_t k = 0; k < mine.size(); ++k) {
                const std::vector<LimbSpan>& spans = *mine[k];
                ASSERT_FALSE(spans.empty());
                EXPECT_LE(spans.front().start_jd, rise);
                EXPECT_GT(spans.front().end_jd, rise);
                for (std::size_t j = 1; j < spans.size(); ++j) {
                    // Without a gap: the same instant, or two searches of one crossing within a second.
                    EXPECT_NEAR(spans[j].start_jd, spans[j - 1].end_jd, 1.0 / 86400.0) << site.name;
                    if (j >= 2) {
                        EXPECT_TRUE(same(spans[j].start_jd, spans[j - 1].end_jd)) << site.name;
                    }
                    EXPECT_NE(spans[j].number, spans[j - 1].number);
                }
                if (i + 1 < days.size()) {
                    const LimbSpan& last = spans.back();
                    const LimbSpan& next = kinds(days[i + 1])[k]->front();
                    if (spans.size() > 1) {
                        EXPECT_TRUE(same(last.start_jd, next.start_jd) && same(last.end_jd, next.end_jd));
                    } else {  // one span lasting past the next sunrise: each sunrise's own search of it
                        EXPECT_NEAR(last.start_jd, next.start_jd, 1.0 / 86400.0);
                        EXPECT_NEAR(last.end_jd, next.end_jd, 1.0 / 86400.0);
                    }
                    EXPECT_EQ(last.number, next.number);
                    EXPECT_EQ(last.name, next.name);
                    EXPECT_TRUE(same(d.next_sunrise_jd, days[i + 1].limbs.sun.sunrise_jd));
                }
            }
            karana_triples += d.karanas.size() >= 3;
            tithi_pairs += d.tithis.size() >= 3;
        }
        EXPECT_GT(karana_triples, 20u) << site.name;  // most days hold a whole karana
        EXPECT_GE(tithi_pairs, 1u) << site.name;      // a kshaya tithi in two months
    }
}

TEST(DaySpans, WindowsFollowThePublishedTables) {
    const std::vector<DaySpans> days = compute_days({2025, 6, 1}, {2025, 6, 7}, test::new_delhi());
    for (const DaySpans& d : days) {
        ASSERT_TRUE(d.windows.has_value());
        const SunData& s = d.limbs.sun;
        const double hours = (s.sunset_jd - s.sunrise_jd) * 24.0;
        const MuhuratWindows w = muhurat(d.weekday, s.sunrise_jd, hours, DayTables::Published);
        EXPECT_TRUE(same(d.windows->yama_gandam.start_jd, w.yama_gandam.start_jd));
        ASSERT_EQ(d.choghadiya.size(), 16u);
        EXPECT_TRUE(same(d.choghadiya[8].start_jd, s.sunset_jd));
    }
    // No sunrise in the polar night: no windows, the limbs at 06:00 local time.
    const std::vector<DaySpans> polar = compute_days({2025, 12, 20}, {2025, 12, 21}, kSites[3].observer());
    for (const DaySpans& d : polar) {
        EXPECT_FALSE(d.windows.has_value());
        EXPECT_TRUE(d.choghadiya.empty());
        EXPECT_FALSE(d.karanas.empty());
    }
}

TEST(DaySpans, DatesAreCheckedByName) {
    EXPECT_TRUE(compute_days({2025, 3, 2}, {2025, 3, 1}, test::new_delhi()).empty());
    try {
        compute_days({2025, 13, 1}, {2025, 12, 31}, test::new_delhi());
        FAIL() << "no error";
    } catch (const InvalidValue& e) {
        EXPECT_NE(std::string(e.what()).find("start_month"), std::string::npos) << e.what();
    }
    try {
        compute_days({2025, 1, 1}, {2025, 2, 30}, test::new_delhi());
        FAIL() << "no error";
    } catch (const InvalidValue& e) {
        EXPECT_NE(std::string(e.what()).find("end_day"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace almarind
