#include "calendar/sankranti.hpp"

#include <array>
#include <cmath>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "calendar/names.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

// Where each ingress is looked for: the first crossing after 00:00 UT of a date a dozen days
// before the ingress falls. The table holds those dates for the present era; the ingresses move
// through the Gregorian calendar by one day in about 71 years (the sidereal year is 20 minutes
// longer than the tropical year that calendar keeps), so before kTableFromYear each date moves
// earlier by the drift since then. The year's twelve are thus the ingresses from the Makara
// ingress nearest to 1 January, index order is time order, and the lists of consecutive years
// join without a gap or an ingress twice.
struct SankrantiRow {
    double target_longitude;
    std::uint32_t month;
    std::uint32_t day;
};

constexpr std::array<SankrantiRow, 12> kSankrantiRows = {{
    {270.0, 1, 1},   // Makar
    {300.0, 1, 30},  // Kumbha
    {330.0, 2, 28},  // Meena
    {0.0, 3, 31},    // Mesha
    {30.0, 4, 30},   // Vrishabha
    {60.0, 6, 1},    // Mithuna
    {90.0, 7, 2},    // Karka
    {120.0, 8, 3},   // Simha
    {150.0, 9, 3},   // Kanya
    {180.0, 10, 3},  // Tula
    {210.0, 11, 2},  // Vrischika
    {240.0, 12, 2},  // Dhanu
}};

constexpr double kSankrantiSpanDays = 45.0;
// The table's dates hold from this year to beyond the last year computed: from 1082 to 3000 every
// ingress falls within the span after its date (a day after it in the 1080s, a month in 3000).
constexpr std::int32_t kTableFromYear = 1082;
constexpr double kDriftYearsPerDay = 71.0;

// Whole days the search dates move earlier in `year`: the drift since 2000 (when the ingresses
// fall about 14 days after the table's dates), so that they fall about 14 days after the moved dates.
double days_earlier(std::int32_t year) {
    if (year >= kTableFromYear) return 0.0;
    return std::round((2000.0 - static_cast<double>(year)) / kDriftYearsPerDay);
}

std::vector<SankrantiEvent> search_sankrantis(std::int32_t year) {
    std::vector<SankrantiEvent> events;
    events.reserve(kSankrantiRows.size());
    const double earlier = days_earlier(year);
    for (std::uint32_t index = 0; index < kSankrantiRows.size(); ++index) {
        const SankrantiRow& row = kSankrantiRows[index];
        const double start = julday(year, row.month, row.day, 0.0) - earlier;
        const auto jd = find_crossing_forward(Angle::SiderealSun, start, row.target_longitude, kSankrantiSpanDays);
        if (!jd) continue;  // an ingress the search cannot bracket is left out
        SankrantiEvent e;
        e.name = SANKRANTI_NAMES[index];
        e.rashi = RASHI_NAMES[rashi_of_ingress(index)];
        e.target_longitude = row.target_longitude;
        e.jd = *jd;
        e.index = index;
        events.push_back(e);
    }
    return events;
}

// The call's memo of each year's ingresses.
struct SankrantiMemo : Memo<std::vector<SankrantiEvent>> {};

}  // namespace

std::vector<SankrantiEvent> compute_sankrantis(std::int32_t year) {
    ensure_initialised();
    CallScope scope;
    return memoised<SankrantiMemo>(bits_key(0.0, 0.0, 0.0, 0.0, year), [&] { return search_sankrantis(year); });
}

const SankrantiEvent* ingress_with_index(const std::vector<SankrantiEvent>& events, std::uint32_t index) {
    for (const SankrantiEvent& e : events) {
        if (e.index == index) return &e;
    }
    return nullptr;
}

}  // namespace almarind
