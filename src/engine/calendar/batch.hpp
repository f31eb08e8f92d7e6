// The five limbs for every civil day of a date range at one place.
#pragma once

#include <cstdint>
#include <vector>

#include "calendar/limbs.hpp"
#include "civil/observer.hpp"

namespace almarind {

struct BatchDayResult {
    FiveLimbs limbs;  // with the day's real SunData
    std::int32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
};

// Every civil day from the start date to the end date inclusive, in date order; the weekday is
// derived from the date. An end before the start gives an empty list. A start month outside 1..12
// throws InvalidValue naming start_month and its value. Starts the session.
std::vector<BatchDayResult> compute_range(const CivilDate& start, const CivilDate& end, const Observer& observer);

}  // namespace almarind
