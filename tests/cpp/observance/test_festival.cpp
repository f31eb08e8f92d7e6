// The tithi operations on their own: the tithi of a moment, presence in a window, and the day of
// a span at whose sunrise a tithi prevails (with the kshaya fallback).
#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>
#include <optional>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "helpers.hpp"
#include "observance/festival.hpp"
#include "observance/tithi.hpp"
#include "support/errors.hpp"
#include "support/order.hpp"

namespace almarind {
namespace {

using namespace test;

// New Delhi

// Moments the elongation reaches a target, found by the almanac's one root-finder.
double crossing_after(double jd, double target) {
    const auto b = find_crossing_forward(Angle::Elongation, jd, target, 35.0);
    EXPECT_TRUE(b.has_value()) << "no crossing of " << target << " after " << jd;
    return b.value_or(jd);
}

double sunrise_of(std::int32_t y, std::uint32_t m, std::uint32_t d) {
    ensure_initialised();
    return sunrise_after(CivilTime::fixed(kOffset).local_midnight(CivilDate{y, m, d}), Place{kLat, kLng, kAlt});
}

const double kJan2025 = julday(2025, 1, 1, 0.0);

TEST(TithiAtJd, BoundariesBelongToTheTithiThatBegins) {
    // Around each found boundary 12k the tithi follows the elongation's side of it: an
    // elongation of exactly 12k already belongs to tithi k + 1.
    for (const std::uint32_t k : {1u, 4u, 14u, 15u, 29u}) {
        const double b = crossing_after(kJan2025, 12.0 * k);
        for (int step = -8; step <= 8; ++step) {
            const double jd = b + step * 0.05 / 86400.0;
            const double e = angle_at(Angle::Elongation, jd);
            const std::uint32_t expected = static_cast<std::uint32_t>(e / 12.0) + 1;
            EXPECT_EQ(tithi_at_jd(jd), expected) << "k=" << k << " elongation " << e;
        }
        EXPECT_EQ(tithi_at_jd(b - kMinute), k);
        EXPECT_EQ(tithi_at_jd(b + kMinute), k + 1);
    }
    // Either side of a new moon: just below 360 is Amavasya, from 0 it is Pratipada.
    const double n = crossing_after(kJan2025, 0.0);
    EXPECT_EQ(tithi_at_jd(n - kMinute), 30u);
    EXPECT_EQ(tithi_at_jd(n + kMinute), 1u);
}

TEST(TithiPresentInWindow, OverlapWithTheTithiSpan) {
    const double begins = crossing_after(kJan2025, 48.0);  // tithi 5 begins
    const double ends = crossing_after(begins, 60.0);      // tithi 5 ends
    struct Case {
        const char* what;
        std::uint32_t tithi;
        double start;
        double end;
        bool present;
    };
    const Case cases[] = {
        {"wholly inside", 5, begins + kHour, ends - kHour, true},
        {"covers the start", 5, begins - 3 * kHour, begins + kHour, true},
        {"covers the end", 5, ends - kHour, ends + 3 * kHour, true},
        {"wholly before", 5, begins - 6 * kHour, begins - kMinute, false},
        {"wholly after", 5, ends + kMinute, ends + 6 * kHour, false},
        {"the tithi before, window after this one ends", 4, ends + kMinute, ends + 3 * kHour, false},
        {"a point inside", 5, begins + 2 * kHour, begins + 2 * kHour, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tithi_present_in_window(c.tithi, c.start, c.end), c.present) << c.what;
    }
}

TEST(TithiPresentInWindow, WindowEndingExactlyWhenTheTithiBeginsHoldsNothing) {
    // The beginning that the test itself finds from the window's start, so that end equals it bit for bit.
    const double begins = crossing_after(kJan2025, 48.0);
    const double start = begins - 3 * kHour;
    ASSERT_FALSE(find_crossing_backward(Angle::Elongation, start, 48.0, 2.0).has_value());
    const auto s = find_crossing_forward(Angle::Elongation, start, 48.0, 2.0);
    ASSERT_TRUE(s.has_value());
    EXPECT_FALSE(tithi_present_in_window(5, start, *s));
    EXPECT_TRUE(tithi_present_in_window(5, start, *s + kMinute));
}

TEST(TithiPresentInWindow, AmavasyaClosesAtTheNewMoon) {
    const double n = crossing_after(kJan2025, 0.0);
    // Midpoints in Pratipada, so the answer comes from the crossings: Amavasya's end is the new moon.
    EXPECT_TRUE(tithi_present_in_window(30, n - kHour, n + 5 * kHour));
    EXPECT_FALSE(tithi_present_in_window(30, n + kMinute, n + 5 * kHour));
    // Midpoint in Amavasya; Pratipada opens at elongation 0.
    EXPECT_TRUE(tithi_present_in_window(1, n - 5 * kHour, n + kHour));
    EXPECT_FALSE(tithi_present_in_window(1, n - 5 * kHour, n - kMinute));
}

// The tithi at the sunrises of consecutive New Delhi days from 1 January 2025.
struct Day {
    double sunrise;
    std::uint32_t tithi;
};
std::vector<Day> days_of_2025(int count = 120) {
    std::vector<Day> days;
    for (int k = 0; k < count; ++k) {
        const CivilDate d = revjul_date(kJan2025 + k + 0.5);
        const double s = sunrise_of(d.year, d.month, d.day);
        days.push_back({s, tithi_at_jd(s)});
    }
    return days;
}

std::uint32_t next_tithi(std::uint32_t t) { return t == 30 ? 1 : t + 1; }

TEST(FindTithiAtSunrise, KshayaTithiFallsToTheDayItBegins) {
    // The day whose sunrise holds the tithi before it and whose next sunrise the tithi after it:
    // where the tithi before holds two sunrises, the second of them.
    const std::vector<Day> days = days_of_2025(3000);
    int single = 0, doubled = 0;
    for (std::size_t i = 3; i + 3 < days.size(); ++i) {
        const std::uint32_t skipped = next_tithi(days[i].tithi);
        if (days[i + 1].tithi != next_tithi(skipped)) continue;
        const bool two = days[i - 1].tithi == days[i].tithi;
        const auto r =
            find_tithi_at_sunrise_in_range(skipped, days[i - (two ? 2 : 1)].sunrise, days[i + 3].sunrise, new_delhi());
        ASSERT_TRUE(r.has_value()) << "kshaya tithi " << skipped;
        EXPECT_EQ(r->jd, days[i].sunrise) << "kshaya tithi " << skipped << (two ? " after a vriddhi tithi" : "");
        ++(two ? doubled : single);
    }
    EXPECT_GT(single, 0) << "no kshaya tithi after a tithi of one sunrise in the scanned days";
    EXPECT_GT(doubled, 0) << "no kshaya tithi after a tithi of two sunrises in the scanned days";
}

TEST(FindTithiAtSunrise, MonthOpeningAfterSunriseKeepsItsAmavasyaAtTheEnd) {
    // Months whose new moon comes after that day's sunrise: the day's Amavasya is the previous
    // month's, so the month's own Amavasya is its last day; a kshaya Pratipada still takes the day
    // on which the month opens.
    const std::vector<Day> days = days_of_2025();
    int amavasya = 0, pratipada = 0;
    for (std::size_t i = 0; i + 32 < days.size(); ++i) {
        if (days[i].tithi != 30 || days[i + 1].tithi == 30) continue;
        const auto opens = find_crossing_forward(Angle::Elongation, days[i].sunrise, 0.0, 2.0);
        ASSERT_TRUE(opens.has_value());
        const auto closes = find_crossing_forward(Angle::Elongation, *opens + 25.0, 0.0, 35.0);
        ASSERT_TRUE(closes.has_value());
        const auto r = find_tithi_at_sunrise_in_range(30, *opens, *closes, new_delhi());
        ASSERT_TRUE(r.has_value());
        EXPECT_GT(r->jd, *opens + 25.0);
        ++amavasya;
        if (days[i + 1].tithi == 2) {
            const auto p = find_tithi_at_sunrise_in_range(1, *opens, *closes, new_delhi());
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(p->jd, days[i].sunrise);
            ++pratipada;
        }
    }
    EXPECT_GE(amavasya, 2);
    if (pratipada == 0) std::printf("no kshaya Pratipada in the scanned days\n");
}

TEST(FindTithiAtSunrise, VriddhiTithiGivesTheFirstOfItsTwoDays) {
    const std::vector<Day> days = days_of_2025();
    int checked = 0;
    for (std::size_t i = 3; i + 1 < days.size() && checked < 3; ++i) {
        if (days[i].tithi != days[i + 1].tithi) continue;
        const auto r =
            find_tithi_at_sunrise_in_range(days[i].tithi, days[i - 3].sunrise, days[i + 1].sunrise + 1.0, new_delhi());
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->jd, days[i].sunrise);
        const CivilDateTime local = CivilTime::fixed(kOffset).local_datetime(days[i].sunrise);
        EXPECT_EQ(format_date(r->local), format_date(local));
        EXPECT_EQ(format_time(r->local), format_time(local));
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no vriddhi tithi found in the scanned days";
}

TEST(FindTithiAtSunrise, SpanBoundsOnCivilDays) {
    const double rise = sunrise_of(2025, 8, 27);  // Bhadrapada Shukla Chaturthi at sunrise
    ASSERT_EQ(tithi_at_jd(rise), 4u);
    const double midnight = CivilTime::fixed(kOffset).local_midnight(CivilDate{2025, 8, 27});

    // The walk begins at the start date's local midnight, but a sunrise before the start lies in the
    // previous span (the month opens later that day) and is not taken.
    auto r = find_tithi_at_sunrise_in_range(4, rise - kMinute, rise + 3.0, new_delhi());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->jd, rise);
    EXPECT_EQ(format_date(r->local), "2025-08-27");
    EXPECT_FALSE(find_tithi_at_sunrise_in_range(4, rise + kMinute, rise + 3.0, new_delhi()).has_value());

    // A sunrise exactly at the end of the span is examined.
    r = find_tithi_at_sunrise_in_range(4, rise - 3.0, rise, new_delhi());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->jd, rise);

    // An end before the start date's local midnight: nothing is walked.
    EXPECT_FALSE(find_tithi_at_sunrise_in_range(4, rise, midnight - kHour, new_delhi()).has_value());
    // An end between midnight and sunrise: no sunrise lies in the span.
    EXPECT_FALSE(find_tithi_at_sunrise_in_range(4, rise, midnight + kHour, new_delhi()).has_value());
    // A NaN bound ends the walk instead of running it forever.
    EXPECT_FALSE(find_tithi_at_sunrise_in_range(4, rise, std::nan(""), new_delhi()).has_value());
}

TEST(FindTithiAtSunrise, NumbersOutsideTheCycleAreNeverPlaced) {
    const double start = sunrise_of(2025, 8, 1);
    EXPECT_FALSE(find_tithi_at_sunrise_in_range(0, start, start + 32.0, new_delhi()).has_value());
    EXPECT_FALSE(find_tithi_at_sunrise_in_range(32, start, start + 32.0, new_delhi()).has_value());
}

TEST(RequireSortable, NaNKeyIsAnInternalFailure) {
    EXPECT_NO_THROW(require_sortable(2460000.5, "festival occurrences: sunrise_jd"));
    try {
        require_sortable(std::nan(""), "festival occurrences: sunrise_jd");
        FAIL() << "no Panic";
    } catch (const Panic& e) {
        EXPECT_EQ(std::string(e.what()), "cannot order festival occurrences: sunrise_jd is NaN");
    }
}

// Bhadra (Vishti karana) fills one half of eight tithis a month; the rest of each is kept.
TEST(TithiArc, BhadraHalvesAreLeftOut) {
    struct Case {
        std::uint32_t tithi;
        double lo;
        double hi;
    };
    const Case cases[] = {
        {4, 36.0, 42.0},    {8, 90.0, 96.0},    {11, 120.0, 126.0}, {15, 174.0, 180.0},
        {18, 204.0, 210.0}, {22, 258.0, 264.0}, {25, 288.0, 294.0}, {29, 342.0, 348.0},
        {1, 0.0, 12.0},     {14, 156.0, 168.0}, {30, 348.0, 360.0},
    };
    for (const Case& c : cases) {
        const ElongationArc arc = tithi_arc(c.tithi, true);
        EXPECT_EQ(arc.lo, c.lo) << "tithi " << c.tithi;
        EXPECT_EQ(arc.hi, c.hi) << "tithi " << c.tithi;
        const ElongationArc whole = tithi_arc(c.tithi, false);
        EXPECT_EQ(whole.hi - whole.lo, 12.0);
    }
}

// The cover of a window by the tithi's span agrees with the presence test, and is bounded by both.
TEST(TithiArc, CoverMatchesPresence) {
    const double start = 2460615.0;  // 2024-10-31 12:00 UT, in Amavasya's pradosha at New Delhi
    for (double offset = -1.0; offset <= 1.0; offset += 0.25) {
        const double a = start + offset;
        const double b = a + 0.1;
        const double cover = arc_cover(tithi_arc(30, false), a, b);
        EXPECT_GE(cover, 0.0);
        EXPECT_LE(cover, b - a);
        EXPECT_EQ(cover > 0.0, tithi_present_in_window(30, a, b)) << "offset " << offset;
    }
}

}  // namespace
}  // namespace almarind
