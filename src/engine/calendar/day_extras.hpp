// Every day extra for each civil day of a date range, in one engine call: the sunrises, sankrantis
// and crossings shared by neighbouring days are computed once.
#pragma once

#include <cstdint>
#include <vector>

#include "astro/sun.hpp"
#include "calendar/day_periods.hpp"
#include "calendar/day_spans.hpp"
#include "calendar/moon.hpp"
#include "calendar/samvat.hpp"
#include "calendar/solar_calendar.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "support/errors.hpp"

namespace almarind {

struct DayExtras {
    CivilDate date;
    SunData visible_sun;  // the visible sunrise and sunset (upper limb, refraction)
    MoonDay moon;
    SunSign sun;
    SamvatYear samvat;
    SolarDate tamil, malayalam, bengali;
    SolarDate odia;
    DayPeriods periods;
};

// From the start date to the end date inclusive, in date order; empty when the end comes before
// the start. Each day's records equal those of the single-day functions. Validates both dates
// and the place (InvalidValue naming the argument: start_*, end_* for the dates). Starts the session.
std::vector<DayExtras> compute_day_extras(const CivilDate& start, const CivilDate& end, const Observer& observer);

// compute_days and the extras of each of its days, in one call: the extras share the days'
// sunrises, positions and crossings. Each date's extras are those of compute_day_extras under the
// fixed UTC offset of the date's local midnight (CivilTime::midnight_offset), as the single-day
// functions take it. Validates as compute_days. Starts the session.
struct DaysWithExtras {
    std::vector<DaySpans> days;
    std::vector<DayExtras> extras;  // one for each day, in the same order
};
DaysWithExtras compute_days_with_extras(const CivilDate& start, const CivilDate& end, const Observer& observer);

}  // namespace almarind
