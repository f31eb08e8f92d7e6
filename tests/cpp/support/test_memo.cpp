// Memoisation inside one engine call: positions computed once per instant, crossings shared by the
// searches of one call, everything released when the call returns, and results unchanged.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/search_cases.hpp"
#include "calendar/batch.hpp"
#include "civil/observer.hpp"
#include "support/memo.hpp"

namespace almarind {
namespace {

constexpr double kJd2025 = 2460676.5;

TEST(CallMemo, PositionsAreComputedOncePerCallAndAfreshOutsideOne) {
    ensure_initialised();
    const double jd = kJd2025 + 0.2345;
    // Moon twice and Sun once: library calls made.
    const auto calls = [jd] {
        const std::uint64_t e0 = ephemeris_evaluations();
        calc_body(jd, 1);
        calc_body(jd, 1);
        calc_body(jd, 0);
        return ephemeris_evaluations() - e0;
    };
    const BodyPosition moon = calc_body(jd, 1);
    const double ay = ayanamsa(jd);
    EXPECT_EQ(calls(), 3u);
    {
        CallScope scope;
        EXPECT_EQ(calls(), 2u);
        EXPECT_EQ(calls(), 0u);
        const BodyPosition kept = calc_body(jd, 1);
        EXPECT_EQ(double_bits(kept.longitude), double_bits(moon.longitude));
        EXPECT_EQ(double_bits(kept.speed), double_bits(moon.speed));
        EXPECT_EQ(double_bits(ayanamsa(jd)), double_bits(ay));
        // A different instant or body is a different position.
        EXPECT_NE(double_bits(calc_body(std::nextafter(jd, 0.0), 1).longitude), double_bits(moon.longitude));
        EXPECT_NE(double_bits(calc_body(jd, 4).longitude), double_bits(moon.longitude));
    }
    EXPECT_EQ(current_call_memo(), nullptr);
    EXPECT_EQ(calls(), 3u);
    {
        // The literal mode keeps nothing.
        SearchModeScope literal(SearchMode::Reference);
        CallScope scope;
        EXPECT_EQ(current_call_memo(), nullptr);
        EXPECT_EQ(calls(), 3u);
    }
}

TEST(CallMemo, ABatchKeepsStateLinearInItsDaysAndNothingAfterIt) {
    ensure_initialised();
    const auto batch = [](std::uint32_t end_month, std::uint32_t end_day) {
        return compute_range(CivilDate{2025, 1, 1}, CivilDate{2025, end_month, end_day},
                             Observer{Place{28.6139, 77.2090, 216.0}, CivilTime::fixed(19800)});
    };
    // Entries kept per day of a batch run inside an outer call.
    const auto kept_per_day = [&](std::uint32_t end_month, std::uint32_t end_day) {
        CallScope outer;
        const std::size_t days = batch(end_month, end_day).size();
        const std::size_t entries = current_call_memo()->entries();
        return static_cast<double>(entries) / static_cast<double>(days);
    };
    const double month = kept_per_day(1, 31);
    const double year = kept_per_day(12, 31);
    EXPECT_GT(year, 0.0);
    EXPECT_LE(year, 1.5 * month);

    // A call that kept anything would make the same call cheaper the second time.
    const std::uint64_t e0 = ephemeris_evaluations();
    batch(2, 10);
    const std::uint64_t e1 = ephemeris_evaluations();
    batch(2, 10);
    const std::uint64_t e2 = ephemeris_evaluations();
    EXPECT_EQ(current_call_memo(), nullptr);
    EXPECT_GT(e1 - e0, 0u);
    EXPECT_EQ(e2 - e1, e1 - e0);
}

using search_test::run;
using search_test::Search;

using search_test::same_bits;

struct AngleCase {
    Angle angle;
    double width;  // degrees between the limb boundaries searched for
    double span;   // days
    int starts;
};

// Searches of one call that meet the same crossings from both sides: from random starts towards
// the boundaries around the angle's value, then from instants a hair either side of each crossing
// found, with interpolation nodes laid about a day apart. Each result equals the literal search's,
// bit for bit.
TEST(CallMemo, SharedCrossingsGiveTheLiteralResult) {
    ensure_initialised();
    const AngleCase cases[] = {
        {Angle::Elongation, 12.0, 2.0, 150},
        {Angle::SiderealMoon, 360.0 / 27.0, 2.0, 150},
        {Angle::YogaSum, 360.0 / 27.0, 2.0, 150},
        {Angle::SiderealSun, 30.0, 35.0, 12},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.angle));
        std::mt19937_64 rng(0xcafe + static_cast<int>(c.angle));
        std::uniform_real_distribution<double> offset(0.0, 30.0 * c.span);
        std::uniform_int_distribution<int> boundary(-1, 2);
        std::vector<Search> searches;
        for (int i = 0; i < c.starts; ++i) {
            const double start = kJd2025 + offset(rng);
            const double k = std::floor(angle_at(c.angle, start) / c.width) + boundary(rng);
            const double target = k * c.width;
            searches.push_back({true, start, target, c.span});
            searches.push_back({false, start, target, c.span});
        }
        // The literal results first, outside any call.
        std::vector<std::optional<double>> literal;
        {
            SearchModeScope reference(SearchMode::Reference);
            for (const Search& s : searches) literal.push_back(run(c.angle, s));
        }
        // Then around each crossing found, in both directions.
        const std::size_t random_count = searches.size();
        for (std::size_t i = 0; i < random_count; ++i) {
            if (!literal[i]) continue;
            const double r = *literal[i];
            for (const double start : {r - 1e-5, r - 1e-8, std::nextafter(r, 0.0), r, std::nextafter(r, 1e300),
                                       r + 1e-8, r + 1e-5, r + 0.3}) {
                for (const bool forward : {true, false}) {
                    searches.push_back({forward, start, searches[i].target, c.span});
                }
            }
        }
        {
            SearchModeScope reference(SearchMode::Reference);
            for (std::size_t i = random_count; i < searches.size(); ++i) literal.push_back(run(c.angle, searches[i]));
        }

        CallScope scope;
        for (int day = 0; day < 40; ++day) note_anchor(kJd2025 + 0.03 + day * 0.98 * c.span / 2.0);
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < searches.size(); ++i) {
            const std::optional<double> fast = run(c.angle, searches[i]);
            if (!same_bits(fast, literal[i]) && ++mismatches <= 5) {
                ADD_FAILURE() << "search " << i << " from " << searches[i].start << " to " << searches[i].target
                              << (searches[i].forward ? " forward" : " backward");
            }
        }
        EXPECT_EQ(mismatches, 0u);
        EXPECT_GT(known_crossings_in_call(), 0u);
    }
}

}  // namespace
}  // namespace almarind
