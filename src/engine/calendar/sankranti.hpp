// Sankrantis: the moments the Sun's sidereal (Lahiri) longitude enters each rashi.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace almarind {

// The one mapping of ingresses to rashis and lunar months. An ingress's index counts the year's
// twelve ingresses from Makara (0); the rashi the Sun enters counts from Mesha (0); the lunar
// month an ingress anchors (the amanta month that holds it, and so its name) from Chaitra (1):
// Mesha anchors Chaitra, Makara Pausha, Meena Phalguna.
constexpr std::uint32_t rashi_of_ingress(std::uint32_t index) { return (index + 9) % 12; }
constexpr std::uint32_t lunar_month_of_ingress(std::uint32_t index) { return rashi_of_ingress(index) + 1; }
// The ingress that anchors lunar month 1..12, the inverse of lunar_month_of_ingress.
constexpr std::uint32_t ingress_of_lunar_month(std::uint32_t month) { return (month + 2) % 12; }
static_assert(ingress_of_lunar_month(1) == 3 && lunar_month_of_ingress(0) == 10 &&
              lunar_month_of_ingress(ingress_of_lunar_month(12)) == 12);

struct SankrantiEvent {
    std::string_view name;        // SANKRANTI_NAMES[index]
    std::string_view rashi;       // RASHI_NAMES[rashi_of_ingress(index)]
    double target_longitude = 0;  // 270, 300, 330, 0, 30, ..., 240
    double jd = 0.0;              // UT
    std::uint32_t index = 0;      // 0 = Makar ... 11 = Dhanu
};

// The twelve ingresses searched from fixed dates of `year` (Makar from 1 January ... Dhanu from
// 2 December), each the first crossing within 45 days; one not found is left out. Index order,
// which is also time order. Starts the session; never fails.
std::vector<SankrantiEvent> compute_sankrantis(std::int32_t year);

// The ingress of that index in a year's list, or null where the list lacks it (far from the
// present era some searches find nothing): never the event that happens to stand at that position.
const SankrantiEvent* ingress_with_index(const std::vector<SankrantiEvent>& events, std::uint32_t index);

}  // namespace almarind
