#include "observance/day_table.hpp"

#include "astro/ephemeris.hpp"
#include "civil/observer.hpp"
#include "support/memo.hpp"

namespace almarind {

DayTable compute_day_table(const CivilDate& first, std::uint32_t count, const Place& place, const CivilTime& time,
                           unsigned groups, const std::vector<YearQuery>& queries) {
    ensure_initialised();
    CallScope scope;
    DayTable t;
    t.columns = compute_day_columns(first, count, place, time, groups);
    const Observer observer{place, time};
    t.observances.reserve(queries.size());
    for (const YearQuery& q : queries) t.observances.push_back(compute_year_observances(q, observer));
    return t;
}

}  // namespace almarind
