// The ephemeris session, body positions and civil time, all on the Swiss Ephemeris.
//
// Instants are UT Julian Days (double). Angles are degrees. Positions use the built-in Moshier
// ephemeris (no data files) and the Lahiri sidereal mode; sidereal values are tropical minus the
// ayanamsa, never the library's sidereal flag.
#pragma once

#include <array>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "civil/civil_date.hpp"
#include "civil/julian.hpp"
#include "civil/place.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"

namespace almarind {

// fmod(fmod(x, 360) + 360, 360): the angle in [0, 360). Applied exactly where the almanac's
// rules say, since it is not a bit-for-bit identity even on values already in range.
double norm360(double x);

// ---- session ----------------------------------------------------------------------------------
//
// The library keeps its configuration (sidereal mode, data path, its caches) per thread, so the
// session is per thread too: each thread that computes starts its own before its first library
// call. The one thing shared by the process is the path given to the last effective `init`, which
// a thread applies when it starts for the first time. In a program with one thread this is exactly
// a process-wide session.

// Starts the calling thread's session if it is not started: on the thread's first start the
// process's recorded path (if any) is handed to the library; every start sets the Lahiri sidereal
// mode (the thread's AyanamsaScope's, if one is open). Run by every operation that computes positions, the ayanamsa or
// a sunrise.
void ensure_initialised();

// Explicit start on the calling thread. Does nothing when its session is already started (the
// path is then ignored). A path holding a NUL character is skipped silently; otherwise it is
// recorded for the process and handed to the library unchanged. Without a path, a thread's first
// start applies the recorded one. Then sets the Lahiri mode.
void init(const std::optional<std::string>& path);

// Closes the calling thread's library state and clears its session flag; the thread's next
// computing call starts it again (Lahiri mode only: the path is not passed again). Other threads
// are not affected.
void close();

// ---- the ayanamsa ------------------------------------------------------------------------------
//
// The sidereal zero point. Lahiri is the almanac's own and every thread's mode outside an
// AyanamsaScope; the others are the library's modes of the same names (its SE_SIDM_* constants).
enum class Ayanamsa : std::int32_t {
    Lahiri,
    Raman,
    Krishnamurti,
    TrueChitra,    // True Chitra paksha: Spica at 180 degrees
    TruePushya,    // True Pushya paksha: delta Cancri at 106 degrees
    FaganBradley,  // the western sidereal zodiac
};
// The lower-case names callers use ("lahiri", "raman", "krishnamurti", "true_chitra", "pushya",
// "fagan_bradley"), and the choice of a name; an unknown name throws InvalidValue naming `field`
// and listing the valid ones.
std::string_view ayanamsa_name(Ayanamsa a);
// Every mode, in the order of the enum (their names, by ayanamsa_name, are the callers' choices).
inline constexpr std::array<Ayanamsa, 6> ALL_AYANAMSAS = {Ayanamsa::Lahiri,       Ayanamsa::Raman,
                                                          Ayanamsa::Krishnamurti, Ayanamsa::TrueChitra,
                                                          Ayanamsa::TruePushya,   Ayanamsa::FaganBradley};
Ayanamsa ayanamsa_named(std::string_view name, const char* field);

// The calling thread's mode.
Ayanamsa current_ayanamsa();

// While a scope lives, the calling thread's positions, ayanamsa and everything sidereal derived
// from them use `mode`; the thread's previous mode (Lahiri outside any scope) is back when it ends,
// by return or by exception (a cancelled call included). Other threads are not affected. Work
// inside a scope that changes the mode keeps its own memo (a FreshCallScope): no value computed
// under one mode is ever read under another. A scope that keeps the mode changes nothing.
class AyanamsaScope {
public:
    explicit AyanamsaScope(Ayanamsa mode);
    ~AyanamsaScope();
    AyanamsaScope(const AyanamsaScope&) = delete;
    AyanamsaScope& operator=(const AyanamsaScope&) = delete;

private:
    Ayanamsa previous_;
    std::optional<FreshCallScope> memo_;
};

// ---- cancellation -----------------------------------------------------------------------------

// Thrown by the engine when the caller's check asks it to stop. It unwinds the whole call:
// nothing partial is returned and everything the call held is released.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "the computation was cancelled"; }
};

// While a scope lives, `check(context)` runs on this thread every few milliseconds of engine work
// (at ephemeris evaluations); returning true cancels the call. Scopes nest; the innermost check is
// the one run, and a null check disables checking inside its scope. The check may run arbitrary
// caller code: the thread's session is started again afterwards if that code closed it.
class CancellationScope {
public:
    using Check = bool (*)(void* context);
    CancellationScope(Check check, void* context);
    ~CancellationScope();
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

private:
    Check previous_check_;
    void* previous_context_;
};

// ---- body positions ---------------------------------------------------------------------------

// Planet ids, the library's body numbers: 0 Sun, 1 Moon, 2..6 Mercury..Saturn, 10 Rahu (mean
// node); -1 Ketu (mean node + 180), the almanac's own.
inline constexpr std::int32_t kSun = 0;
inline constexpr std::int32_t kMoon = 1;
inline constexpr std::int32_t kKetu = -1;
inline constexpr std::int32_t kRahu = 10;
bool is_valid_planet(std::int32_t planet_id);

// The UT Julian Days the library's Moshier ephemeris covers for the Sun and the Moon (and so
// for every body used here), found once by asking the library itself: lo and hi are the first and
// last instants it computes.
struct JdRange {
    double lo;
    double hi;
};
const JdRange& ephemeris_range();
// "the ephemeris range lo .. hi (UT)", for error messages.
std::string range_text();

// Throws InvalidValue "<name> must be a finite Julian Day within the ephemeris range lo .. hi
// (UT), got <jd>" unless lo <= jd <= hi.
void require_covered_jd(double jd, const char* name);

// Where the library failed at jd (an instant it does not cover): throws InvalidValue naming the
// covered range, except within 5 days of JD 0, where the rules standing in for a missing sunrise
// (0.0) look, and the failed call's zeros are kept as they always were.
void library_failed_at(double jd);

// One position from swe_calc_ut (flags SEFLG_MOSEPH | SEFLG_SPEED): out[0] longitude of date,
// out[3] longitude speed in degrees/day. A failed call (an instant outside the covered range)
// goes to library_failed_at. `body` is a library body number (0..6, 10).
struct BodyPosition {
    double longitude = 0.0;
    double speed = 0.0;
};
BodyPosition calc_body(double jd_ut, std::int32_t body);

// The Moon's apparent place on the true equator of date at jd_ut, geocentric: right ascension and
// declination in degrees, distance in AU (swe_calc_ut, SEFLG_MOSEPH | SEFLG_EQUATORIAL).
struct EquatorialPlace {
    double right_ascension = 0.0;
    double declination = 0.0;
    double distance = 0.0;
};
EquatorialPlace moon_equatorial(double jd_ut);

// The true altitude (no refraction) of the Moon's centre seen from `place` at jd_ut, degrees: the
// library's topocentric place (SEFLG_TOPOCTR, the observer on its ellipsoid) turned to the
// horizon by swe_azalt.
double moon_topocentric_altitude(double jd_ut, const Place& place);

// The Sun of the almanac's rising (SE_BIT_GEOCTR_NO_ECL_LAT): its geocentric apparent longitude
// of date with the ecliptic latitude set to 0, turned to the true equator by the true obliquity:
// right ascension and declination in degrees (distance in AU).
EquatorialPlace sun_equatorial_on_ecliptic(double jd_ut);

// The true altitude (no refraction) of that Sun's centre at `place` at jd_ut, degrees, by
// swe_azalt from the ecliptic: the altitude whose zero is the almanac's sunrise and sunset.
double sun_ecliptic_altitude(double jd_ut, const Place& place);

// The Sun's geocentric apparent place on the true equator of date (SEFLG_EQUATORIAL), and the
// true altitude (no refraction) of its centre seen from `place` (SEFLG_TOPOCTR, swe_azalt), degrees,
// with its topocentric distance in AU.
EquatorialPlace sun_equatorial(double jd_ut);
double sun_topocentric_altitude(double jd_ut, const Place& place, double& distance);

// The library's apparent sidereal time at Greenwich (swe_sidtime), degrees in [0, 360).
double sidereal_time(double jd_ut);

// The library's ayanamsa of the thread's mode (Lahiri outside an AyanamsaScope) at jd_ut, degrees,
// not normalised.
double ayanamsa(double jd_ut);

// Longitudes of the nine planet ids (Ketu from the mean node), degrees in [0, 360).
// Throw InvalidValue("Invalid planet ID") before touching the session for any other id.
double tropical_longitude(double jd_ut, std::int32_t planet_id);
double sidereal_longitude(std::int32_t planet_id, double jd_ut);
// Longitude speed, degrees/day; Ketu's is minus Rahu's.
double planet_speed(double jd_ut, std::int32_t planet_id);

// Count of swe_calc_ut calls made by the calling thread (tests and benchmarks read it).
std::uint64_t ephemeris_evaluations();

}  // namespace almarind
