// The literal angle-crossing search of astro/search.hpp, as written there: hourly steps by repeated
// addition from the start, the crossing test on each hour, then halvings of the hour that holds the
// crossing. Every end is evaluated anew; it is the reference that the predicting search of
// search.cpp reproduces bit for bit, and the search it falls back on wherever its premises fail.
#pragma once

#include <cmath>
#include <optional>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"

namespace almarind::literal {

// The crossing test on [a, b], given the normalised values at both ends.
inline bool holds(double fa, double fb, double t) {
    const double delta = norm360(fb - fa);
    const double dist = norm360(t - fa);
    return delta < 180.0 && dist <= delta;
}

template <class F>
inline double refine(const F& f, double a, double b, double t) {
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
        if (cur == prev) return std::nullopt;  // an infinite (or huge) start: the step no longer moves the time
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
        if (cur == later) return std::nullopt;  // an infinite (or huge) start: the step no longer moves the time
        if (holds(norm360(f(cur)), norm360(f(later)), t)) break;
    }
    return refine(f, cur, later, t);
}

}  // namespace almarind::literal
