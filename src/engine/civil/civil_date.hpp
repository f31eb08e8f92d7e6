// Civil dates and date-times (proleptic Gregorian), as the caller passes and reads them.
#pragma once

#include <cstdint>

namespace almarind {

// A civil date (proleptic Gregorian), as the caller passes it.
struct CivilDate {
    std::int32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    bool operator==(const CivilDate&) const = default;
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
