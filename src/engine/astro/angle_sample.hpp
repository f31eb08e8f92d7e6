// The almanac's angles with their speeds, for the predicting search of astro/search.cpp: one
// evaluation of an angle gives its value exactly as angle_at does and its speed in degrees/day
// (the bodies' speeds from the same library call, the ayanamsa's as its mean rate), and bounds on
// each angle's speed that the search's premises check every sample against.
#pragma once

#include "astro/search.hpp"

namespace almarind {

// The mean rate of the Lahiri ayanamsa (precession), degrees/day; it varies by under 3% over the
// ephemeris's range, which only slows Newton negligibly.
inline constexpr double kAyanamsaRate = 3.82e-5;

struct SpeedBounds {
    double min_speed;  // degrees/day
    double max_speed;
};

// Bounds on the speed of each angle, with margin around the extremes of the lunar and solar motion
// (Moon 11.76..15.39, Sun 0.949..1.024 degrees/day between 3000 BC and AD 3000).
SpeedBounds speed_bounds(Angle angle);

// One evaluation of an angle: its value as angle_at gives it and its speed in degrees/day.
struct AngleSample {
    double value;
    double speed;
};

AngleSample sample_angle(Angle angle, double jd);

}  // namespace almarind
