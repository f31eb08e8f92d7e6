#include "astro/moon_horizon.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <swephexp.h>

#include "astro/ephemeris.hpp"
#include "astro/horizon_model.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

constexpr double kSampleStep = 1.0 / 48.0;  // days between samples of the altitude
// Degrees: two samples of one sign this close to the horizon may hide a touch of it between them.
// Over half an hour the altitude leaves its chord by at most (2 pi)^2 / 8 / 48^2 rad = 0.12 degrees.
constexpr double kTouch = 0.25;
constexpr double kMargin = 1.0 / 1440.0;   // days: events this close outside the window are refined too
constexpr double kModelPad = 0.01;         // days of nodes beyond the sampled span, for the slope
constexpr double kRootTolerance = 1.0e-9;  // days (0.1 ms)
constexpr double kSlopeStep = 1.0e-4;      // days, for the model's slope at a root
constexpr double kMaxStep = 1.0e-3;        // days: a longer Newton step (a graze) keeps the last point
constexpr int kNewtonSteps = 4;
constexpr double kRad = std::numbers::pi / 180.0;
// The library's Earth (its EARTH_RADIUS in metres and EARTH_OBLATENESS).
constexpr double kEarthRadius = 6378136.6;
constexpr double kFlattening = 1.0 / 298.25642;
constexpr double kMoonRadius = 1737500.0;  // metres: half the library's lunar diameter of 3475 km

using horizon::horizon_refraction;
using horizon::kAu;

// The call's nodes, by their Julian Day.
struct MoonNodeMemo : Memo<horizon::Node> {};

horizon::Node moon_node(double t) {
    const EquatorialPlace p = moon_equatorial(t);
    return {p.right_ascension, p.declination, p.distance, sidereal_time(t)};
}

// The model of the Moon's topocentric altitude (degrees) over a span of UT.
class AltitudeModel {
public:
    AltitudeModel(double from, double to, const Place& place, Rising rising)
        : nodes_(horizon::NodeTable::over<MoonNodeMemo>(from, to, kModelPad, moon_node)),
          refraction_(rising == Rising::Visible ? horizon_refraction() : 0.0),
          visible_(rising == Rising::Visible) {
        const double phi = place.latitude * kRad;
        cos_lat_ = std::cos(phi);
        sin_lat_ = std::sin(phi);
        const double b = (1.0 - kFlattening) * (1.0 - kFlattening);
        const double c = 1.0 / std::sqrt(cos_lat_ * cos_lat_ + b * sin_lat_ * sin_lat_);
        rho_cos_ = (kEarthRadius * c + place.altitude) * cos_lat_ / kAu;
        rho_sin_ = (kEarthRadius * b * c + place.altitude) * sin_lat_ / kAu;
        longitude_ = place.longitude;
    }

    // The altitude of the centre of the disc, lifted (visible events) by what puts the upper limb
    // at an apparent altitude of 0: the refraction at the horizon and the semidiameter.
    double operator()(double t) const {
        double distance = 0.0;
        const double h = centre_altitude(t, distance);
        return h + lift(distance);
    }

    // The lift at t, for the library's own altitude of the centre.
    double lift_at(double t) const {
        double distance = 0.0;
        centre_altitude(t, distance);
        return lift(distance);
    }

private:
    double lift(double distance) const {
        return visible_ ? refraction_ + std::asin(kMoonRadius / kAu / distance) / kRad : 0.0;
    }

    // The topocentric altitude of the centre (degrees) and distance (AU) at t.
    double centre_altitude(double t, double& distance) const {
        const horizon::Node n = nodes_.at(t);
        const double ra = n.ra * kRad;
        const double dec = n.dec * kRad;
        const double r = n.distance;
        const double theta = (n.sidereal + longitude_) * kRad;
        const double ct = std::cos(theta);
        const double st = std::sin(theta);
        // The Moon from the observer, on the true equator of date; the zenith's direction.
        const double mx = r * std::cos(dec) * std::cos(ra) - rho_cos_ * ct;
        const double my = r * std::cos(dec) * std::sin(ra) - rho_cos_ * st;
        const double mz = r * std::sin(dec) - rho_sin_;
        const double up = mx * cos_lat_ * ct + my * cos_lat_ * st + mz * sin_lat_;
        distance = std::sqrt(mx * mx + my * my + mz * mz);
        return std::asin(up / distance) / kRad;
    }

    horizon::NodeTable nodes_;
    double cos_lat_ = 0.0, sin_lat_ = 0.0, rho_cos_ = 0.0, rho_sin_ = 0.0, longitude_ = 0.0;
    double refraction_ = 0.0;
    bool visible_ = false;
};

using horizon::model_extremum;
using horizon::up;

// Newton steps from the model's root on the library's altitude, with the model's slope: one
// where the step's remaining error, about |h'' / (2 h')| step^2, is within the tolerance (nearly
// always); more where the Moon grazes the horizon and its altitude turns.
double refined(const AltitudeModel& h, double t, const Place& place) {
    for (int i = 0; i < kNewtonSteps; ++i) {
        const double before = h(t - kSlopeStep), at = h(t), after = h(t + kSlopeStep);
        const double slope = (after - before) / (2.0 * kSlopeStep);
        const double curvature = (after - 2.0 * at + before) / (kSlopeStep * kSlopeStep);
        const double step = (moon_topocentric_altitude(t, place) + h.lift_at(t)) / slope;
        if (!(std::fabs(step) <= kMaxStep)) return t;
        t -= step;
        if (std::fabs(curvature / (2.0 * slope)) * step * step <= kRootTolerance) return t;
    }
    return t;
}

}  // namespace

MoonHorizonEvents moon_horizon_events(double start_jd, double end_jd, const Place& place, Rising rising) {
    const double from = start_jd - kMargin;
    const double to = end_jd + kMargin;
    const AltitudeModel h(from, to, place, rising);
    MoonHorizonEvents r;
    bool have_rise = false, have_set = false;
    // The event in [a, b], where the model changes side once.
    const auto event = [&](double a, double ha, double b, double hb) {
        const bool rises = !up(ha);
        if (rises ? have_rise : have_set) return;
        const double t = refined(h, horizon::model_root(h, a, ha, b, hb, kRootTolerance), place);
        if (t < start_jd || t >= end_jd) return;
        (rises ? r.rise_jd : r.set_jd) = t;
        (rises ? have_rise : have_set) = true;
    };
    const auto n = static_cast<int>(std::ceil((to - from) / kSampleStep));
    const double step = (to - from) / n;
    double a = from, ha = h(a);
    for (int i = 1; i <= n && !(have_rise && have_set); ++i) {
        const double b = i == n ? to : from + i * step;
        const double hb = h(b);
        if (up(ha) != up(hb)) {
            event(a, ha, b, hb);
        } else if (std::fabs(ha) < kTouch || std::fabs(hb) < kTouch) {
            const double x = model_extremum(h, a, b, up(ha));
            const double hx = h(x);
            if (up(hx) != up(ha)) {
                event(a, ha, x, hx);
                event(x, hx, b, hb);
            }
        }
        a = b;
        ha = hb;
    }
    return r;
}

}  // namespace almarind
