// Monthly vrats: the first sunrise of each nija month at which the vrat's tithi prevails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "civil/observer.hpp"

namespace almarind {

struct VratOccurrence {
    std::string vrat_type;
    std::string name;  // "<vrat type> (<month name>)"
    std::int32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    double sunrise_jd = 0.0;  // 0.0 where the date has no sunrise (read at its 06:00 local)
    std::string_view lunar_month_name;
    std::string_view paksha;
};

// The vrats of the nija months, local date in `year`, ordered by sunrise (06:00 local for a date
// without one: near the poles a date of the midnight sun or the polar night takes part, read at
// that moment as every such date of the almanac, never passed over).
std::vector<VratOccurrence> compute_vrat_dates(std::int32_t year, const Observer& observer);

}  // namespace almarind
