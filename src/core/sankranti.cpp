#include "sankranti.hpp"

#include "types.hpp"

namespace almarind {

std::vector<SankrantiEvent> compute_sankrantis(std::int32_t) { throw Panic("sankranti: not built yet"); }

}  // namespace almarind
