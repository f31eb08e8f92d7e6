#include "observance.hpp"

#include "types.hpp"

namespace almarind {

Kaala kaala_from_label(std::string_view) { throw Panic("observance: not built yet"); }

Priority priority_from_label(std::string_view) { throw Panic("observance: not built yet"); }

AdhikaMaasa adhika_maasa_from_label(std::string_view) { throw Panic("observance: not built yet"); }

std::string_view kaala_label(Kaala) { throw Panic("observance: not built yet"); }

LocalSunrise next_day_sunrise(std::int32_t, double, double, double, double) { throw Panic("observance: not built yet"); }

LocalSunrise previous_day_sunrise(std::int32_t, double, double, double, double) { throw Panic("observance: not built yet"); }

}  // namespace almarind
