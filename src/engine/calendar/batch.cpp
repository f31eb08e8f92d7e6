#include "calendar/batch.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "civil/validate.hpp"
#include "civil/weekday.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

bool is_leap(std::int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::uint32_t month_length(std::int32_t year, std::uint32_t month) {
    switch (month) {
        case 4:
        case 6:
        case 9:
        case 11: return 30;
        case 2: return is_leap(year) ? 29 : 28;
        default: return 31;
    }
}

}  // namespace

std::vector<BatchDayResult> compute_range(const CivilDate& start, const CivilDate& end, const Observer& observer) {
    // The weekday rule has no offset for any other month; the walk never leaves 1..12 after it.
    if (start.month < 1 || start.month > 12) {
        throw InvalidValue("start_month must be between 1 and 12, got " + std::to_string(start.month));
    }
    check_day_count(start, end);
    ensure_initialised();
    CallScope scope;

    const double first = observer.time.local_midnight(start);
    const double last = observer.time.local_midnight(end);
    const double span = std::round(last - first);
    std::vector<BatchDayResult> out;
    if (span >= 0.0) out.reserve(static_cast<std::size_t>(span) + 1);
    const double limit = last + 0.5;

    // The dates first, then every day's sunrise and the positions there, so that each day's
    // searches find interpolation nodes on both sides of their crossings.
    std::int32_t y = start.year;
    std::uint32_t m = start.month;
    std::uint32_t d = start.day;
    for (;;) {
        if (observer.time.local_midnight(CivilDate{y, m, d}) > limit) break;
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
        if (current_call_memo() == nullptr) break;  // nothing is kept: the nodes would be lost
        const SunData sun = compute_sun_data(CivilDate{r.year, r.month, r.day}, observer);
        note_anchor(limb_moment(sun, observer.time.local_midnight(CivilDate{r.year, r.month, r.day})));
    }
    // The same road as a single day: the day's SunData and the limbs at its sunrise.
    for (BatchDayResult& r : out) {
        r.limbs = compute_almarind(CivilDate{r.year, r.month, r.day}, observer,
                                   weekday_of_date(CivilDate{r.year, r.month, r.day}));
    }
    return out;
}

}  // namespace almarind
