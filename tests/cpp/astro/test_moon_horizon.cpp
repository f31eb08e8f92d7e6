// Moonrise and moonset lie on the roots of the library's topocentric altitude of the Moon (lifted by
// the refraction and semidiameter for the visible ones), and agree with the library's own rise
// search (swe_rise_trans: the upper limb with refraction in the standard atmosphere, or the centre
// of the disc without refraction) within that search's tolerance, at low, middle and polar
// latitudes, for a whole year.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <swephexp.h>

#include "astro/ephemeris.hpp"
#include "astro/moon_horizon.hpp"
#include "civil/julian.hpp"
#include "helpers.hpp"

namespace almarind {
namespace {

using test::Site;

constexpr Site kPlaces[] = {
    {"New Delhi", 28.6139, 77.2090, 216.0, 19800}, {"Singapore", 1.3521, 103.8198, 15.0, 28800},
    {"Sydney", -33.8688, 151.2093, 0.0, 36000},    {"San Francisco", 37.7749, -122.4194, 0.0, -28800},
    {"Reykjavik", 64.1466, -21.9426, 0.0, 0},      {"Tromso", 69.6492, 18.9553, 0.0, 3600}};

// The library's rise search from `start`: its first event, 0.0 where none comes before `end`.
double library_event(double start, double end, const Place& p, bool rising, Rising convention) {
    double geopos[3] = {p.longitude, p.latitude, p.altitude};
    double tret[10] = {0.0};
    char serr[256];
    std::memset(serr, 0, sizeof serr);
    const bool visible = convention == Rising::Visible;
    const std::int32_t rsmi =
        (rising ? SE_CALC_RISE : SE_CALC_SET) | (visible ? 0 : SE_BIT_DISC_CENTER | SE_BIT_NO_REFRACTION);
    const double pressure = visible ? kStandardPressureHpa : 0.0;
    const double temperature = visible ? kStandardTemperatureC : 0.0;
    if (swe_rise_trans(start, SE_MOON, nullptr, SEFLG_MOSEPH, rsmi, geopos, pressure, temperature, tret, serr) != 0) {
        return 0.0;
    }
    return tret[0] < end ? tret[0] : 0.0;
}

// The lift that puts the upper limb at an apparent altitude of 0 (refraction and semidiameter), from
// the library's refraction and its topocentric distance.
double visible_lift(double jd, const Place& p) {
    double out[6] = {0.0};
    char serr[256];
    swe_set_topo(p.longitude, p.latitude, p.altitude);
    swe_calc_ut(jd, SE_MOON, SEFLG_MOSEPH | SEFLG_EQUATORIAL | SEFLG_TOPOCTR, out, serr);
    double dret[20] = {0.0};
    const double refraction =
        -swe_refrac_extended(0.0, 0.0, kStandardPressureHpa, kStandardTemperatureC, 0.0065, SE_APP_TO_TRUE, dret);
    return refraction + std::asin(1737500.0 / 1.49597870700e+11 / out[2]) * 180.0 / 3.14159265358979323846;
}

class MoonHorizonConvention : public ::testing::TestWithParam<Rising> {};

TEST_P(MoonHorizonConvention, AgreesWithTheLibrarysRiseSearchForAYear) {
    ensure_initialised();
    const Rising convention = GetParam();
    for (const Site& s : kPlaces) {
        const Place p{s.lat, s.lng, s.alt};
        double worst = 0.0;
        int events = 0, grazes = 0;
        for (int d = 0; d < 365; ++d) {
            const double start = julday(2025, 1, 1, 0.0) + d - s.offset / 86400.0;
            const MoonHorizonEvents got = moon_horizon_events(start, start + 1.0, p, convention);
            for (const auto& [ours, rising] : {std::pair{got.rise_jd, true}, std::pair{got.set_jd, false}}) {
                const double want = library_event(start, start + 1.0, p, rising, convention);
                const double lift = convention == Rising::Visible ? visible_lift(ours, p) : 0.0;
                if (ours != 0.0 && want == 0.0) {
                    // A graze the library's search passes over (it reports no event where the
                    // upper limb barely reaches the horizon): ours is then a root with the Moon
                    // within a tenth of a degree of the horizon for the half hour around it.
                    for (int k = -3; k <= 3; ++k) {
                        const double t = ours + k * 5.0 / 1440.0;
                        EXPECT_LT(std::fabs(moon_topocentric_altitude(t, p) + visible_lift(t, p)), 0.1)
                            << s.name << " day " << d;
                    }
                    ++grazes;
                    continue;
                }
                ASSERT_EQ(ours == 0.0, want == 0.0) << s.name << " day " << d << (rising ? " rise" : " set");
                if (want == 0.0) continue;
                ++events;
                worst = std::max(worst, std::fabs(ours - want) * 86400.0);
                // On the root of the library's altitude: a thousandth of an arc second is under
                // a millisecond of the Moon's motion across the horizon at these latitudes.
                // (The visible events' semidiameter comes from the model's distance, which leaves
                // up to a few thousandths of an arc second: still under a millisecond.)
                const double bound = convention == Rising::Visible ? 5e-3 : 1e-3;
                EXPECT_LT(std::fabs(moon_topocentric_altitude(ours, p) + lift) * 3600.0, bound)
                    << s.name << " day " << d;
            }
        }
        // The library's search stops within about 0.05 s of its root (0.01 s beyond 60 degrees).
        EXPECT_LT(worst, 0.1) << s.name;
        EXPECT_GT(events, 300) << s.name;  // 705 at low latitudes; fewer in the polar summer and winter
        EXPECT_LE(grazes, 2) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Risings, MoonHorizonConvention, ::testing::Values(Rising::Visible, Rising::Centre),
                         [](const auto& p) { return p.param == Rising::Visible ? "Visible" : "Centre"; });

TEST(MoonHorizon, AShortUpperPassageAtSixtyDegreesHasItsOwnRiseAndSet) {
    // 60 N 15 E, the day from 23:00 UT on 2024-08-15: the Moon is up for about two and a half
    // hours, from about 20:10 to 22:47 UT. (The library's fast search, which it uses up to 60
    // degrees, answers the set with the rise's instant here.)
    ensure_initialised();
    const Place p{60.0, 15.0, 0.0};
    const double start = julday(2024, 8, 15, 23.0);
    const MoonHorizonEvents e = moon_horizon_events(start, start + 1.0, p, Rising::Centre);
    EXPECT_NEAR((e.rise_jd - start) * 24.0, 20.17, 0.05);
    EXPECT_NEAR((e.set_jd - start) * 24.0, 22.78, 0.05);
    for (double t : {e.rise_jd, e.set_jd}) {
        EXPECT_LT(std::fabs(moon_topocentric_altitude(t, p)) * 3600.0, 1e-3);
        // Up between the two, down an hour before and after.
        EXPECT_GT(moon_topocentric_altitude((e.rise_jd + e.set_jd) / 2.0, p), 0.0);
    }
    EXPECT_LT(moon_topocentric_altitude(e.rise_jd - 1.0 / 24.0, p), 0.0);
    EXPECT_LT(moon_topocentric_altitude(e.set_jd + 1.0 / 24.0, p), 0.0);
}

TEST(MoonHorizon, TheWindowDecidesWhichEventsCount) {
    ensure_initialised();
    const Place p{28.6139, 77.2090, 216.0};
    const double start = julday(2025, 3, 1, 0.0) - 19800 / 86400.0;
    const MoonHorizonEvents day = moon_horizon_events(start, start + 1.0, p, Rising::Centre);
    ASSERT_GT(day.rise_jd, 0.0);
    // A window ending just before the rise has none; one starting just after finds the next.
    EXPECT_EQ(moon_horizon_events(start, day.rise_jd, p, Rising::Centre).rise_jd, 0.0);
    const double next = moon_horizon_events(day.rise_jd + 1e-6, day.rise_jd + 1.5, p, Rising::Centre).rise_jd;
    EXPECT_GT(next - day.rise_jd, 1.0);  // the Moon rises about 50 minutes later each day
    EXPECT_LT(next - day.rise_jd, 1.1);
    // A wider window finds the same event.
    EXPECT_NEAR(moon_horizon_events(start - 0.1, start + 1.2, p, Rising::Centre).rise_jd, day.rise_jd, 1e-9);
}

}  // namespace
}  // namespace almarind
