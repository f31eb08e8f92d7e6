// Day windows (Rahu Kalam, Yama Gandam, Gulika Kalam, Abhijit Muhurat) and the choghadiya.
// No astronomy: the caller supplies sunrise, sunset and the day's length.
#pragma once

#include <cstdint>
#include <vector>

#include "calendar/time_window.hpp"
#include "civil/civil_date.hpp"
#include "support/errors.hpp"

namespace almarind {

struct MuhuratWindows {
    TimeWindow rahu_kalam;
    TimeWindow yama_gandam;
    TimeWindow gulika_kalam;
    TimeWindow abhijit_muhurat;
};

// Which tables place Yama Gandam and the night choghadiya. Classic is the almanac's own set kept
// by py_compute_muhurat and py_compute_choghadiya; Published is the one printed almanacs use.
// Rahu Kalam, Gulika Kalam, Abhijit Muhurat and the day choghadiya are the same in both.
enum class DayTables { Classic, Published };

// The four windows of a day, as eighths (and a fifteenth for Abhijit) of the daytime.
MuhuratWindows muhurat(std::uint32_t weekday, double sunrise_jd, double day_duration_hours,
                       DayTables tables = DayTables::Classic);

// The 8 day periods from sunrise, then the 8 night periods from sunset (night = 24 h - day).
std::vector<TimeWindow> choghadiya(std::uint32_t weekday, double sunrise_jd, double sunset_jd,
                                   double day_duration_hours, DayTables tables = DayTables::Classic);

}  // namespace almarind
