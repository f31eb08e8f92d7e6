// Moonrise, moonset and the Moon's rasi of a local date.
//
// Rising and setting are the visible ones that almanacs print (the upper limb with standard
// refraction), or on request the centre of the disc on the geometric horizon without refraction,
// Moshier ephemeris (found by astro/moon_horizon on the library's topocentric positions). Unlike
// the Sun's Hindu rising, the Moon keeps its ecliptic latitude and its parallax (up to five degrees
// and one degree: dropping them would move the event by tens of minutes).
#pragma once

#include <cstdint>

#include "astro/moon_horizon.hpp"
#include "civil/observer.hpp"

namespace almarind {

struct MoonDay {
    double moonrise_jd = 0.0;  // UT; 0.0 when the Moon does not rise within the local date
    double moonset_jd = 0.0;   // UT; 0.0 when the Moon does not set within the local date
    double moment_jd = 0.0;    // the date's sunrise (06:00 local where the Sun does not rise)
    std::uint32_t rasi = 0;    // 1..12 (Mesha..Meena), sidereal (Lahiri), at moment_jd
    double rasi_end_jd = 0.0;  // UT: when the Moon enters the next rasi
};

// The moonrise of the local date (UT), by the rule above: 0.0 when the Moon does not rise before
// the next date's local midnight. Inputs are not validated; the session must be started.
double date_moonrise(const CivilDate& date, const Observer& observer, Rising rising);

// The Moon of one local date at a place (lat, lng degrees; alt metres; offset seconds east).
// A moonrise (moonset) is the first one after local midnight when it comes before the next date's
// local midnight (23 or 25 hours later on the days the clocks change). Validates its inputs
// (InvalidValue naming the argument). Starts the session.
MoonDay compute_moon_day(const CivilDate& date, const Observer& observer, Rising rising);

}  // namespace almarind
