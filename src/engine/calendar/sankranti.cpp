#include "calendar/sankranti.hpp"

#include <array>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "calendar/names.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

// Where each ingress is looked for: the first crossing after 00:00 UT of a fixed date of the
// year. The dates lie a few days before the ingresses of the present era, so index order is
// also time order.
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

std::vector<SankrantiEvent> search_sankrantis(std::int32_t year) {
    std::vector<SankrantiEvent> events;
    events.reserve(kSankrantiRows.size());
    for (std::uint32_t index = 0; index < kSankrantiRows.size(); ++index) {
        const SankrantiRow& row = kSankrantiRows[index];
        const double start = julday(year, row.month, row.day, 0.0);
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
