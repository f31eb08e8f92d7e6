// Era years and the 60-year Jovian cycle: integer arithmetic, no astronomy.
#pragma once

#include <cstdint>

namespace almarind {

// The era year of a Gregorian year: year + offset; for an era whose offset is negative, one year
// less while its new year has not passed. 64-bit, so every i32 input gives the exact result.
std::int64_t era_year(std::int32_t gregorian_year, std::int32_t offset, bool new_year_passed);

// The position 0..59 of a year in the Jovian cycle that starts at epoch_year (Euclidean remainder).
std::int64_t jovian_cycle_index(std::int32_t gregorian_year, std::int32_t epoch_year);

}  // namespace almarind
