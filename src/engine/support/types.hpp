// Shared records and the engine's failure types.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace almarind {

// A broken internal invariant (a table index out of range, an inconsistent ordering, ...).
// The module boundary turns it into PanicException; the message names what was wrong.
struct Panic : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A caller-supplied value that the almanac cannot work with (raised as ValueError).
struct InvalidValue : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// A named span of time, in UT Julian Days.
struct TimeWindow {
    std::string name;
    double start_jd = 0.0;
    double end_jd = 0.0;
    bool is_auspicious = false;
};

// A civil date (proleptic Gregorian), as the caller passes it.
struct CivilDate {
    std::int32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
};

// A civil date-time with the time of day in whole microseconds.
struct CivilDateTime {
    std::int32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t hour = 0;
    std::uint32_t minute = 0;
    std::uint32_t second = 0;
    std::uint32_t microsecond = 0;
};

}  // namespace almarind
