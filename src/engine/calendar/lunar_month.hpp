// Lunar months: new moon to new moon (amant), named by the sankranti inside them, with adhik (no
// sankranti) and kshaya (two or more) months; or full moon to full moon (purnimant), each named and
// flagged after the new-moon month in which its closing full moon falls.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace almarind {

struct LunarMonth {
    std::string_view name;     // LUNAR_MONTH_NAMES[number - 1], or "Unknown" with number 0
    double start_jd = 0.0;     // opening new (full) moon, UT
    double end_jd = 0.0;       // next new (full) moon = next month's start_jd
    std::uint32_t number = 0;  // 1 = Chaitra ... 12 = Phalguna
    bool is_adhik = false;
    bool is_kshaya = false;
};

// The months in progress from 1 January to the end of 31 December (UT) of `year`, in time order.
// Starts the session; never fails; may be empty.
std::vector<LunarMonth> compute_lunar_months(std::int32_t year, bool purnimant);

// Full Unicode lower-casing is done by the caller; only "purnimant" selects full-moon months.
bool is_purnimant_system(std::string_view lowered_system);

}  // namespace almarind
