// A table task's whole engine work: the day columns of one place and the observances of the
// years they touch, in one call, so that the sunrises, positions and lunar months that both
// need are computed once.
#pragma once

#include <cstdint>
#include <vector>

#include "calendar/columns.hpp"
#include "civil/civil_date.hpp"
#include "civil/civil_time.hpp"
#include "civil/place.hpp"
#include "observance/year_observances.hpp"

namespace almarind {

struct DayTable {
    DayColumns columns;
    std::vector<std::vector<YearEvent>> observances;  // one per query, in order
};

// compute_day_columns of the dates, then each query's observances at the place under `time`
// (compute_year_observances), all in one call: every value equals that of the separate calls
// (under the same civil time). Throws as those do. Starts the session.
DayTable compute_day_table(const CivilDate& first, std::uint32_t count, const Place& place, const CivilTime& time,
                           unsigned groups, const std::vector<YearQuery>& queries);

}  // namespace almarind
