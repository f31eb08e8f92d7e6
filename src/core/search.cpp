#include "search.hpp"

#include <cmath>

#include "ephemeris.hpp"

namespace almarind {

namespace {

SearchMode g_mode = SearchMode::Fast;

// The crossing test on [a, b], given the normalised values at both ends.
bool holds(double fa, double fb, double t) {
    const double delta = norm360(fb - fa);
    const double dist = norm360(t - fa);
    return delta < 180.0 && dist <= delta;
}

template <class F>
double refine(const F& f, double a, double b, double t) {
    if (!(b - a < kSearchTolerance)) {
        for (int halving = 1;; ++halving) {
            const double mid = (a + b) * 0.5;
            if (holds(norm360(f(a)), norm360(f(mid)), t)) {
                b = mid;
            } else {
                a = mid;
            }
            if (halving == kSearchMaxHalvings || b - a < kSearchTolerance) break;
        }
    }
    return (a + b) * 0.5;
}

template <class F>
std::optional<double> literal_forward(const F& f, double start_jd, double target_deg, double span) {
    const double t = norm360(target_deg);
    const double end = start_jd + span;
    double prev = start_jd;
    double cur = start_jd;
    for (;;) {
        prev = cur;
        cur = cur + kSearchStep;
        if (cur > end || std::isnan(cur) || std::isnan(end)) return std::nullopt;
        if (holds(norm360(f(prev)), norm360(f(cur)), t)) break;
    }
    return refine(f, prev, cur, t);
}

template <class F>
std::optional<double> literal_backward(const F& f, double start_jd, double target_deg, double span) {
    const double t = norm360(target_deg);
    const double end = start_jd - span;
    double later = start_jd;
    double cur = start_jd;
    for (;;) {
        later = cur;
        cur = cur - kSearchStep;
        if (cur < end || std::isnan(cur) || std::isnan(end)) return std::nullopt;
        if (holds(norm360(f(cur)), norm360(f(later)), t)) break;
    }
    return refine(f, cur, later, t);
}

}  // namespace

double angle_at(Angle angle, double jd) {
    switch (angle) {
        case Angle::Elongation: {
            const double moon = norm360(calc_body(jd, 1).longitude);
            const double sun = norm360(calc_body(jd, 0).longitude);
            return norm360(moon - sun);
        }
        case Angle::SiderealMoon: {
            const double moon = norm360(calc_body(jd, 1).longitude);
            return norm360(moon - ayanamsa(jd));
        }
        case Angle::YogaSum: {
            const double sun = norm360(norm360(calc_body(jd, 0).longitude) - ayanamsa(jd));
            const double moon = norm360(norm360(calc_body(jd, 1).longitude) - ayanamsa(jd));
            return norm360(sun + moon);
        }
        case Angle::SiderealSun: {
            const double sun = norm360(calc_body(jd, 0).longitude);
            return norm360(sun - ayanamsa(jd));
        }
    }
    return 0.0;
}

std::optional<double> find_crossing_forward(const std::function<double(double)>& f, double start_jd,
                                            double target_deg, double max_span_days) {
    return literal_forward(f, start_jd, target_deg, max_span_days);
}

std::optional<double> find_crossing_backward(const std::function<double(double)>& f, double start_jd,
                                             double target_deg, double max_span_days) {
    return literal_backward(f, start_jd, target_deg, max_span_days);
}

std::optional<double> find_crossing_forward(Angle angle, double start_jd, double target_deg,
                                            double max_span_days) {
    ensure_initialised();
    const auto f = [angle](double jd) { return angle_at(angle, jd); };
    return literal_forward(f, start_jd, target_deg, max_span_days);
}

std::optional<double> find_crossing_backward(Angle angle, double start_jd, double target_deg,
                                             double max_span_days) {
    ensure_initialised();
    const auto f = [angle](double jd) { return angle_at(angle, jd); };
    return literal_backward(f, start_jd, target_deg, max_span_days);
}

SearchMode search_mode() { return g_mode; }

SearchModeScope::SearchModeScope(SearchMode mode) : previous_(g_mode) { g_mode = mode; }
SearchModeScope::~SearchModeScope() { g_mode = previous_; }

}  // namespace almarind
