// Moonrise and moonset, seen from the place with the Moon's parallax and latitude, by one of two
// conventions:
// - visible: the upper limb on the horizon with standard refraction (1013.25 hPa, 10 degrees C:
//   34.6' at the horizon, from the library's refraction), as almanacs and civil tables print them;
//   the centre of the disc is then at a true altitude of -(34.6' + the Moon's semidiameter), some
//   4 minutes before the centre's rising in India;
// - centre: the centre of the disc on the geometric horizon (true altitude 0, no refraction).
//
// The events are the roots of the library's topocentric altitude of the Moon (swe_calc_ut with
// SEFLG_TOPOCTR, then swe_azalt), found without the library's rise search: swe_rise_trans costs
// five topocentric positions an event below 60 degrees of latitude and dozens beyond. Instead:
// 1. a model of the altitude: the library's geocentric apparent place of the Moon and its
//    sidereal time at nodes every half day of UT (Julian Days that are multiples of 0.5, so every
//    date and event of a call shares them and a date's result does not depend on the range it is
//    asked in), interpolated by four-point Lagrange polynomials, minus the observer on the
//    library's ellipsoid. It stays within 3" of the library's topocentric altitude (the observer's
//    own motion, which the library's aberration includes, makes most of that);
// 2. the model sampled every half hour: a change of sign brackets an event; where two samples lie
//    close enough to the horizon for the altitude's curvature (at most (2 pi)^2 rad/day^2) to let
//    it touch the horizon between them, the extremum between them is looked for too;
// 3. the model's root, then a Newton step on the library's own altitude (more where the Moon
//    grazes the horizon).
// The result lies within a millisecond of the root of the library's altitude (lifted by the
// refraction and semidiameter for the visible events), and as close to swe_rise_trans (no flags at
// that pressure and temperature for the visible events, SE_BIT_DISC_CENTER | SE_BIT_NO_REFRACTION
// for the centre's) as that search's own tolerance of a few hundredths of a second
// (tests/cpp/astro/test_moon_horizon.cpp).
#pragma once

#include "astro/rising.hpp"
#include "civil/place.hpp"

namespace almarind {

struct MoonHorizonEvents {
    double rise_jd = 0.0;  // UT; 0.0 when the Moon does not rise in the window
    double set_jd = 0.0;   // UT; 0.0 when the Moon does not set in the window
};

// The first moonrise and the first moonset in [start_jd, end_jd) UT at `place`. Inputs are not
// validated; the session must be started.
MoonHorizonEvents moon_horizon_events(double start_jd, double end_jd, const Place& place, Rising rising);

}  // namespace almarind
