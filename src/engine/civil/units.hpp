// Units of time as fractions of a day (Julian Days count days), and the ghatika of the almanac.
#pragma once

namespace almarind {

inline constexpr double kHoursPerDay = 24.0;
inline constexpr double kMinutesPerDay = 1440.0;
inline constexpr double kSecondsPerDay = 86400.0;
// The ghatika (ghati, nadika): a sixtieth of a day, 24 minutes.
inline constexpr double kGhatikasPerDay = 60.0;

// n minutes, hours or ghatikas in days.
constexpr double minutes(double n) { return n / kMinutesPerDay; }
constexpr double hours(double n) { return n / kHoursPerDay; }
constexpr double ghatikas(double n) { return n / kGhatikasPerDay; }

}  // namespace almarind
