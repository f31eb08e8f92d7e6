// The weekday of a civil date.
#pragma once

#include <cstdint>

#include "civil/civil_date.hpp"

namespace almarind {

// 0 = Sunday .. 6 = Saturday, proleptic Gregorian; month 1..12 (any other month is outside the
// rule: the callers check it first).
std::uint32_t weekday_of_date(const CivilDate& date);

}  // namespace almarind
