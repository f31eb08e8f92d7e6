#include "almarind.hpp"

#include "types.hpp"

namespace almarind {

FiveLimbs compute(std::uint32_t, double) { throw Panic("almarind: not built yet"); }

double limb_moment(const SunData&, double) { throw Panic("almarind: not built yet"); }

FiveLimbs compute_almarind(std::int32_t, std::uint32_t, std::uint32_t, std::int32_t, double, double, double, std::uint32_t) { throw Panic("almarind: not built yet"); }

}  // namespace almarind
