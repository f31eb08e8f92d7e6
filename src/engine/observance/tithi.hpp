// Tithi primitives: the tithi at an instant, its presence in a window, its first sunrise in a span.
#pragma once

#include <cstdint>
#include <optional>

#include "observance/kaala.hpp"
#include "civil/observer.hpp"

namespace almarind {

// The tithi (1..30) at a UT JD: trunc(norm360(Moon - Sun) / 12) + 1, tropical longitudes.
std::uint32_t tithi_at_jd(double jd);

// Whether any part of the tithi's span overlaps [start, end] (UT, start <= end).
bool tithi_present_in_window(std::uint32_t tithi, double start, double end);

// The first sunrise of the civil days from the one containing start_jd up to end_jd at which the
// tithi prevails; failing that, the first at which the preceding tithi prevails (a kshaya tithi).
std::optional<LocalSunrise> find_tithi_at_sunrise_in_range(std::uint32_t tithi, double start_jd, double end_jd, const Observer& observer);

}  // namespace almarind
