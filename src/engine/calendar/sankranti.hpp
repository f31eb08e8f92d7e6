// Sankrantis: the moments the Sun's sidereal (Lahiri) longitude enters each rashi.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace almarind {

struct SankrantiEvent {
    std::string_view name;        // SANKRANTI_NAMES[index]
    std::string_view rashi;       // RASHI_NAMES[(index + 9) % 12]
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
