// Sunrise and sunset: the one rule of the almanac.
//
// The event is the centre of the Sun's disc on the geometric horizon, without refraction, the Sun
// taken without ecliptic latitude (the library's Hindu rising rule, SE_BIT_HINDU_RISING), Moshier
// ephemeris, no pressure or temperature. Where the library finds no event (polar day or night) it
// leaves 0.0, which is passed on as the JD. Every event is the library's own answer, unless the
// calling thread holds a HighLatitudeRiseSearch: then, beyond 65 degrees of latitude, where the
// library's search is slow, the events come from the Sun's altitude directly wherever that is sure
// (astro/sun_horizon: within 0.01 s of the library's answer), from the library elsewhere; or a
// QuickRiseSearch: then, up to 60 degrees, they come from a short solar theory and one step on the
// library's altitude wherever that is sure (at a third of the library's cost, within a few
// milliseconds of its answer for the almanac's rising, a fifth of a second for the visible one).
#pragma once

#include <cstdint>

#include "civil/observer.hpp"

namespace almarind {

// Sunrise and sunset of one civil date at a place.
struct SunData {
    double sunrise_jd = 0.0;
    double sunset_jd = 0.0;
    // (sunset - sunrise) x 24 rounded to 4 decimals; NaN when either event is missing (0.0).
    double day_duration_hours = 0.0;
};

// The first sunrise (sunset) after jd_start (UT JD); lat, lng in degrees, alt in metres.
// Returns 0.0 when the library finds none. Does not start the session itself.
double sunrise_after(double jd_start, const Place& place);
double sunset_after(double jd_start, const Place& place);

// The sunrise of the local date whose local midnight (UT JD) is given: the first rising after that
// midnight when it comes before the next one, else 0.0 (the date has no sunrise of its own; near
// the polar circles the first rising after midnight can belong to the following date).
double date_sunrise(double local_midnight, const Place& place);

// Sunrise from the date's local midnight, sunset from its local noon. Starts the session.
SunData compute_sun_data(const CivilDate& date, const Observer& observer);

// The visible sunrise and sunset of the date, as civil tables print them: the Sun's upper limb on
// the horizon with standard refraction (astro/rising), the Sun with its latitude; by the rules of
// compute_sun_data (the first rising after local midnight within the day, the first setting after
// local noon), 0.0 and NaN where there is none. Nothing of the almanac reads them: its day is the
// centre's. Starts the session.
SunData compute_visible_sun_data(const CivilDate& date, const Observer& observer);

// While an object of this type lives, the calling thread's sunrises and sunsets beyond
// kSlowRiseLatitude come from astro/sun_horizon where it is sure (at some twenty times the
// library's speed there); up to that latitude nothing changes. The almanac's specified functions
// hold none and answer as the library does everywhere; the product's calls (typed days, tables, a
// year's observances) hold one. Scopes nest; each restores the state it found.
class HighLatitudeRiseSearch {
public:
    HighLatitudeRiseSearch();
    ~HighLatitudeRiseSearch();
    HighLatitudeRiseSearch(const HighLatitudeRiseSearch&) = delete;
    HighLatitudeRiseSearch& operator=(const HighLatitudeRiseSearch&) = delete;

private:
    bool previous_;
};

// While an object of this type lives, the calling thread's sunrises and sunsets up to
// kQuickRiseLatitude come from the short solar theory of astro/sun_horizon where it is sure (one
// library position an event where the library's search takes some five; within 0.01 s of its
// answer, 0.25 s for the visible events): held by the typed days, their extras and the tables,
// whose instants are shown to the second or the minute; not by what decides a date (the
// observances, the specified functions), which keeps the library's answer up to 65 degrees.
// Scopes nest; each restores the state it found; a scope made with `on` false turns the quick
// events off inside it.
class QuickRiseSearch {
public:
    explicit QuickRiseSearch(bool on = true);
    ~QuickRiseSearch();
    QuickRiseSearch(const QuickRiseSearch&) = delete;
    QuickRiseSearch& operator=(const QuickRiseSearch&) = delete;

private:
    bool previous_;
};

// Count of swe_rise_trans calls made by the calling thread (benchmarks read it).
std::uint64_t rise_set_evaluations();

}  // namespace almarind
