#include "observance/placements.hpp"

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace almarind {

std::string_view entry_id_of(std::string_view festival_id) { return festival_id.substr(0, festival_id.find(':')); }

bool in_named_month(const FestivalOccurrence& o, std::uint32_t tithi, const std::vector<LunarMonth>& months) {
    const double slack = o.tithi_at_sunrise == tithi ? 0.0 : 1.0;
    for (const LunarMonth& m : months) {
        if (m.name == o.lunar_month_name && m.is_adhik == o.is_adhik_month && m.start_jd <= o.sunrise_jd + slack &&
            o.sunrise_jd <= m.end_jd) {
            return true;
        }
    }
    return false;
}

std::vector<FestivalOccurrence> placed_once(std::vector<FestivalOccurrence> found,
                                            const std::vector<LunarMonth>& months,
                                            const std::function<std::uint32_t(std::string_view)>& tithi_of) {
    using Day = std::tuple<std::int32_t, std::uint32_t, std::uint32_t>;
    std::vector<FestivalOccurrence> unique;
    std::set<std::pair<std::string, Day>> seen;
    for (FestivalOccurrence& o : found) {
        if (seen.emplace(o.festival_id, Day{o.year, o.month, o.day}).second) unique.push_back(std::move(o));
    }
    // Each entry's occurrences on each date, by index into `unique`.
    std::map<std::pair<std::string_view, Day>, std::vector<std::size_t>> same_day;
    for (std::size_t i = 0; i < unique.size(); ++i) {
        const FestivalOccurrence& o = unique[i];
        same_day[{entry_id_of(o.festival_id), Day{o.year, o.month, o.day}}].push_back(i);
    }
    std::vector<bool> kept(unique.size(), true);
    for (const auto& [key, indices] : same_day) {
        if (indices.size() < 2) continue;
        const std::uint32_t tithi = tithi_of(key.first);
        std::vector<std::size_t> inside;
        for (std::size_t i : indices) {
            if (in_named_month(unique[i], tithi, months)) inside.push_back(i);
        }
        if (inside.size() != 1) continue;  // none or several in their month: all stay
        for (std::size_t i : indices) kept[i] = i == inside.front();
    }
    std::vector<FestivalOccurrence> out;
    for (std::size_t i = 0; i < unique.size(); ++i) {
        if (kept[i]) out.push_back(std::move(unique[i]));
    }
    return out;
}

}  // namespace almarind
