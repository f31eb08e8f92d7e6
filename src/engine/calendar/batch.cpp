#include "calendar/batch.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "support/memo.hpp"
#include "astro/ephemeris.hpp"
#include "astro/sun.hpp"
#include "support/types.hpp"

namespace almarind {

namespace {

// Month offsets of the Gregorian weekday rule, by month - 1.
constexpr std::array<std::int64_t, 12> kMonthOffset = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};

// Division rounding towards minus infinity, so that the weekday rule holds before year 1 too.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Weekday of a proleptic Gregorian date, 0 = Sunday; month 1..12. From year 1 on every quotient
// is non-negative and this is the familiar rule with truncating division; before year 1 the
// quotients and the remainder are floored, so the weekdays still advance by one each day.
std::uint32_t weekday_of(std::int32_t year, std::uint32_t month, std::uint32_t day) {
    const std::int64_t y = month < 3 ? std::int64_t{year} - 1 : std::int64_t{year};
    const std::int64_t s = y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400) +
                           kMonthOffset[month - 1] + std::int64_t{day};
    return static_cast<std::uint32_t>(((s % 7) + 7) % 7);
}

bool is_leap(std::int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::uint32_t month_length(std::int32_t year, std::uint32_t month) {
    switch (month) {
        case 4: case 6: case 9: case 11: return 30;
        case 2: return is_leap(year) ? 29 : 28;
        default: return 31;
    }
}

}  // namespace

std::vector<BatchDayResult> compute_range(std::int32_t start_year, std::uint32_t start_month,
                                          std::uint32_t start_day, std::int32_t end_year,
                                          std::uint32_t end_month, std::uint32_t end_day,
                                          std::int32_t utc_offset_seconds, double lat, double lng,
                                          double alt) {
    // The weekday rule has no offset for any other month; the walk never leaves 1..12 after it.
    if (start_month < 1 || start_month > 12) {
        throw InvalidValue("start_month must be between 1 and 12, got " + std::to_string(start_month));
    }
    ensure_initialised();
    CallScope scope;

    const double first = local_midnight_jd(start_year, start_month, start_day, utc_offset_seconds);
    const double last = local_midnight_jd(end_year, end_month, end_day, utc_offset_seconds);
    const double span = std::round(last - first);
    std::vector<BatchDayResult> out;
    if (span >= 0.0) out.reserve(static_cast<std::size_t>(span) + 1);
    const double limit = last + 0.5;

    // The dates first, then every day's sunrise and the positions there, so that each day's
    // searches find interpolation nodes on both sides of their crossings.
    std::int32_t y = start_year;
    std::uint32_t m = start_month;
    std::uint32_t d = start_day;
    for (;;) {
        if (local_midnight_jd(y, m, d, utc_offset_seconds) > limit) break;
        BatchDayResult r;
        r.year = y;
        r.month = m;
        r.day = d;
        out.push_back(std::move(r));

        // A start day beyond its month is taken as given for that one day; the walk then goes on
        // at day 1 of the next month.
        if (d < month_length(y, m)) {
            ++d;
            continue;
        }
        d = 1;
        if (m < 12) {
            ++m;
            continue;
        }
        if (y == std::numeric_limits<std::int32_t>::max()) break;  // no later year to name
        m = 1;
        ++y;
    }
    for (const BatchDayResult& r : out) {
        if (current_call_cache() == nullptr) break;  // nothing is kept: the nodes would be lost
        const SunData sun = compute_sun_data(r.year, r.month, r.day, utc_offset_seconds, lat, lng, alt);
        note_anchor(limb_moment(sun, local_midnight_jd(r.year, r.month, r.day, utc_offset_seconds)));
    }
    // The same road as a single day: the day's SunData and the limbs at its sunrise.
    for (BatchDayResult& r : out) {
        r.limbs = compute_almarind(r.year, r.month, r.day, utc_offset_seconds, lat, lng, alt,
                                   weekday_of(r.year, r.month, r.day));
    }
    return out;
}

}  // namespace almarind
