// Whole days of a date range at one place: each date's sunrises, its limbs at sunrise, every span
// of each limb from sunrise to the next sunrise, and the day windows and choghadiya that printed
// almanacs give. Neighbouring days share their work: the next date's sunrise is this date's next
// sunrise, and the span in progress at the next sunrise is the next date's limb at sunrise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar/limbs.hpp"
#include "calendar/muhurat.hpp"
#include "calendar/time_window.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"

namespace almarind {

// One span of a limb: its number (tithi 1..30, nakshatra and yoga 1..27, karana 1..11), name and
// the UT instants at which it begins and ends.
struct LimbSpan {
    std::uint32_t number = 0;
    std::string name;
    double start_jd = 0.0;
    double end_jd = 0.0;
};

struct DaySpans {
    CivilDate date;
    std::uint32_t weekday = 0;     // 0 = Sunday, from the date
    FiveLimbs limbs;               // compute_almarind's result for the date, bit for bit (by the thread's sunrises)
    double next_sunrise_jd = 0.0;  // the next date's sunrise (0.0 where it has none)
    // Every span touching the day from its limb moment (sunrise) to the next date's, in time order:
    // the first is the limb at sunrise, the last the next date's limb at sunrise (the same values).
    std::vector<LimbSpan> tithis, nakshatras, yogas, karanas;
    // The published tables (DayTables::Published); absent where the date lacks a sunrise or sunset.
    std::optional<MuhuratWindows> windows;
    std::vector<TimeWindow> choghadiya;
};

// The nakshatra spans of a day whose limbs are evaluated at from_jd and whose next day's are at
// to_jd, as compute_days lists them: the nakshatra at from_jd, those between, the one at to_jd.
// The session must be started.
std::vector<LimbSpan> nakshatra_spans(double from_jd, double to_jd);

// From the start date to the end date inclusive, in date order; empty when the end comes before
// the start. Validates both dates (InvalidValue naming start_* or end_*), the place and the civil
// time. Starts the session.
std::vector<DaySpans> compute_days(const CivilDate& start, const CivilDate& end, const Observer& observer);

}  // namespace almarind
