#include "lunar_month.hpp"

#include "types.hpp"

namespace almarind {

std::vector<LunarMonth> compute_lunar_months(std::int32_t, bool) { throw Panic("lunar_month: not built yet"); }

bool is_purnimant_system(std::string_view) { throw Panic("lunar_month: not built yet"); }

}  // namespace almarind
