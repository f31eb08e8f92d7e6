#include "festival.hpp"

#include "types.hpp"

namespace almarind {

std::uint32_t tithi_at_jd(double) { throw Panic("festival: not built yet"); }

bool tithi_present_in_window(std::uint32_t, double, double) { throw Panic("festival: not built yet"); }

std::optional<LocalSunrise> find_tithi_at_sunrise_in_range(std::uint32_t, std::int32_t, double, double, double, double, double) { throw Panic("festival: not built yet"); }

std::vector<FestivalOccurrence> compute_festivals(const std::vector<FestivalDef>&, std::int32_t, std::int32_t, bool, double, double, double) { throw Panic("festival: not built yet"); }

std::optional<EkadashiOccurrence> resolve_ekadashi(std::uint32_t, std::string_view, bool, const std::string&, std::int32_t, double, double, double, double, double) { throw Panic("festival: not built yet"); }

std::vector<EkadashiOccurrence> compute_ekadashis(const std::vector<EkadashiDef>&, std::int32_t, std::int32_t, double, double, double) { throw Panic("festival: not built yet"); }

std::vector<VratOccurrence> compute_vrat_dates(std::int32_t, std::int32_t, double, double, double) { throw Panic("festival: not built yet"); }

void require_sortable(double, std::string_view) { throw Panic("festival: not built yet"); }

}  // namespace almarind
