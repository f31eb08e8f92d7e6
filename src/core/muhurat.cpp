#include "muhurat.hpp"

#include "types.hpp"

namespace almarind {

MuhuratWindows muhurat(std::uint32_t, double, double) { throw Panic("muhurat: not built yet"); }

std::vector<TimeWindow> choghadiya(std::uint32_t, double, double, double) { throw Panic("muhurat: not built yet"); }

}  // namespace almarind
