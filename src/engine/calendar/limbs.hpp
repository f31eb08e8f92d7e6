// The five limbs of the day (vara, tithi, nakshatra, yoga, karana) at one moment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "astro/sun.hpp"
#include "civil/observer.hpp"

namespace almarind {

struct TithiLimb {
    std::string label;        // paksha, a blank, tithi name: "Shukla Dashami"
    std::string_view paksha;  // "Shukla" or "Krishna"
    double start_jd = 0.0;
    double end_jd = 0.0;
    std::uint32_t number = 0;  // 1..30
};

struct VaraLimb {
    std::string_view name;     // VARA_NAMES[weekday % 7]
    std::string_view english;  // VARA_ENGLISH_NAMES[weekday % 7]
    std::uint32_t number = 0;  // the weekday as given
};

struct NakshatraLimb {
    std::string_view name;
    std::string_view lord;
    double start_jd = 0.0;
    double end_jd = 0.0;
    std::uint32_t number = 0;  // 1..27
    std::uint32_t pada = 0;    // 1..4
};

struct YogaLimb {
    std::string_view name;
    double start_jd = 0.0;
    double end_jd = 0.0;
    std::uint32_t number = 0;  // 1..27
};

struct KaranaLimb {
    std::string_view name;
    double start_jd = 0.0;
    double end_jd = 0.0;
    std::uint32_t number = 0;  // 1..11
};

struct FiveLimbs {
    TithiLimb tithi;
    VaraLimb vara;
    NakshatraLimb nakshatra;
    YogaLimb yoga;
    KaranaLimb karana;
    SunData sun;  // (jd, 0, 0) from compute; callers put the day's real SunData here
};

// The closing target of part k (zero-based) of a circle of `width`-degree parts, folded below 360.
double closing_target(std::uint32_t k, double width);

// Karana number (1..11) of half-tithi h (0..59): Kimstughna opens the month, the seven movable
// karanas repeat eight times, and Shakuni, Chatushpada and Nagava close it.
std::uint32_t karana_number(std::uint32_t h);

// The five limbs at the moment jd (UT; the day's sunrise) with weekday 0 = Sunday. Each limb's
// start is the last crossing of its opening angle before jd and its end the first crossing of its
// closing angle after it, searched over 2 days; a crossing not found gives jd - 1 or jd + 1.
// Starts the session. Never fails.
FiveLimbs compute(std::uint32_t weekday, double jd);

// The nakshatra of compute(weekday, jd), alone.
NakshatraLimb nakshatra_at(double jd);

// The moment at which the limbs of a civil day are evaluated: its sunrise, or 06:00 local civil
// time (local midnight + 0.25 day) where the Sun does not rise (polar day or night).
double limb_moment(const SunData& sun, double local_midnight);

// limb_moment of a civil date whose sunrise is known (0.0: none): what orders the observances
// found on dates, a date without a sunrise at its 06:00 local.
double date_moment(double sunrise_jd, const CivilDate& date, const Observer& observer);

// limb_moment of a civil date at a place (its SunData computed here). Starts the session.
double date_limb_moment(const CivilDate& date, const Observer& observer);

// The almanac of one civil date at a place: its SunData, and the five limbs at limb_moment.
FiveLimbs compute_almarind(const CivilDate& date, const Observer& observer, std::uint32_t weekday);

}  // namespace almarind
