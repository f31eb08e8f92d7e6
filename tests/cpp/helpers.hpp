// What the C++ tests share: units, the reference place, sites of the identity checks, exact
// comparisons.
#pragma once

#include <bit>
#include <cstdint>

#include "civil/observer.hpp"
#include "civil/units.hpp"

namespace almarind::test {

inline constexpr double kMinute = minutes(1.0);
inline constexpr double kHour = hours(1.0);

// New Delhi at UTC+05:30, the almanac's reference observer.
inline constexpr double kLat = 28.6139, kLng = 77.2090, kAlt = 216.0;
inline constexpr std::int32_t kOffset = 19800;
inline Observer new_delhi() { return {Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)}; }

// A place with a fixed UTC offset.
struct Site {
    const char* name;
    double lat, lng, alt;
    std::int32_t offset;
    Observer observer() const { return {Place{lat, lng, alt}, CivilTime::fixed(offset)}; }
};

// The same double, bit for bit.
inline bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace almarind::test
