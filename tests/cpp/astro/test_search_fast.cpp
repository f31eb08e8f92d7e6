// The fast crossing search returns the literal search's Julian Day, bit for bit, for each of the
// almanac's angles: random searches over 1900-2100 and far epochs, and searches whose crossing sits
// exactly on an instant the literal search decides at.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/search_cases.hpp"

namespace almarind {
namespace {

using search_test::run;
using search_test::Search;

std::string show(const std::optional<double>& r) {
    if (!r) return "absent";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", *r);
    return buf;
}

using search_test::same_bits;

struct Cost {
    std::uint64_t reference = 0;
    std::uint64_t fast = 0;
};

// A search's result; one that reaches past the ephemeris's range (InvalidValue) is NaN.
std::optional<double> run_within_range(Angle angle, const Search& s) {
    try {
        return run(angle, s);
    } catch (const InvalidValue&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

// Runs every search with the literal and with the fast search and expects the same optional,
// bit for bit (both leaving the ephemeris's range alike); prints and returns how many ephemeris evaluations each
// needed.
Cost expect_identical(Angle angle, const std::vector<Search>& searches, const char* label) {
    std::uint64_t reference_cost = 0, fast_cost = 0;
    std::size_t found = 0, mismatches = 0;
    for (const Search& s : searches) {
        std::optional<double> ref, fast;
        const std::uint64_t e0 = ephemeris_evaluations();
        {
            SearchModeScope literal(SearchMode::Reference);
            ref = run_within_range(angle, s);
        }
        const std::uint64_t e1 = ephemeris_evaluations();
        {
            SearchModeScope predicted(SearchMode::Fast);
            fast = run_within_range(angle, s);
        }
        const std::uint64_t e2 = ephemeris_evaluations();
        reference_cost += e1 - e0;
        fast_cost += e2 - e1;
        if (ref) ++found;
        if (!same_bits(ref, fast) && ++mismatches <= 10) {
            ADD_FAILURE() << label << (s.forward ? " forward" : " backward") << " start " << show(s.start) << " target "
                          << show(s.target) << " span " << s.span << ": reference " << show(ref) << ", fast "
                          << show(fast);
        }
    }
    EXPECT_EQ(mismatches, 0u) << label;
    std::printf("[ %-28s ] %6zu searches, %6zu found; ephemeris evaluations: reference %9llu, fast %7llu\n", label,
                searches.size(), found, static_cast<unsigned long long>(reference_cost),
                static_cast<unsigned long long>(fast_cost));
    return {reference_cost, fast_cost};
}

const char* angle_name(Angle angle) {
    switch (angle) {
        case Angle::Elongation: return "Elongation";
        case Angle::SiderealMoon: return "SiderealMoon";
        case Angle::YogaSum: return "YogaSum";
        case Angle::SiderealSun: return "SiderealSun";
    }
    return "?";
}

double mean_speed(Angle angle) {
    switch (angle) {
        case Angle::Elongation: return 12.19;
        case Angle::SiderealMoon: return 13.18;
        case Angle::YogaSum: return 14.16;
        case Angle::SiderealSun: return 0.99;
    }
    return 1.0;
}

constexpr double kJd1900 = 2415020.5;
constexpr double kJd2100 = 2488434.5;

struct Batch {
    bool forward;
    double span;
    int count;
};

// Random starts in [from, to); a third of the targets anywhere on the circle, the rest near where
// the angle will be (or was) within the span, some written outside [0, 360).
std::vector<Search> random_searches(Angle angle, const std::vector<Batch>& batches, double from, double to,
                                    std::mt19937_64& rng) {
    std::uniform_real_distribution<double> jd(from, to);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Search> out;
    for (const Batch& b : batches) {
        for (int i = 0; i < b.count; ++i) {
            Search s{b.forward, jd(rng), 0.0, b.span};
            if (unit(rng) < 1.0 / 3.0) {
                s.target = 360.0 * unit(rng);
            } else {
                const double reach = b.span * mean_speed(angle);
                const double ahead = (unit(rng) * 1.3 - 0.1) * reach;
                double here = 0.0;  // beyond the ephemeris's range the start has no angle
                try {
                    here = angle_at(angle, s.start);
                } catch (const InvalidValue&) {
                }
                s.target = here + (b.forward ? ahead : -ahead);
            }
            const double wrap = unit(rng);
            if (wrap < 0.05) s.target -= 360.0;
            if (wrap > 0.95) s.target += 360.0;
            out.push_back(s);
        }
    }
    return out;
}

// The spans the almanac uses for each angle, and short ones where most searches find nothing.
std::vector<Batch> batches_for(Angle angle, int scale) {
    std::vector<Batch> b;
    const bool long_span = angle == Angle::Elongation || angle == Angle::SiderealSun;
    const int two_day = long_span ? 35 * scale : 40 * scale;
    b.push_back({true, 2.0, two_day});
    b.push_back({false, 2.0, two_day});
    b.push_back({true, 0.5, 10 * scale});
    b.push_back({false, 0.5, 10 * scale});
    b.push_back({true, 0.01, 5 * scale});
    b.push_back({false, 0.01, 5 * scale});
    if (angle == Angle::Elongation) b.push_back({true, 35.0, 3 * scale});
    if (angle == Angle::SiderealSun) b.push_back({true, 45.0, 3 * scale});
    return b;
}

class FastSearch : public ::testing::TestWithParam<Angle> {
protected:
    // The targets below are built from angle values, which need the Lahiri mode set first.
    void SetUp() override { ensure_initialised(); }
};

TEST_P(FastSearch, RandomSearchesMatchTheLiteralSearch) {
    const Angle angle = GetParam();
    std::mt19937_64 rng(0x5eed + static_cast<int>(angle));
    const std::string name = angle_name(angle);
    const Cost cost = expect_identical(angle, random_searches(angle, batches_for(angle, 100), kJd1900, kJd2100, rng),
                                       (name + " 1900-2100").c_str());
    // Within the ephemeris's range the prediction must serve nearly every search: a fast path that
    // quietly fell back to the scan would still give the same days.
    EXPECT_LT(cost.fast * 10, cost.reference);
    // Far epochs: near 3000 BC and AD 3000, across the end of the ephemeris's range, and beyond it
    // (where every search raises InvalidValue).
    expect_identical(angle, random_searches(angle, batches_for(angle, 2), 630000.0, 640000.0, rng),
                     (name + " 3000 BC").c_str());
    expect_identical(angle, random_searches(angle, batches_for(angle, 2), 2800000.0, 2810000.0, rng),
                     (name + " AD 3000").c_str());
    expect_identical(angle, random_searches(angle, batches_for(angle, 1), 2817990.0, 2818010.0, rng),
                     (name + " edge of the ephemeris").c_str());
    expect_identical(angle, random_searches(angle, batches_for(angle, 1), 3500000.0, 3510000.0, rng),
                     (name + " AD 5000").c_str());
}

// The next point of the literal grid: one hour on by repeated addition, in the search direction.
double grid_step(double jd, bool forward) { return forward ? jd + kSearchStep : jd - kSearchStep; }

TEST_P(FastSearch, CrossingExactlyOnADecisionPoint) {
    // Targets equal to the angle's value at the start, at an hourly grid point or at a bisection
    // midpoint of the hour that holds it, so that the decision there compares equal values; and
    // one step of the circle's resolution either side of the start's value (norm360 adds 360, so
    // its results lie on a grid of 2^-43 degree), which puts the neighbouring crossing within a hair
    // of the start.
    const Angle angle = GetParam();
    std::mt19937_64 rng(0xdec1 + static_cast<int>(angle));
    std::uniform_real_distribution<double> jd(kJd1900, kJd2100);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const bool long_span = angle == Angle::Elongation || angle == Angle::SiderealSun;
    const double far_span = angle == Angle::Elongation ? 35.0 : 45.0;
    std::vector<Search> searches;
    for (int i = 0; i < 300; ++i) {
        const bool forward = i % 2 == 0;
        const double span = long_span && forward && i % 10 == 0 ? far_span : 2.0;
        const double start = jd(rng);
        const double f0 = angle_at(angle, start);
        searches.push_back({forward, start, f0, span});
        if (i % 3 == 0) {
            const double resolution = std::ldexp(1.0, -43);
            searches.push_back({forward, start, f0 + resolution, span});
            searches.push_back({forward, start, f0 - resolution, span});
        }
        // An hour of the grid within the span.
        const int hours = static_cast<int>(span * 24.0) - 1;
        const int j = 1 + static_cast<int>(unit(rng) * hours);
        double later = start;
        double c = start;
        for (int k = 0; k < j; ++k) {
            later = c;
            c = grid_step(c, forward);
        }
        searches.push_back({forward, start, angle_at(angle, c), span});
        // A midpoint reached by a random path of halvings of that hour.
        double a = forward ? later : c;
        double b = forward ? c : later;
        const int depth = 1 + static_cast<int>(unit(rng) * 14);
        double mid = (a + b) * 0.5;
        for (int k = 1; k < depth; ++k) {
            if (unit(rng) < 0.5) {
                b = mid;
            } else {
                a = mid;
            }
            mid = (a + b) * 0.5;
        }
        searches.push_back({forward, start, angle_at(angle, mid), span});
    }
    expect_identical(angle, searches, (std::string(angle_name(angle)) + " on decision points").c_str());
}

TEST_P(FastSearch, OddInputsGiveTheLiteralResult) {
    // Not-a-number inputs, a target that is not finite, spans that end before, at and just after the
    // first grid point, and a backward span of zero.
    const Angle angle = GetParam();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double start = 2460000.3;
    const double f0 = angle_at(angle, start);
    const double f1 = angle_at(angle, start + kSearchStep);
    const std::vector<Search> searches = {
        {true, nan, 10.0, 2.0},         {false, nan, 10.0, 2.0},
        {true, start, nan, 2.0},        {false, start, nan, 2.0},
        {true, start, 10.0, nan},       {false, start, 10.0, nan},
        {true, start, inf, 2.0},        {false, start, -inf, 2.0},
        {true, start, f0, -1.0},        {false, start, f0, 0.0},
        {true, start, f1, kSearchStep}, {true, start, f1, std::nextafter(kSearchStep, 0.0)},
        {true, start, f0, 1e-9},        {false, start, angle_at(angle, start - kSearchStep), kSearchStep},
    };
    expect_identical(angle, searches, (std::string(angle_name(angle)) + " odd inputs").c_str());
}

INSTANTIATE_TEST_SUITE_P(Angles, FastSearch,
                         ::testing::Values(Angle::Elongation, Angle::SiderealMoon, Angle::YogaSum, Angle::SiderealSun),
                         [](const ::testing::TestParamInfo<Angle>& p) { return std::string(angle_name(p.param)); });

}  // namespace
}  // namespace almarind
