// The almanac's sunrise and sunset where the library's rise search is slow.
//
// Up to 65 degrees of latitude the library finds the Sun's rising and setting in a few positions;
// beyond, it samples the altitude over the day and bisects, at some twenty times the cost. There
// the events are found from the same altitude (the almanac's: the Sun's centre without ecliptic
// latitude, no refraction, sun_ecliptic_altitude; the visible: the Sun's topocentric centre lifted
// by the refraction at the horizon and the semidiameter) without the library's search:
// 1. a model of the altitude: the Sun's right ascension, declination and the sidereal time at
//    nodes every half day of UT (Julian Days that are multiples of 0.5, shared by every event of a
//    call), interpolated by four-point Lagrange polynomials;
// 2. the model sampled every 20 minutes from the start: the first change of sign of the asked
//    direction brackets the event; two samples near the horizon have the extremum between them
//    looked at, lest the Sun touch the horizon unseen;
// 3. the model's root, then Newton steps on the library's own altitude, to 1e-9 day.
// Wherever the outcome could differ from the library's search (an event within a minute of the
// start or beyond 23 hours, where its window of about a day ends; the Sun grazing the horizon,
// its altitude within 0.2 degrees at an extremum or turning at the event), no answer is given and
// the caller asks the library. Otherwise the event lies within the library's own tolerance of its
// answer (about 0.1 s, which varies with the start by as much) and exists where the library finds
// one (tests/cpp/astro/test_sun_horizon.cpp).
#pragma once

#include <optional>

#include "astro/rising.hpp"
#include "civil/place.hpp"

namespace almarind {

// Beyond this latitude (degrees, north or south) the library's rise search is its slow one.
inline constexpr double kSlowRiseLatitude = 65.0;

// The first sunrise (`rise`) or sunset after jd_start (UT) by a convention (Rising::Centre: the
// almanac's rule; Rising::Visible: the upper limb with standard refraction, the Sun with its
// latitude seen from the place), as the library would give it: the JD, 0.0 where it would find
// none; std::nullopt where the library must be asked (see above). The session must be started.
std::optional<double> sun_horizon_event(double jd_start, const Place& place, bool rise, Rising rising);

// Up to this latitude (degrees, north or south) an event is found from a short solar theory.
inline constexpr double kQuickRiseLatitude = 60.0;

// The first sunrise (`rise`) or sunset after jd_start (UT) by a convention, as the library would
// give it, at a place within kQuickRiseLatitude, without the library's search: the Sun's place
// from its mean elements (mean longitude and anomaly, the equation of the centre, aberration and
// nutation in longitude; about 0.01 degree) puts the event within a few seconds, then Newton
// steps on the library's own altitude of the convention, ended by a step under 1.7 s, put it
// within a millisecond of the altitude's root (one library position, where the library's search
// takes some five). The JD, or std::nullopt where the library must be asked: beyond that
// latitude, an event within a minute of the start or beyond 23 hours, the Sun rising or setting
// slowly (a graze) or not at all in the theory, Newton's steps not settling. The session must be
// started.
std::optional<double> quick_sun_horizon_event(double jd_start, const Place& place, bool rise, Rising rising);

}  // namespace almarind
