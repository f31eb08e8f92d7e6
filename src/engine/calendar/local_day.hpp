// A local day: a civil date of an observer with its local midnight and its sunrise.
#pragma once

#include "civil/civil_date.hpp"
#include "civil/observer.hpp"

namespace almarind {

struct LocalDay {
    CivilDate date;
    double midnight_jd = 0.0;  // the UT instant at which the date begins on the observer's clock
    double sunrise_jd = 0.0;   // the date's sunrise (date_sunrise): 0.0 when the Sun does not rise
};

// The local day of a date: its midnight by the observer's civil time, then the first sunrise
// after it at the observer's place.
LocalDay local_day(const CivilDate& date, const Observer& observer);

}  // namespace almarind
