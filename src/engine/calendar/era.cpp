#include "calendar/era.hpp"

namespace almarind {

std::int64_t era_year(std::int32_t gregorian_year, std::int32_t offset, bool new_year_passed) {
    const std::int64_t y = gregorian_year;
    if (offset > 0) return y + offset;
    if (offset == 0) return y;
    return new_year_passed ? y + offset : y + offset - 1;
}

std::int64_t jovian_cycle_index(std::int32_t gregorian_year, std::int32_t epoch_year) {
    const std::int64_t d = static_cast<std::int64_t>(gregorian_year) - epoch_year;
    std::int64_t r = d % 60;
    if (r < 0) r += 60;
    return r;
}

}  // namespace almarind
