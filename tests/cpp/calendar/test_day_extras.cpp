// The day extras: the fast search gives them bit for bit as the literal search does, and the
// date checks and the weekday rule hold at their edges.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <stdexcept>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "calendar/day_periods.hpp"
#include "calendar/moon.hpp"
#include "calendar/samvat.hpp"
#include "calendar/solar_calendar.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "civil/validate.hpp"
#include "helpers.hpp"
#include "support/errors.hpp"

namespace almarind {
namespace {

using test::Site;

constexpr Site kPlaces[] = {{"New Delhi", 28.6139, 77.2090, 216.0, 19800},
                            {"Sydney", -33.8688, 151.2093, 0.0, 36000},
                            {"San Francisco", 37.7749, -122.4194, 0.0, -28800},
                            {"Tromso", 69.6492, 18.9553, 0.0, 3600}};

using test::same;

// Every instant the extras derive from a search, for one date and place.
std::vector<double> instants(const CivilDate& d, const Site& p) {
    std::vector<double> out;
    const MoonDay m = compute_moon_day(CivilDate{d.year, d.month, d.day}, p.observer(), Rising::Visible);
    out.insert(out.end(), {m.moonrise_jd, m.moonset_jd, m.rasi_end_jd, static_cast<double>(m.rasi)});
    const SunSign s = compute_sun_sign(CivilDate{d.year, d.month, d.day}, p.observer());
    out.insert(out.end(), {s.rasi_end_jd, static_cast<double>(s.rasi)});
    out.push_back(compute_samvat(CivilDate{d.year, d.month, d.day}, p.observer()).new_year_jd);
    for (SolarCalendar c :
         {SolarCalendar::Tamil, SolarCalendar::Malayalam, SolarCalendar::Bengali, SolarCalendar::Odia}) {
        const SolarDate sd = compute_solar_date(CivilDate{d.year, d.month, d.day}, p.observer(), c);
        out.insert(out.end(), {sd.sankranti_jd, static_cast<double>(sd.day)});
    }
    const DayPeriods dp = compute_day_periods(CivilDate{d.year, d.month, d.day}, p.observer());
    for (const auto& w : dp.varjyam) out.insert(out.end(), {w.start_jd, w.end_jd});
    for (const auto& w : dp.amrit_kalam) out.insert(out.end(), {w.start_jd, w.end_jd});
    return out;
}

TEST(DayExtras, FastSearchMatchesTheLiteralSearchBitForBit) {
    ensure_initialised();
    for (const Site& p : kPlaces) {
        for (std::uint32_t month = 1; month <= 12; month += 1) {
            const CivilDate d{2025, month, 7 + month};
            const std::vector<double> fast = instants(d, p);
            std::vector<double> literal;
            {
                SearchModeScope scope(SearchMode::Reference);
                literal = instants(d, p);
            }
            ASSERT_EQ(fast.size(), literal.size());
            for (std::size_t i = 0; i < fast.size(); ++i) {
                EXPECT_TRUE(same(fast[i], literal[i])) << p.lat << " month " << month << " item " << i;
            }
        }
    }
}

TEST(DayExtras, DateChecks) {
    EXPECT_NO_THROW(check_date({2024, 2, 29}));
    EXPECT_THROW(check_date({2100, 2, 29}), InvalidValue);
    EXPECT_NO_THROW(check_date({2000, 2, 29}));
    EXPECT_THROW(check_date({2025, 0, 1}), InvalidValue);
    EXPECT_THROW(check_civil_time(CivilTime::fixed(-64801)), InvalidValue);
    EXPECT_NO_THROW(check_civil_time(CivilTime::fixed(64800)));
}

}  // namespace
}  // namespace almarind
