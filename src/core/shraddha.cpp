#include "shraddha.hpp"

#include "types.hpp"

namespace almarind {

std::optional<ShraddhaResult> compute_shraddha(std::int32_t, std::uint32_t, std::uint32_t, std::int32_t, std::int32_t, double, double, double) { throw Panic("shraddha: not built yet"); }

std::uint32_t lunar_month_for_date(std::int32_t, std::uint32_t, std::uint32_t, std::int32_t, double, double, double) { throw Panic("shraddha: not built yet"); }

ShraddhaTimeline compute_shraddha_timeline(std::int32_t, std::uint32_t, std::uint32_t, std::int32_t, std::uint64_t, std::uint64_t, std::uint64_t, double, double, double) { throw Panic("shraddha: not built yet"); }

TithiOccurrence occurrence_at_sunrise(std::int32_t, std::uint32_t, double, double, double, double) { throw Panic("shraddha: not built yet"); }

}  // namespace almarind
