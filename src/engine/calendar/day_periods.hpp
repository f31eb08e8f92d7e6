// The further periods of a day that almanacs print: Brahma muhurta, Durmuhurtam, Varjyam,
// Amrit Kalam, Pradosha and the 24 horas.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "calendar/day_spans.hpp"
#include "calendar/time_window.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "civil/units.hpp"
#include "support/errors.hpp"

namespace almarind {

// Pradosha: three muhurtas of 48 minutes (six ghatikas, 2 h 24 min, a tenth of a day) from sunset,
// the window of the day periods and of the festival rules' pradosha kaala.
inline constexpr double kPradoshaDays = ghatikas(6.0);
static_assert(kPradoshaDays == 0.1);

// A window tied to the nakshatra it is counted in (Varjyam, Amrit Kalam).
struct NakshatraWindow {
    double start_jd = 0.0;
    double end_jd = 0.0;
    std::uint32_t nakshatra = 0;  // 1..27
};

// One planetary hour: the twelfth of the daytime (1..12) or of the night (13..24).
struct Hora {
    double start_jd = 0.0;
    double end_jd = 0.0;
    std::string_view lord;     // Sun, Venus, Mercury, Moon, Saturn, Jupiter, Mars
    std::uint32_t number = 0;  // 1..24
    bool is_day = true;
};

struct DayPeriods {
    std::uint32_t weekday = 0;  // 0 = Sunday, from the date
    double sunrise_jd = 0.0, sunset_jd = 0.0, next_sunrise_jd = 0.0, previous_sunset_jd = 0.0;
    // Absent where the Sun does not rise or set on the date, the day before or the day after.
    std::optional<TimeWindow> brahma_muhurta;
    std::vector<TimeWindow> durmuhurtam;
    std::optional<TimeWindow> pradosha;
    std::vector<Hora> horas;
    // The windows of the nakshatras in progress from this sunrise to the next (from local midnight
    // for a day, where the Sun does not rise), those that overlap it, in time order.
    std::vector<NakshatraWindow> varjyam;
    std::vector<NakshatraWindow> amrit_kalam;
};

// The periods of one local date at a place. Validates its inputs. Starts the session. From
// sunrise to the next sunrise, varjyam and amrit kalam are counted in the nakshatra spans that
// compute_days lists for the date; day_periods_in_day takes them from the date's DaySpans of the
// call (where its sunrises are the date's own), with the same result.
DayPeriods compute_day_periods(const CivilDate& date, const Observer& observer);
DayPeriods day_periods_in_day(const CivilDate& date, const Observer& observer, const DaySpans& day);

}  // namespace almarind
