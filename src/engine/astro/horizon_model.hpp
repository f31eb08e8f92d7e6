// What the horizon searches (moon_horizon, sun_horizon) share: the model of a body's place from
// nodes every half day of UT, and the root-finding on a model of an altitude (`h`: any callable
// giving the altitude in degrees at a UT Julian Day).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <swephexp.h>

#include "astro/rising.hpp"
#include "support/memo.hpp"

namespace almarind::horizon {

inline constexpr double kNodeStep = 0.5;                    // days between the model's nodes
inline constexpr double kSiderealPerDay = 360.98564736629;  // degrees of sidereal time a day of UT

// A body's geocentric apparent place and the sidereal time at one node, in degrees and AU.
struct Node {
    double ra = 0.0;
    double dec = 0.0;
    double distance = 0.0;
    double sidereal = 0.0;
};

// Degrees of refraction at the horizon in the standard atmosphere: minus the true altitude of a
// body whose apparent altitude is 0.
inline double horizon_refraction() {
    static const double r = [] {
        double out[20] = {0.0};
        return -swe_refrac_extended(0.0, 0.0, kStandardPressureHpa, kStandardTemperatureC, 0.0065, SE_APP_TO_TRUE, out);
    }();
    return r;
}

// The library's AU in metres, and the Sun's radius (half its solar diameter of 1,392,000 km).
inline constexpr double kAu = 1.49597870700e+11;
inline constexpr double kSunRadius = 696000000.0;

// x plus the whole turns that bring it nearest to `expected`.
inline double unwrapped(double x, double expected) { return x + 360.0 * std::round((expected - x) / 360.0); }

// The nodes (Julian Days that are multiples of 0.5, so every event of a call shares them and a
// result does not depend on the span it is asked in) covering [from - pad, to + pad], each from
// `node(t)` once a call (memo type `NodeMemo`, a Memo<Node>), with right ascension and sidereal
// time unwrapped from the first; `at(t)` interpolates them by four-point Lagrange polynomials.
class NodeTable {
public:
    template <class NodeMemo, class NodeAt>
    static NodeTable over(double from, double to, double pad, const NodeAt& node) {
        NodeTable table;
        table.first_ = static_cast<std::int64_t>(std::floor((from - pad) / kNodeStep)) - 1;
        const auto last = static_cast<std::int64_t>(std::floor((to + pad) / kNodeStep)) + 2;
        for (std::int64_t k = table.first_; k <= last; ++k) {
            const double t = static_cast<double>(k) * kNodeStep;
            Node n = memoised<NodeMemo>(bits_key(t, 0.0, 0.0, 0.0, 0), [&] { return node(t); });
            if (!table.nodes_.empty()) {
                n.ra = unwrapped(n.ra, table.nodes_.back().ra);
                n.sidereal = unwrapped(n.sidereal, table.nodes_.back().sidereal + kSiderealPerDay * kNodeStep);
            }
            table.nodes_.push_back(n);
        }
        return table;
    }

    Node at(double t) const {
        const double x = t / kNodeStep;
        const double k = std::floor(x);
        const double u = x - k;
        const Node* n = &nodes_[static_cast<std::size_t>(static_cast<std::int64_t>(k) - 1 - first_)];
        const double w0 = -u * (u - 1.0) * (u - 2.0) / 6.0;
        const double w1 = (u + 1.0) * (u - 1.0) * (u - 2.0) / 2.0;
        const double w2 = -(u + 1.0) * u * (u - 2.0) / 2.0;
        const double w3 = (u + 1.0) * u * (u - 1.0) / 6.0;
        const auto of = [&](double Node::* f) { return w0 * n[0].*f + w1 * n[1].*f + w2 * n[2].*f + w3 * n[3].*f; };
        return {of(&Node::ra), of(&Node::dec), of(&Node::distance), of(&Node::sidereal)};
    }

private:
    std::int64_t first_ = 0;
    std::vector<Node> nodes_;
};

inline bool up(double altitude) { return altitude >= 0.0; }

// The model's root in [a, b], where it changes side, to `tolerance` days (Illinois variant of the
// false position; at most 100 steps).
template <class Altitude>
double model_root(const Altitude& h, double a, double fa, double b, double fb, double tolerance) {
    double c = a;
    int side = 0;
    for (int i = 0; i < 100 && b - a > tolerance; ++i) {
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

// Where the model comes nearest the horizon in [a, b], from the side `above` (golden section, 40 steps).
template <class Altitude>
double model_extremum(const Altitude& h, double a, double b, bool above) {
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

}  // namespace almarind::horizon
