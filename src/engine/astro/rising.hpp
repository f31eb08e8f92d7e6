// The two conventions of a rising and setting.
// - visible: the upper limb of the disc on the horizon with standard refraction (1013.25 hPa,
//   10 degrees C: 34.6' at the horizon, from the library's refraction), as almanacs and civil
//   tables print the times;
// - centre: the centre of the disc on the geometric horizon (true altitude 0, no refraction), the
//   almanac's own sunrise.
#pragma once

#include <string>
#include <string_view>

#include "support/errors.hpp"

namespace almarind {

enum class Rising { Visible, Centre };

// The standard atmosphere of the visible risings (the library's refraction takes them).
inline constexpr double kStandardPressureHpa = 1013.25;
inline constexpr double kStandardTemperatureC = 10.0;

// "visible" or "centre"; anything else throws InvalidValue "<field> must be one of 'visible',
// 'centre', not '<name>'".
inline Rising rising_named(std::string_view name, const char* field) {
    if (name == "visible") return Rising::Visible;
    if (name == "centre") return Rising::Centre;
    throw InvalidValue(std::string(field) + " must be one of 'visible', 'centre', not '" + std::string(name) + "'");
}

}  // namespace almarind
