#include "astro/moon_horizon.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <swephexp.h>

#include "astro/ephemeris.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

constexpr double kNodeStep = 0.5;                    // days between the model's nodes
constexpr double kSiderealPerDay = 360.98564736629;  // degrees of sidereal time a day of UT
constexpr double kSampleStep = 1.0 / 48.0;           // days between samples of the altitude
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
// The library's Earth (its EARTH_RADIUS in metres and EARTH_OBLATENESS) and its AU in metres.
constexpr double kEarthRadius = 6378136.6;
constexpr double kFlattening = 1.0 / 298.25642;
constexpr double kAu = 1.49597870700e+11;
constexpr double kMoonRadius = 1737500.0;  // metres: half the library's lunar diameter of 3475 km

// Degrees of refraction at the horizon in the standard atmosphere: minus the true altitude of a
// body whose apparent altitude is 0.
double horizon_refraction() {
    static const double r = [] {
        double out[20] = {0.0};
        return -swe_refrac_extended(0.0, 0.0, kStandardPressureHpa, kStandardTemperatureC, 0.0065, SE_APP_TO_TRUE, out);
    }();
    return r;
}

// The Moon's geocentric apparent place and the sidereal time at one node, in degrees and AU.
struct Node {
    double ra = 0.0;
    double dec = 0.0;
    double distance = 0.0;
    double sidereal = 0.0;
};

// The call's nodes, by their Julian Day.
struct MoonNodeMemo : Memo<Node> {};

Node node_at(std::int64_t k) {
    const double t = static_cast<double>(k) * kNodeStep;
    return memoised<MoonNodeMemo>(bits_key(t, 0.0, 0.0, 0.0, 0), [&] {
        const EquatorialPlace p = moon_equatorial(t);
        return Node{p.right_ascension, p.declination, p.distance, sidereal_time(t)};
    });
}

// x plus the whole turns that bring it nearest to `expected`.
double unwrapped(double x, double expected) { return x + 360.0 * std::round((expected - x) / 360.0); }

// The model of the Moon's topocentric altitude (degrees) over a span of UT.
class AltitudeModel {
public:
    AltitudeModel(double from, double to, const Place& place, Rising rising)
        : refraction_(rising == Rising::Visible ? horizon_refraction() : 0.0), visible_(rising == Rising::Visible) {
        first_ = static_cast<std::int64_t>(std::floor((from - kModelPad) / kNodeStep)) - 1;
        const auto last = static_cast<std::int64_t>(std::floor((to + kModelPad) / kNodeStep)) + 2;
        for (std::int64_t k = first_; k <= last; ++k) {
            Node n = node_at(k);
            if (!nodes_.empty()) {
                n.ra = unwrapped(n.ra, nodes_.back().ra);
                n.sidereal = unwrapped(n.sidereal, nodes_.back().sidereal + kSiderealPerDay * kNodeStep);
            }
            nodes_.push_back(n);
        }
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
        const double x = t / kNodeStep;
        const double k = std::floor(x);
        const double u = x - k;
        const Node* n = &nodes_[static_cast<std::size_t>(static_cast<std::int64_t>(k) - 1 - first_)];
        const double w0 = -u * (u - 1.0) * (u - 2.0) / 6.0;
        const double w1 = (u + 1.0) * (u - 1.0) * (u - 2.0) / 2.0;
        const double w2 = -(u + 1.0) * u * (u - 2.0) / 2.0;
        const double w3 = (u + 1.0) * u * (u - 1.0) / 6.0;
        const auto at = [&](double Node::* f) { return w0 * n[0].*f + w1 * n[1].*f + w2 * n[2].*f + w3 * n[3].*f; };
        const double ra = at(&Node::ra) * kRad;
        const double dec = at(&Node::dec) * kRad;
        const double r = at(&Node::distance);
        const double theta = (at(&Node::sidereal) + longitude_) * kRad;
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

    std::int64_t first_ = 0;
    std::vector<Node> nodes_;  // right ascension and sidereal time unwrapped from the first
    double cos_lat_ = 0.0, sin_lat_ = 0.0, rho_cos_ = 0.0, rho_sin_ = 0.0, longitude_ = 0.0;
    double refraction_ = 0.0;
    bool visible_ = false;
};

bool up(double altitude) { return altitude >= 0.0; }

// The model's root in [a, b], where it changes side (Illinois variant of the false position).
double model_root(const AltitudeModel& h, double a, double fa, double b, double fb) {
    double c = a;
    int side = 0;
    for (int i = 0; i < 100 && b - a > kRootTolerance; ++i) {
        c = (a * fb - b * fa) / (fb - fa);
        const double fc = h(c);
        if (up(fc) == up(fb)) {
            b = c;
            fb = fc;
            if (side == -1) fa /= 2.0;
            side = -1;
        } else {
            a = c;
            fa = fc;
            if (side == 1) fb /= 2.0;
            side = 1;
        }
    }
    return c;
}

// Where the model comes nearest the horizon in [a, b], from the side `above` (golden section).
double model_extremum(const AltitudeModel& h, double a, double b, bool above) {
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    const double s = above ? 1.0 : -1.0;
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = s * h(x1), f2 = s * h(x2);
    for (int i = 0; i < 40; ++i) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = s * h(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = s * h(x2);
        }
    }
    return f1 < f2 ? x1 : x2;
}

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
        const double t = refined(h, model_root(h, a, ha, b, hb), place);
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
