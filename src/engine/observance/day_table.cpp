#include "observance/day_table.hpp"

#include "astro/ephemeris.hpp"
#include "civil/observer.hpp"
#include "support/memo.hpp"

namespace almarind {

DayTable compute_day_table(const CivilDate& first, std::uint32_t count, const Place& place, const CivilTime& time,
                           unsigned groups, const std::vector<ObservanceQuery>& queries) {
    ensure_initialised();
    CallScope scope;
    DayTable t;
    t.columns = compute_day_columns(first, count, place, time, groups);
    const Observer observer{place, time};
    t.observances.reserve(queries.size());
    for (const ObservanceQuery& q : queries) {
        ObservanceAnswer a;
        if (!q.festivals.empty()) a.festivals = compute_festivals(q.festivals, q.year, observer, true);
        if (!q.ekadashis.empty()) a.ekadashis = compute_ekadashis(q.ekadashis, q.year, observer);
        t.observances.push_back(std::move(a));
    }
    return t;
}

}  // namespace almarind
