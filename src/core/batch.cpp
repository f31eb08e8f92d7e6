#include "batch.hpp"

#include "types.hpp"

namespace almarind {

std::vector<BatchDayResult> compute_range(std::int32_t, std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t, std::uint32_t, std::int32_t, double, double, double) { throw Panic("batch: not built yet"); }

}  // namespace almarind
