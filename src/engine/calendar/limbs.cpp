#include "calendar/limbs.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "calendar/names.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

// Every limb boundary is searched up to two days from the moment; a boundary not found within
// that span is taken one day away.
constexpr double kLimbSpan = 2.0;
constexpr double kFallback = 1.0;

// One nakshatra (and one yoga): 360 / 27 in double precision; a pada is a quarter of it.

// Karana number (position in KARANA_NAMES + 1) of each fixed karana.
constexpr std::uint32_t kShakuni = 8;
constexpr std::uint32_t kChatushpada = 9;
constexpr std::uint32_t kNagava = 10;
constexpr std::uint32_t kKimstughna = 11;

// The zero-based part of the circle that an angle in [0, 360) lies in, for parts of `width`
// degrees; `count` parts make the circle.
std::uint32_t part_of(double angle, double width, std::uint32_t count, const char* what) {
    const double k = std::trunc(angle / width);
    if (!(k >= 0.0 && k < static_cast<double>(count))) {
        throw Panic(std::string(what) + " index out of range for angle " + std::to_string(angle));
    }
    return static_cast<std::uint32_t>(k);
}

// The limb's opening and closing moments around jd.
struct Bounds {
    double start_jd;
    double end_jd;
};

Bounds bounds(Angle angle, double jd, double open_deg, double close_deg) {
    const std::optional<double> start = find_crossing_backward(angle, jd, open_deg, kLimbSpan);
    const std::optional<double> end = find_crossing_forward(angle, jd, close_deg, kLimbSpan);
    return {start.value_or(jd - kFallback), end.value_or(jd + kFallback)};
}

}  // namespace

double closing_target(std::uint32_t k, double width) {
    const double t = static_cast<double>(k + 1) * width;
    return t >= 360.0 ? t - 360.0 : t;
}

std::uint32_t karana_number(std::uint32_t h) {
    if (h == 0) return kKimstughna;
    if (h <= 56) return (h - 1) % 7 + 1;
    if (h == 57) return kShakuni;
    if (h == 58) return kChatushpada;
    return kNagava;
}

NakshatraLimb nakshatra_at(double jd) {
    // 13 degrees 20 minutes of the sidereal Moon, in four padas.
    NakshatraLimb r;
    const double m = angle_at(Angle::SiderealMoon, jd);
    const std::uint32_t k = part_of(m, kNakshatraDegrees, 27, "nakshatra");
    r.number = k + 1;
    r.name = NAKSHATRA_NAMES[k];
    r.lord = NAKSHATRA_LORDS[k];
    // Rounding can put m a hair below the nakshatra's opening: that is still its first pada.
    const double q = std::trunc((m - k * kNakshatraDegrees) / kPadaDegrees);
    const std::uint32_t pada = q > 0.0 ? static_cast<std::uint32_t>(q) + 1 : 1;
    r.pada = pada < 4 ? pada : 4;
    const Bounds b = bounds(Angle::SiderealMoon, jd, k * kNakshatraDegrees, closing_target(k, kNakshatraDegrees));
    r.start_jd = b.start_jd;
    r.end_jd = b.end_jd;
    return r;
}

FiveLimbs compute(std::uint32_t weekday, double jd) {
    ensure_initialised();
    FiveLimbs r;
    // The positions at the moment serve the four limbs and the eight searches that start there.
    note_anchor(jd);

    // Vara: the weekday as given, named by its place in the week.
    const std::uint32_t day = weekday % 7;
    r.vara.name = VARA_NAMES[day];
    r.vara.english = VARA_ENGLISH_NAMES[day];
    r.vara.number = weekday;

    // Tithi: twelve degrees of Moon-Sun elongation.
    {
        const double e = angle_at(Angle::Elongation, jd);
        const std::uint32_t k = part_of(e, 12.0, 30, "tithi");
        r.tithi.number = k + 1;
        r.tithi.paksha = paksha_name(r.tithi.number);
        r.tithi.label = tithi_label(r.tithi.number);
        // 360 for the last tithi: the search folds it to 0.
        const Bounds b = bounds(Angle::Elongation, jd, 12.0 * k, 12.0 * (k + 1));
        r.tithi.start_jd = b.start_jd;
        r.tithi.end_jd = b.end_jd;
    }

    r.nakshatra = nakshatra_at(jd);

    // Yoga: the sum of the sidereal Sun and Moon, in parts of a nakshatra's width.
    {
        const double y = angle_at(Angle::YogaSum, jd);
        const std::uint32_t k = part_of(y, kNakshatraDegrees, 27, "yoga");
        r.yoga.number = k + 1;
        r.yoga.name = YOGA_NAMES[k];
        const Bounds b = bounds(Angle::YogaSum, jd, k * kNakshatraDegrees, closing_target(k, kNakshatraDegrees));
        r.yoga.start_jd = b.start_jd;
        r.yoga.end_jd = b.end_jd;
    }

    // Karana: half a tithi, from the elongation computed afresh.
    {
        const double e = angle_at(Angle::Elongation, jd);
        const std::uint32_t h = part_of(e, 6.0, 60, "karana");
        r.karana.number = karana_number(h);
        r.karana.name = KARANA_NAMES[r.karana.number - 1];
        const Bounds b = bounds(Angle::Elongation, jd, 6.0 * h, closing_target(h, 6.0));
        r.karana.start_jd = b.start_jd;
        r.karana.end_jd = b.end_jd;
    }

    r.sun = SunData{jd, 0.0, 0.0};
    return r;
}

double limb_moment(const SunData& sun, double local_midnight) {
    // No sunrise (polar day or night): 06:00 local civil time stands in for it.
    return sun.sunrise_jd == 0.0 ? local_midnight + 0.25 : sun.sunrise_jd;
}

FiveLimbs compute_almarind(const CivilDate& date, const Observer& observer, std::uint32_t weekday) {
    CallScope scope;
    const SunData sun = compute_sun_data(date, observer);
    const double midnight = observer.time.local_midnight(date);
    FiveLimbs r = compute(weekday, limb_moment(sun, midnight));
    r.sun = sun;
    return r;
}

double date_moment(double sunrise_jd, const CivilDate& date, const Observer& observer) {
    return limb_moment(SunData{sunrise_jd, 0.0, 0.0}, observer.time.local_midnight(date));
}

double date_limb_moment(const CivilDate& date, const Observer& observer) {
    const SunData sun = compute_sun_data(date, observer);
    return limb_moment(sun, observer.time.local_midnight(date));
}

}  // namespace almarind
