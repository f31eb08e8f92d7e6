// Beyond 65 degrees of latitude the almanac's sunrise and sunset, and the visible ones, come from
// the altitude of the Sun without the library's slow search wherever the outcome is sure: there
// they agree with that search (swe_rise_trans with SE_BIT_HINDU_RISING, or with no flags in the
// standard atmosphere) within its own tolerance, an event wherever it finds one and
// none wherever it finds none, through the midnight sun and the polar night, north and south, from
// midnights, noons and starts in between. The library is asked only in the few unsure cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <swephexp.h>

#include "astro/ephemeris.hpp"
#include "astro/rising.hpp"
#include "astro/sun.hpp"
#include "astro/sun_horizon.hpp"
#include "civil/julian.hpp"
#include "support/memo.hpp"

namespace almarind {
namespace {

// The library's own search from `start`: its first event, 0.0 where it finds none.
double library_event(double start, const Place& p, bool rise, Rising rising = Rising::Centre) {
    double geopos[3] = {p.longitude, p.latitude, p.altitude};
    double tret[10] = {0.0};
    char serr[256];
    std::memset(serr, 0, sizeof serr);
    const bool visible = rising == Rising::Visible;
    const std::int32_t rsmi = (rise ? SE_CALC_RISE : SE_CALC_SET) | (visible ? 0 : SE_BIT_HINDU_RISING);
    const double pressure = visible ? kStandardPressureHpa : 0.0;
    const double temperature = visible ? kStandardTemperatureC : 0.0;
    if (swe_rise_trans(start, SE_SUN, nullptr, SEFLG_MOSEPH, rsmi, geopos, pressure, temperature, tret, serr) < 0) {
        return 0.0;
    }
    return tret[0];
}

struct Case {
    const char* name;
    double lat;
    double lng;
    double alt;
};

constexpr Case kPlaces[] = {
    {"Arctic edge", 65.2, -18.1, 0.0}, {"Arctic Circle", 66.56, 25.8, 120.0}, {"Murmansk", 68.97, 33.08, 50.0},
    {"Tromso", 69.65, 18.96, 0.0},     {"Utqiagvik", 71.29, -156.79, 0.0},    {"Longyearbyen", 78.2232, 15.6267, 0.0},
    {"Alert", 82.5, -62.3, 0.0},       {"McMurdo", -77.85, 166.67, 0.0},      {"Antarctic Circle", -66.6, 140.0, 0.0}};

class SunHorizonConvention : public ::testing::TestWithParam<Rising> {};

TEST_P(SunHorizonConvention, AgreesWithTheLibrarysSearchThroughThePolarYear) {
    ensure_initialised();
    const Rising rising = GetParam();
    for (const Case& c : kPlaces) {
        const Place p{c.lat, c.lng, c.alt};
        double worst = 0.0;
        int events = 0, none = 0, unsure = 0;
        for (int d = 0; d < 366; ++d) {
            for (const double part : {0.0, 0.5, 0.2371}) {
                const double start = julday(2026, 1, 1, 0.0) + d + part - c.lng / 360.0;
                for (const bool rise : {true, false}) {
                    CallScope scope;
                    const std::optional<double> ours = sun_horizon_event(start, p, rise, rising);
                    if (!ours) {
                        ++unsure;
                        continue;
                    }
                    const double theirs = library_event(start, p, rise, rising);
                    ASSERT_EQ(*ours == 0.0, theirs == 0.0)
                        << c.name << " from " << start << (rise ? " rise " : " set ") << *ours << " vs " << theirs;
                    if (*ours == 0.0) {
                        ++none;
                        continue;
                    }
                    ++events;
                    worst = std::max(worst, std::fabs(*ours - theirs) * 86400.0);
                }
            }
        }
        std::printf("%-16s %5d events (largest difference %.3f s), %5d none, %4d left to the library\n", c.name, events,
                    worst, none, unsure);
        EXPECT_LT(worst, 0.25) << c.name;
        EXPECT_LT(unsure, (events + none) / 5) << c.name;  // the library is asked in the grazes only
    }
}

INSTANTIATE_TEST_SUITE_P(Risings, SunHorizonConvention, ::testing::Values(Rising::Visible, Rising::Centre),
                         [](const ::testing::TestParamInfo<Rising>& p) {
                             return p.param == Rising::Visible ? std::string("Visible") : std::string("Centre");
                         });

// Up to 60 degrees the quick events (a short solar theory, then Newton's steps on the library's
// altitude) agree with the library's search within a few milliseconds for the almanac's rising
// and within a quarter of a second for the visible one (whose refraction the library takes at
// the apparent altitude), in 1900, 2025 and 2100, from midnights, noons and starts in between;
// the library is asked only where the first event after the start is unsure (within a minute of
// it or beyond 23 hours), and through a scope the almanac's sunrise and sunset are the quick ones.
TEST_P(SunHorizonConvention, QuickEventsAgreeWithTheLibrarysSearchUpToSixtyDegrees) {
    ensure_initialised();
    const Rising rising = GetParam();
    const Case places[] = {
        {"New Delhi", 28.6139, 77.2090, 216.0}, {"Sydney", -33.87, 151.21, 0.0},    {"Oslo", 59.91, 10.75, 0.0},
        {"Ushuaia", -54.8, -68.3, 0.0},         {"Kiritimati", 1.87, -157.43, 0.0}, {"Edge", 60.0, -150.0, 1500.0}};
    for (const Case& c : places) {
        const Place p{c.lat, c.lng, c.alt};
        double worst = 0.0;
        int events = 0, unsure = 0;
        for (const std::int32_t year : {1900, 2025, 2100}) {
            for (int d = 0; d < 366; d += 2) {
                for (const double part : {0.0, 0.5, 0.2371}) {
                    const double start = julday(year, 1, 1, 0.0) + d + part - c.lng / 360.0;
                    for (const bool rise : {true, false}) {
                        const std::optional<double> ours = quick_sun_horizon_event(start, p, rise, rising);
                        if (!ours) {
                            ++unsure;
                            continue;
                        }
                        ++events;
                        worst = std::max(worst, std::fabs(*ours - library_event(start, p, rise, rising)) * 86400.0);
                        if (rising == Rising::Centre && part != 0.2371) {
                            CallScope scope;
                            QuickRiseSearch quick;
                            EXPECT_EQ(rise ? sunrise_after(start, p) : sunset_after(start, p), *ours);
                        }
                    }
                }
            }
        }
        std::printf("%-12s %5d quick events (largest difference %.4f s), %4d left to the library\n", c.name, events,
                    worst, unsure);
        EXPECT_LT(worst, rising == Rising::Centre ? 0.01 : 0.25) << c.name;
        EXPECT_LT(unsure, events / 8) << c.name;
    }
    // Beyond 60 degrees the quick events are the library's to give.
    EXPECT_FALSE(quick_sun_horizon_event(julday(2025, 3, 1, 0.0), Place{60.5, 10.0, 0.0}, true, rising));
}

TEST(SunHorizon, TheAlmanacsSunriseBelowTheLimitIsTheLibrarysOwn) {
    // Up to 65 degrees the library's fast search answers, bit for bit as ever, scope or not.
    ensure_initialised();
    const Place p{64.9, -18.1, 0.0};
    HighLatitudeRiseSearch high;
    for (int d = 0; d < 365; d += 7) {
        const double start = julday(2026, 1, 1, 0.0) + d;
        CallScope scope;
        EXPECT_EQ(sunrise_after(start, p), library_event(start, p, true));
        EXPECT_EQ(sunset_after(start, p), library_event(start, p, false));
    }
}

TEST(SunHorizon, BeyondTheLimitTheSearchIsTheLibrarysUnlessAScopeAsksOtherwise) {
    // The specified functions hold no scope: their sunrise is the library's, bit for bit, at
    // Tromso too; within a scope (even opened inside the same call, whose memo keeps both apart)
    // it is the altitude search's, within its tolerance; the scope's end restores the library's.
    ensure_initialised();
    const Place p{69.65, 18.96, 0.0};
    for (int d = 0; d < 365; d += 11) {
        const double start = julday(2026, 1, 1, 0.0) + d;
        CallScope scope;
        const double library = library_event(start, p, true);
        EXPECT_EQ(sunrise_after(start, p), library) << d;
        {
            HighLatitudeRiseSearch high;
            {
                HighLatitudeRiseSearch nested;
            }
            const double own = sunrise_after(start, p);
            EXPECT_EQ(own == 0.0, library == 0.0) << d;
            EXPECT_NEAR(own, library, 0.01 / 86400.0) << d;
        }
        EXPECT_EQ(sunset_after(start, p), library_event(start, p, false)) << d;
        EXPECT_EQ(sunrise_after(start, p), library) << d;
    }
}

}  // namespace
}  // namespace almarind
