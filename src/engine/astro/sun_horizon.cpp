#include "astro/sun_horizon.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "astro/ephemeris.hpp"
#include "astro/horizon_model.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

constexpr double kSampleStep = 1.0 / 72.0;   // days between samples of the altitude (20 min)
constexpr double kLook = 27.0 / 24.0;        // days scanned: past the end of the library's window
constexpr double kSure = 23.0 / 24.0;        // days: events up to here are the library's too
constexpr double kNearStart = 1.0 / 1440.0;  // days: an event this close after the start is left to it
// Degrees: over 20 minutes the altitude leaves its chord by at most (2 pi)^2 / 8 / 72^2 rad =
// 0.055 degrees, so two samples of one sign farther than this from the horizon hide no touch of it.
constexpr double kTouch = 0.25;
constexpr double kGraze = 0.2;             // degrees: an extremum this close to the horizon is a graze
constexpr double kSlowSlope = 30.0;        // degrees a day: an event rising or setting slower is a graze
constexpr double kRootTolerance = 1e-9;    // days (0.1 ms)
constexpr double kNewtonTolerance = 1e-8;  // days: the last Newton step's size that ends the steps
constexpr double kSlopeStep = 1e-4;        // days, for the model's slope
constexpr double kModelPad = 0.01;         // days of nodes beyond the scanned span, for the slope
constexpr int kNewtonSteps = 4;
constexpr double kRad = std::numbers::pi / 180.0;

// The call's nodes, by their Julian Day: the Sun without ecliptic latitude (the almanac's), and
// the Sun's own place (the visible events).
struct SunNodeMemo : Memo<horizon::Node> {};
struct VisibleSunNodeMemo : Memo<horizon::Node> {};

horizon::Node sun_node(double t) {
    const EquatorialPlace p = sun_equatorial_on_ecliptic(t);
    return {p.right_ascension, p.declination, p.distance, sidereal_time(t)};
}

horizon::Node visible_sun_node(double t) {
    const EquatorialPlace p = sun_equatorial(t);
    return {p.right_ascension, p.declination, p.distance, sidereal_time(t)};
}

// What lifts the true altitude of the centre to the event's: for the visible events the refraction
// at the horizon and the semidiameter, so that the upper limb stands at an apparent altitude of 0.
double lift(Rising rising, double distance) {
    return rising == Rising::Visible
               ? horizon::horizon_refraction() + std::asin(horizon::kSunRadius / horizon::kAu / distance) / kRad
               : 0.0;
}

// The library's own altitude of the event's convention (0 at the event), degrees.
double library_altitude(double t, const Place& place, Rising rising) {
    if (rising == Rising::Centre) return sun_ecliptic_altitude(t, place);
    double distance = 0.0;
    const double h = sun_topocentric_altitude(t, place, distance);
    return h + lift(rising, distance);
}

// The model of that altitude (degrees) over a span of UT: geocentric (the Sun's parallax, under
// 9", is left to the library's altitude of the refinement).
class AltitudeModel {
public:
    AltitudeModel(double from, double to, const Place& place, Rising rising)
        : nodes_(rising == Rising::Centre
                     ? horizon::NodeTable::over<SunNodeMemo>(from, to, kModelPad, sun_node)
                     : horizon::NodeTable::over<VisibleSunNodeMemo>(from, to, kModelPad, visible_sun_node)),
          rising_(rising) {
        cos_lat_ = std::cos(place.latitude * kRad);
        sin_lat_ = std::sin(place.latitude * kRad);
        longitude_ = place.longitude;
    }

    double operator()(double t) const {
        const horizon::Node n = nodes_.at(t);
        const double dec = n.dec * kRad;
        const double hour_angle = (n.sidereal + longitude_ - n.ra) * kRad;
        return std::asin(sin_lat_ * std::sin(dec) + cos_lat_ * std::cos(dec) * std::cos(hour_angle)) / kRad +
               lift(rising_, n.distance);
    }

    double slope(double t) const { return ((*this)(t + kSlopeStep) - (*this)(t - kSlopeStep)) / (2.0 * kSlopeStep); }

private:
    horizon::NodeTable nodes_;
    Rising rising_;
    double cos_lat_ = 0.0, sin_lat_ = 0.0, longitude_ = 0.0;
};

using horizon::model_extremum;
using horizon::up;

// Newton steps from the model's root on the library's altitude, with the model's slope.
double refined(const AltitudeModel& h, double t, const Place& place, Rising rising) {
    const double slope = h.slope(t);
    for (int i = 0; i < kNewtonSteps; ++i) {
        const double step = library_altitude(t, place, rising) / slope;
        t -= step;
        if (std::fabs(step) <= kNewtonTolerance) break;
    }
    return t;
}

// The outcome of a scan: an event, none, or a case left to the library.
enum class Found { Event, None, Unsure };

// ---- the short solar theory of the quick events -------------------------------------------------

constexpr double kQuickStep = 2e-5;         // days (1.7 s): the Newton step that ends the quick event's steps
constexpr int kQuickNewtonSteps = 3;        // more is a case for the library
constexpr double kEarthRadius = 6378136.6;  // metres: the Sun's horizontal parallax from its distance

// The Sun's apparent right ascension and declination of date (degrees) and distance (AU) at jd
// (UT taken for TT: 70 s moves the Sun 0.001 degree), from the low-precision solar coordinates.
horizon::Node short_sun(double jd) {
    const double t = (jd - 2451545.0) / 36525.0;
    const double l0 = 280.46646 + t * (36000.76983 + t * 0.0003032);
    const double m = (357.52911 + t * (35999.05029 - t * 0.0001537)) * kRad;
    const double c = (1.914602 - t * (0.004817 + t * 0.000014)) * std::sin(m) +
                     (0.019993 - t * 0.000101) * std::sin(2.0 * m) + 0.000289 * std::sin(3.0 * m);
    const double omega = (125.04 - 1934.136 * t) * kRad;
    const double lambda = (l0 + c - 0.00569 - 0.00478 * std::sin(omega)) * kRad;
    const double eps = (23.439291 - 0.0130042 * t + 0.00256 * std::cos(omega)) * kRad;
    const double e = 0.016708634 - t * 0.000042037;
    const double nu = m + c * kRad;
    const double r = 1.000001018 * (1.0 - e * e) / (1.0 + e * std::cos(nu));
    const double gmst = 280.46061837 + 360.98564736629 * (jd - 2451545.0) + t * t * (0.000387933 - t / 38710000.0);
    return {std::atan2(std::cos(eps) * std::sin(lambda), std::cos(lambda)) / kRad,
            std::asin(std::sin(eps) * std::sin(lambda)) / kRad, r, gmst};
}

// The altitude of the convention's horizon for the theory's geocentric centre (degrees): 0 for the
// almanac's, the visible one's lowered by the lift and raised by the parallax.
double short_horizon(Rising rising, double distance) {
    if (rising == Rising::Centre) return 0.0;
    return std::asin(kEarthRadius / (horizon::kAu * distance)) / kRad - lift(rising, distance);
}

// The theory's altitude at jd, less its horizon's (degrees).
double short_altitude(double jd, const Place& place, Rising rising) {
    const horizon::Node n = short_sun(jd);
    const double lat = place.latitude * kRad;
    const double dec = n.dec * kRad;
    const double hour_angle = (n.sidereal + place.longitude - n.ra) * kRad;
    return std::asin(std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(hour_angle)) / kRad -
           short_horizon(rising, n.distance);
}

// The theory's hour angle of the event for the Sun's place `n` (degrees in [0, 360)) and the
// altitude's rate there (degrees a day); false where the Sun does not reach the horizon that day.
bool short_event_hour(const horizon::Node& n, const Place& place, bool rise, Rising rising, double& hour,
                      double& rate) {
    const double lat = place.latitude * kRad;
    const double dec = n.dec * kRad;
    const double cos_h0 = (std::sin(short_horizon(rising, n.distance) * kRad) - std::sin(lat) * std::sin(dec)) /
                          (std::cos(lat) * std::cos(dec));
    if (!(std::fabs(cos_h0) < 1.0)) return false;
    const double h0 = std::acos(cos_h0) / kRad;
    hour = rise ? 360.0 - h0 : h0;
    rate = 360.0 * std::cos(lat) * std::cos(dec) * std::sin(h0 * kRad);
    return true;
}

}  // namespace

std::optional<double> sun_horizon_event(double jd_start, const Place& place, bool rise, Rising rising) {
    const double end = jd_start + kLook;
    const AltitudeModel h(jd_start, end, place, rising);
    double event = 0.0;
    Found found = Found::None;
    // The event in [a, b], where the model changes side once: the first of the asked direction.
    const auto take = [&](double a, double ha, double b, double hb) {
        if (found != Found::None || up(ha) == rise) return;  // a rise starts below the horizon
        const double t = horizon::model_root(h, a, ha, b, hb, kRootTolerance);
        if (std::fabs(h.slope(t)) < kSlowSlope || t - jd_start < kNearStart || t - jd_start > kSure) {
            found = Found::Unsure;
            return;
        }
        event = refined(h, t, place, rising);
        found = Found::Event;
    };
    const auto n = static_cast<int>(std::ceil(kLook / kSampleStep));
    double a = jd_start, ha = h(a);
    if (std::fabs(ha) < kGraze) return std::nullopt;  // the start itself at the horizon
    for (int i = 1; i <= n && found == Found::None; ++i) {
        const double b = i == n ? end : jd_start + i * kSampleStep;
        const double hb = h(b);
        if (up(ha) != up(hb)) {
            take(a, ha, b, hb);
        } else if (std::fabs(ha) < kTouch || std::fabs(hb) < kTouch) {
            const double x = model_extremum(h, a, b, up(ha));
            const double hx = h(x);
            // Only a turn between the samples, nearer the horizon than both (or past it), can hide a touch.
            const double side = up(ha) ? 1.0 : -1.0;
            const bool turns = side * hx < std::min(side * ha, side * hb);
            if (!turns) {
                // monotonic between the samples: no touch
            } else if (std::fabs(hx) < kGraze) {
                found = Found::Unsure;
            } else if (up(hx) != up(ha)) {
                take(a, ha, x, hx);
                take(x, hx, b, hb);
            }
        }
        a = b;
        ha = hb;
    }
    if (found == Found::Unsure) return std::nullopt;
    return found == Found::Event ? event : 0.0;
}

}  // namespace almarind

namespace almarind {

std::optional<double> quick_sun_horizon_event(double jd_start, const Place& place, bool rise, Rising rising) {
    if (!(std::fabs(place.latitude) <= kQuickRiseLatitude) || !std::isfinite(jd_start)) return std::nullopt;
    // The first time after the start at which the theory's hour angle is the event's, then that
    // time again with the Sun's place there, twice (the hour angle turns about 360 degrees a day,
    // the event's by at most a degree a day: each pass leaves some 1e-3 of the error before it).
    const auto hour_angle = [&](const horizon::Node& n) { return norm360(n.sidereal + place.longitude - n.ra); };
    double hour = 0.0, rate = 0.0;
    horizon::Node n = short_sun(jd_start);
    if (!short_event_hour(n, place, rise, rising, hour, rate)) return std::nullopt;
    double t = jd_start + norm360(hour - hour_angle(n)) / 360.0;
    for (int i = 0; i < 2; ++i) {
        n = short_sun(t);
        if (!short_event_hour(n, place, rise, rising, hour, rate)) return std::nullopt;
        double gap = hour - hour_angle(n);
        if (gap > 180.0) gap -= 360.0;
        if (gap <= -180.0) gap += 360.0;
        t += gap / 360.0;
    }
    if (rate < kSlowSlope || t - jd_start < kNearStart || t - jd_start > kSure) return std::nullopt;
    // Newton's steps on the library's altitude, with the theory's slope.
    const double slope =
        (short_altitude(t + kSlopeStep, place, rising) - short_altitude(t - kSlopeStep, place, rising)) /
        (2.0 * kSlopeStep);
    if (!(std::fabs(slope) >= kSlowSlope) || (slope > 0.0) != rise) return std::nullopt;
    for (int i = 0; i < kQuickNewtonSteps; ++i) {
        const double step = library_altitude(t, place, rising) / slope;
        t -= step;
        if (!std::isfinite(t)) return std::nullopt;
        if (std::fabs(step) <= kQuickStep) {
            if (t - jd_start < kNearStart || t - jd_start > kSure) return std::nullopt;
            return t;
        }
    }
    return std::nullopt;
}

}  // namespace almarind
