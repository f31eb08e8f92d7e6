// A named span of a day (muhurtas, kaalams, choghadiyas, horas).
#pragma once

#include <string>

namespace almarind {

// A named span of time, in UT Julian Days.
struct TimeWindow {
    std::string name;
    double start_jd = 0.0;
    double end_jd = 0.0;
    bool is_auspicious = false;
};

}  // namespace almarind
