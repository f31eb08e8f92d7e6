// The crossing search on synthetic angle functions: wrap, folding of targets, bracketing,
// decreasing angles, short spans and jumps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "astro/search.hpp"
#include "helpers.hpp"

namespace almarind {
namespace {

constexpr double kStart = 2460000.5;
using test::kHour;
constexpr double kSecond = 1.0 / 86400.0;

// An angle moving uniformly at `deg_per_day`, equal to `at_start` at kStart (not normalised).
std::function<double(double)> uniform(double at_start, double deg_per_day) {
    return [=](double jd) { return at_start + deg_per_day * (jd - kStart); };
}

TEST(CrossingSearch, FindsTheCrossingThroughTheWrap) {
    // 359.9 at the start, half a degree per hour: 0 is reached after 0.2 hour.
    const auto f = uniform(359.9, 12.0);
    const std::optional<double> jd = find_crossing_forward(f, kStart, 0.0, 2.0);
    ASSERT_TRUE(jd.has_value());
    EXPECT_NEAR(*jd, kStart + 0.2 * kHour, kSecond);
    // And from after the wrap, backwards.
    const std::optional<double> back = find_crossing_backward(f, kStart + 3 * kHour, 0.0, 2.0);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(*back, kStart + 0.2 * kHour, kSecond);
}

TEST(CrossingSearch, TargetsAreFoldedIntoTheCircle) {
    const auto f = uniform(340.0, 13.0);
    const auto at_zero = find_crossing_forward(f, kStart, 0.0, 2.0);
    ASSERT_TRUE(at_zero.has_value());
    EXPECT_NEAR(*at_zero, kStart + 20.0 / 13.0, kSecond);
    EXPECT_EQ(find_crossing_forward(f, kStart, 360.0, 2.0), at_zero);
    EXPECT_EQ(find_crossing_forward(f, kStart, -0.0, 2.0), at_zero);
    EXPECT_EQ(find_crossing_forward(f, kStart, 720.0, 2.0), at_zero);

    const auto at_348 = find_crossing_forward(f, kStart, 348.0, 2.0);
    ASSERT_TRUE(at_348.has_value());
    EXPECT_NEAR(*at_348, kStart + 8.0 / 13.0, kSecond);
    EXPECT_EQ(find_crossing_forward(f, kStart, -12.0, 2.0), at_348);
    EXPECT_EQ(find_crossing_backward(f, kStart + 1.9, -12.0, 2.0), find_crossing_backward(f, kStart + 1.9, 348.0, 2.0));
}

TEST(CrossingSearch, ExactHitAtTheStartIsFoundInBothDirections) {
    const auto f = uniform(120.0, 12.0);
    const auto fwd = find_crossing_forward(f, kStart, 120.0, 2.0);
    const auto back = find_crossing_backward(f, kStart, 120.0, 2.0);
    ASSERT_TRUE(fwd.has_value());
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(*fwd, kStart, kSecond);
    EXPECT_NEAR(*back, kStart, kSecond);
    EXPECT_GE(*fwd, kStart);
    EXPECT_LE(*back, kStart);
}

TEST(CrossingSearch, ForwardAndBackwardBracketTheCurrentInterval) {
    // A tithi-like angle: 12.2 degrees a day; the neighbouring multiples of 12 around the start.
    struct Case {
        double at_start;
        double below, above;  // the targets just before and just after
    };
    const Case cases[] = {{5.0, 0.0, 12.0}, {100.0, 96.0, 108.0}, {355.0, 348.0, 0.0}, {0.5, 0.0, 12.0}};
    constexpr double rate = 12.2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at_start);
        const auto f = uniform(c.at_start, rate);
        const double behind = std::fmod(c.at_start - c.below + 360.0, 360.0);
        const double ahead = std::fmod(c.above - c.at_start + 360.0, 360.0);
        const auto back = find_crossing_backward(f, kStart, c.below, 2.0);
        const auto fwd = find_crossing_forward(f, kStart, c.above, 2.0);
        ASSERT_TRUE(back.has_value());
        ASSERT_TRUE(fwd.has_value());
        EXPECT_NEAR(*back, kStart - behind / rate, kSecond);
        EXPECT_NEAR(*fwd, kStart + ahead / rate, kSecond);
        EXPECT_LT(*back, kStart);
        EXPECT_GT(*fwd, kStart);
    }
}

TEST(CrossingSearch, DecreasingAngleIsNeverACrossing) {
    // A retrograde motion that passes 100 degrees within the span.
    const auto f = uniform(101.0, -1.0);
    EXPECT_EQ(find_crossing_forward(f, kStart, 100.0, 2.0), std::nullopt);
    EXPECT_EQ(find_crossing_backward(f, kStart + 2.0, 100.0, 2.0), std::nullopt);
}

TEST(CrossingSearch, SpanShorterThanAnHourFindsNothing) {
    // The crossing lies ten minutes ahead, but the first hourly step is beyond the span.
    const auto f = uniform(10.0, 12.0);  // half a degree an hour
    const double target = 10.0 + 0.5 / 6.0;
    EXPECT_EQ(find_crossing_forward(f, kStart, target, 0.5 * kHour), std::nullopt);
    EXPECT_EQ(find_crossing_backward(f, kStart, 10.0 - 0.5 / 6.0, 0.5 * kHour), std::nullopt);
    // A step landing exactly on the end of the span is still tested.
    const auto exact = find_crossing_forward(f, kStart, target, kHour);
    ASSERT_TRUE(exact.has_value());
    EXPECT_NEAR(*exact, kStart + kHour / 6.0, kSecond);
    // Nothing within two days of an angle that never reaches the target.
    EXPECT_EQ(find_crossing_forward(uniform(10.0, 1.0), kStart, 20.0, 2.0), std::nullopt);
}

TEST(CrossingSearch, JumpOfHalfACircleWithinAnHourIsNotTaken) {
    const double jump_at = kStart + 5.5 * kHour;
    const auto step = [jump_at](double rise) {
        return std::function<double(double)>([=](double jd) { return jd < jump_at ? 10.0 : 10.0 + rise; });
    };
    EXPECT_EQ(find_crossing_forward(step(180.0), kStart, 100.0, 2.0), std::nullopt);
    EXPECT_EQ(find_crossing_forward(step(190.0), kStart, 100.0, 2.0), std::nullopt);
    EXPECT_EQ(find_crossing_backward(step(180.0), kStart + 1.0, 100.0, 2.0), std::nullopt);
    // Just under half a circle is a crossing, pinned to the jump.
    const auto taken = find_crossing_forward(step(179.0), kStart, 100.0, 2.0);
    ASSERT_TRUE(taken.has_value());
    EXPECT_NEAR(*taken, jump_at, kSecond);
}

TEST(CrossingSearch, EveryEndIsEvaluatedAnew) {
    // Crossing in the fifth hour: two evaluations per hour scanned, then twelve halvings of two.
    int calls = 0;
    const std::function<double(double)> f = [&calls](double jd) {
        ++calls;
        return 12.0 * (jd - kStart);
    };
    const auto jd = find_crossing_forward(f, kStart, 2.25, 2.0);  // 4.5 hours ahead
    ASSERT_TRUE(jd.has_value());
    EXPECT_NEAR(*jd, kStart + 4.5 * kHour, kSecond);
    EXPECT_EQ(calls, 2 * 5 + 2 * 12);

    calls = 0;
    EXPECT_EQ(find_crossing_forward(f, kStart, 200.0, 2.01), std::nullopt);
    EXPECT_EQ(calls, 2 * 48);
}

TEST(CrossingSearch, NotANumberFindsNothing) {
    const auto f = uniform(10.0, 12.0);
    EXPECT_EQ(find_crossing_forward(f, NAN, 11.0, 2.0), std::nullopt);
    EXPECT_EQ(find_crossing_backward(f, kStart, 9.0, NAN), std::nullopt);
}

TEST(CrossingSearch, StartWhereTheHourNoLongerMovesTheTimeFindsNothing) {
    // Infinite or huge starts: stepping by an hour leaves the time where it was; the scan ends.
    const auto f = uniform(10.0, 12.0);
    for (const double start : {double(INFINITY), -double(INFINITY), 1e300, -1e300}) {
        EXPECT_EQ(find_crossing_forward(f, start, 11.0, 2.0), std::nullopt) << start;
        EXPECT_EQ(find_crossing_backward(f, start, 11.0, 2.0), std::nullopt) << start;
        EXPECT_EQ(find_crossing_forward(Angle::Elongation, start, 11.0, 2.0), std::nullopt) << start;
        EXPECT_EQ(find_crossing_backward(Angle::SiderealSun, start, 11.0, 45.0), std::nullopt) << start;
    }
}

}  // namespace
}  // namespace almarind
