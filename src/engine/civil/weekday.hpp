// The weekday of a civil date.
#pragma once

#include <cstdint>

#include "civil/civil_date.hpp"

namespace almarind {

// 0 = Sunday .. 6 = Saturday, proleptic Gregorian, from the Julian Day of the date's noon; fields
// outside their usual ranges extend the calendar as julday does.
std::uint32_t weekday_of_date(const CivilDate& date);

}  // namespace almarind
