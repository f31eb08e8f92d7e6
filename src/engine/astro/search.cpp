#include "astro/search.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>
#include <unordered_map>
#include <vector>

#include "astro/angle_sample.hpp"
#include "astro/ephemeris.hpp"
#include "astro/literal_search.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

thread_local SearchMode t_mode = SearchMode::Fast;  // per thread, as every engine state

// A crossing of one target found by the fast search: its Julian Day and the distance within which
// the search's decisions are evaluated rather than predicted.
struct KnownCrossing {
    double jd;
    double guard;
};

// What the fast search keeps within a call.
struct SearchMemo {
    // Precise crossings found by the fast search, per angle and normalised target: a later search
    // for the same target may take one as its root once it has checked that it is the first
    // crossing in its direction.
    std::unordered_map<BitsKey, std::vector<KnownCrossing>, BitsKeyHash> crossings;
    // Instants whose Sun, Moon and ayanamsa are known in this call (the days' sunrises): the fast
    // search interpolates between neighbouring ones for the starting point of its root.
    std::set<double> anchors;
    std::size_t size() const { return crossings.size() + anchors.size(); }
};

using literal::holds;
using literal::literal_backward;
using literal::literal_forward;

// ---- the predicting search ---------------------------------------------------------------------
//
// The literal search decides by comparing angle values at a fixed sequence of instants: the hourly
// grid (built by repeated addition) and the bisection midpoints. For the almanac's angles every one
// of those decisions is known in advance once the crossing itself is known precisely, because:
//   1. the angle is a deterministic function of the Julian Day: the same instant always gives the
//      same bits, so a value computed once may be reused and a value not computed cannot differ
//      from the one the literal search would have computed;
//   2. the angle increases monotonically at a bounded speed (the speed at every sampled instant is
//      checked against the bounds), so at an instant farther than the guard from the crossing the
//      angle lies on a known side of the target by at least min_speed * guard (over 9e-9 degree),
//      many orders of magnitude above the rounding of the test's arithmetic;
//   3. consecutive crossings of one target are weeks apart, so an hour or its halves hold at most
//      one crossing.
// Then the test on [a, b] holds exactly when the crossing lies in [a, b], whenever both a and b are
// farther than the guard from it. The crossing is found by Newton steps on the angle's value and
// speed (the speed comes with every position at no extra cost) to well within kRootAccuracy; the
// guard is kGuardPerError times the bound on that root's own error (the last step's error bound
// plus the rounding of the Julian Day), never less than kMinGuard nor more than kGuard. A decision
// with an instant inside the guard is taken by evaluating the angle at the very instants the
// literal search would use and applying the same test. The grid, the midpoints and the
// final (a + b) * 0.5 are computed by the same operations, so the result is the same double.
// Wherever a premise fails (a value or speed not finite or out of bounds, Newton not settling, the
// scan leaving the crossing behind, a span beyond the ephemeris's range) the caller runs the literal
// search instead.

// The analytical ephemeris answers from 3000 BC to AD 3000 (Terrestrial Time); outside it positions
// are zeros and the angle is no longer the smooth function the prediction relies on.
constexpr double kSmoothFromJd = 625002.0;
constexpr double kSmoothToJd = 2817998.0;

constexpr double kGuard = 1e-6;          // days (0.086 s): decisions nearer the crossing are evaluated
constexpr double kRootAccuracy = 5e-8;   // days: bound on the error of the Newton root
constexpr double kGuardPerError = 20.0;  // the guard around a root, over the bound on its error
constexpr double kMinGuard = 1e-8;       // days (0.86 ms), some twenty steps of a Julian Day's bits
constexpr int kMaxNewtonSteps = 10;
// Relative error allowed for the speed as a slope (the library's speed is per TT day and its
// ayanamsa term is a mean rate; measured errors stay below 3e-5).
constexpr double kSlopeError = 1e-4;
// Bound on |angle''| / angle' in 1/day (the Moon's acceleration over its slowest speed, with margin).
constexpr double kCurvature = 0.25;
// The wrapped difference target - value, in (-180, 180].
double signed_gap(double target, double value) {
    double e = target - value;
    if (e > 180.0) e -= 360.0;
    if (e <= -180.0) e += 360.0;
    return e;
}

// Longest gap between two interpolation nodes that still gives a starting point within the one
// Newton step's reach (the error of the cubic grows with the gap's fourth power: about 1e-5 day
// for one day between sunrises).
constexpr double kMaxNodeGap = 1.5;
// Two crossings nearer than this are one crossing (the same target recurs weeks apart).
constexpr double kSameCrossing = 1e-3;

// Farthest that the cubic of the outer interval is followed beyond the call's first or last
// anchor: a limb's start before the first sunrise, or the next date's limb's end after the last
// one, lies within a limb's length (26.8 hours at most) of them.
constexpr double kMaxExtrapolation = 1.15;

// A starting point for the root of `angle` at target t near x0, from the cubic through the
// angle's values and speeds at the call's two anchors around it (or, beyond the call's first or
// last anchor, the cubic of the outer interval followed a little way out: its error grows with
// the distance, but stays near the one Newton step's reach); nullopt when the call has no two
// anchors there. Only a starting point: the root itself is still found and checked by Newton's
// steps.
std::optional<double> interpolated_root(Angle angle, const SearchMemo& cache, double x0, double t) {
    const std::set<double>& nodes = cache.anchors;
    if (nodes.size() < 2) return std::nullopt;
    auto hi = nodes.upper_bound(x0);
    if (hi == nodes.begin()) ++hi;  // before the first anchor
    if (hi == nodes.end()) --hi;    // after the last
    auto lo = std::prev(hi);
    // The crossing may lie in the neighbouring interval when x0 is near a node.
    for (int moves = 0; moves < 2; ++moves) {
        const double a1 = *lo;
        const double a2 = *hi;
        const double h = a2 - a1;
        if (!(h > 0.0 && h <= kMaxNodeGap)) return std::nullopt;
        const AngleSample s1 = sample_angle(angle, a1);
        const AngleSample s2 = sample_angle(angle, a2);
        const double v1 = norm360(s1.value);
        const double delta = norm360(norm360(s2.value) - v1);
        if (!(delta > 0.0 && delta < 180.0)) return std::nullopt;
        const double g = signed_gap(t, v1);
        if (g < 0.0 && lo != nodes.begin()) {
            hi = lo;
            --lo;
            continue;
        }
        if (g > delta && std::next(hi) != nodes.end()) {
            lo = hi;
            ++hi;
            continue;
        }
        // Cubic Hermite in u = (x - a1) / h: p(0) = 0, p(1) = delta, p'(0) = h s1, p'(1) = h s2;
        // u in [0, 1] between the anchors, below 0 before the first and above 1 after the last.
        const double m1 = h * s1.speed;
        const double m2 = h * s2.speed;
        const double u_min = g < 0.0 ? -kMaxExtrapolation / h : 0.0;
        const double u_max = g > delta ? 1.0 + kMaxExtrapolation / h : 1.0;
        double u = g < 0.0 ? g / m1 : g > delta ? 1.0 + (g - delta) / m2 : g / delta;
        if (!(u >= u_min && u <= u_max)) return std::nullopt;
        for (int i = 0; i < 8; ++i) {
            const double u2 = u * u;
            const double u3 = u2 * u;
            const double p = m1 * (u3 - 2.0 * u2 + u) + delta * (3.0 * u2 - 2.0 * u3) + m2 * (u3 - u2);
            const double dp =
                m1 * (3.0 * u2 - 4.0 * u + 1.0) + delta * (6.0 * u - 6.0 * u2) + m2 * (3.0 * u2 - 2.0 * u);
            if (!(dp > 0.0)) return std::nullopt;
            u -= (p - g) / dp;
            if (u < u_min) u = u_min;
            if (u > u_max) u = u_max;
        }
        if (!std::isfinite(u)) return std::nullopt;
        return a1 + u * h;
    }
    return std::nullopt;
}

// One search in one direction (+1 forward, -1 backward) over an angle given by `sample`
// (a Julian Day to an AngleSample). `run` returns the literal search's result, or nullopt when a
// premise does not hold. Within a call, the crossings it finds are recorded in the call's cache
// and those recorded by earlier searches are reused.
template <class Sampler>
class PredictingSearch {
public:
    PredictingSearch(const Sampler& sample, SpeedBounds bounds, Angle angle, int direction, double start_jd,
                     double target_deg)
        : sample_(sample),
          bounds_(bounds),
          angle_(angle),
          dir_(direction),
          start_(start_jd),
          t_(norm360(target_deg)),
          cache_(call_slot<SearchMemo>()) {}

    std::optional<std::optional<double>> run(double span) {
        if (!std::isfinite(start_) || !std::isfinite(span) || !std::isfinite(t_)) return std::nullopt;
        const double end = dir_ > 0 ? start_ + span : start_ - span;
        double cur = start_;
        double prev = cur;
        auto step = [&] {
            prev = cur;
            cur = dir_ > 0 ? cur + kSearchStep : cur - kSearchStep;
        };
        auto beyond_end = [&] { return dir_ > 0 ? cur > end : cur < end; };

        step();
        if (beyond_end()) return std::optional<double>{};  // the literal search evaluates nothing

        const std::optional<Evaluated> s0 = at(start_);
        if (!s0) return std::nullopt;
        // How far the angle must still move (forward in time) or has moved since the target
        // (backward) from the start.
        const double d = dir_ > 0 ? norm360(t_ - s0->value) : norm360(s0->value - t_);
        // The neighbouring crossing on the other side of the start is within the guard: the first
        // hour, which starts there, is then decided by evaluation.
        start_near_other_ = d > 360.0 - bounds_.max_speed * kGuard;
        if (d == 0.0) {
            root_ = start_;
        } else if (d / bounds_.max_speed > span + 2.0 * kGuard) {
            // Even at the highest speed the crossing lies beyond the span's end.
            root_ = dir_ * std::numeric_limits<double>::infinity();
        } else if (!known_root(d) && !new_root(d, s0->speed)) {
            return std::nullopt;
        }

        // The hourly scan, each hour decided from the root unless one of its ends is in the guard.
        for (bool first = true;; first = false) {
            if (!first) {
                step();
                if (beyond_end()) return std::optional<double>{};
            }
            const std::optional<bool> h = dir_ > 0 ? decide(prev, cur) : decide(cur, prev);
            if (!h) return std::nullopt;
            if (*h) break;
            if (dir_ * (cur - root_) > kGuard) return std::nullopt;  // the root was left behind
        }
        double a = dir_ > 0 ? prev : cur;
        double b = dir_ > 0 ? cur : prev;
        if (!(a - kGuard <= root_ && root_ <= b + kGuard)) return std::nullopt;

        // The bisection, decision by decision as the literal search takes them.
        if (!(b - a < kSearchTolerance)) {
            for (int halving = 1;; ++halving) {
                const double mid = (a + b) * 0.5;
                const std::optional<bool> h = decide(a, mid);
                if (!h) return std::nullopt;
                if (*h) {
                    b = mid;
                } else {
                    a = mid;
                }
                if (halving == kSearchMaxHalvings || b - a < kSearchTolerance) break;
            }
        }
        return std::optional<double>{(a + b) * 0.5};
    }

private:
    struct Evaluated {
        double jd;
        double value;  // norm360 of the angle, as the literal search compares it
        double speed;
    };

    // Bound on the error of the root x reached by a last Newton step of adx days.
    static double root_error(double x, double adx) {
        const double ulp = std::nextafter(std::fabs(x), std::numeric_limits<double>::infinity()) - std::fabs(x);
        return 2.0 * adx * (kSlopeError + kCurvature * adx) + 4.0 * ulp;
    }

    // The angle at jd, evaluated once per instant; nullopt when a premise fails there.
    std::optional<Evaluated> at(double jd) {
        for (std::size_t i = 0; i < count_; ++i) {
            if (std::bit_cast<std::uint64_t>(known_[i].jd) == std::bit_cast<std::uint64_t>(jd)) {
                return known_[i];
            }
        }
        const AngleSample s = sample_(jd);
        if (!std::isfinite(s.value) || !(s.speed >= bounds_.min_speed && s.speed <= bounds_.max_speed)) {
            return std::nullopt;
        }
        const Evaluated e{jd, norm360(s.value), s.speed};
        if (count_ < known_.size()) known_[count_++] = e;  // a search needs far fewer
        return e;
    }

    BitsKey crossing_key() const { return bits_key(t_, 0.0, 0.0, 0.0, static_cast<std::int64_t>(angle_)); }

    // The first crossing in the search direction, d degrees away, when it is the same time away
    // as a crossing of this target found earlier in the call could be.
    bool known_root(double d) {
        if (cache_ == nullptr) return false;
        const auto it = cache_->crossings.find(crossing_key());
        if (it == cache_->crossings.end()) return false;
        for (const KnownCrossing& r : it->second) {
            if (first_in_direction(r.jd, d)) {
                root_ = r.jd;
                guard_ = r.guard;
                return true;
            }
        }
        return false;
    }

    // A crossing found by Newton's steps, from the call's interpolation nodes when they reach it,
    // else from the start; recorded for the searches that follow.
    bool new_root(double d, double start_speed) {
        const double x0 = start_ + dir_ * (d / start_speed);
        bool found = false;
        if (cache_ != nullptr) {
            if (const std::optional<double> guess = interpolated_root(angle_, *cache_, x0, t_)) {
                found = find_root(d, *guess);
            }
        }
        if (!found) found = find_root(d, x0);
        if (!found || cache_ == nullptr) return found;
        std::vector<KnownCrossing>& roots = cache_->crossings[crossing_key()];
        for (const KnownCrossing& r : roots) {
            if (std::fabs(r.jd - root_) < kSameCrossing) return true;
        }
        roots.push_back({root_, guard_});
        return true;
    }

    // The crossing at `root` is the first one in the search direction: the time to it fits the
    // distance d at the angle's possible speeds (one more turn would take far longer).
    bool first_in_direction(double root, double d) const {
        const double elapsed = dir_ * (root - start_);
        return elapsed >= d / bounds_.max_speed - kGuard && elapsed <= d / bounds_.min_speed + kGuard;
    }

    // Newton steps from x towards the crossing d degrees away in the search direction.
    bool find_root(double d, double x) {
        for (int i = 0; i < kMaxNewtonSteps; ++i) {
            if (!(x >= kSmoothFromJd && x <= kSmoothToJd)) return false;
            const std::optional<Evaluated> s = at(x);
            if (!s) return false;
            const double dx = signed_gap(t_, s->value) / s->speed;
            x += dx;
            if (!std::isfinite(x)) return false;
            // The error left after this step is at most |dx| (slope error + curvature * |dx|),
            // doubled for the step's own inexactness.
            const double adx = std::fabs(dx);
            if (2.0 * adx * (kSlopeError + kCurvature * adx) < kRootAccuracy) {
                if (!first_in_direction(x, d)) return false;
                root_ = x;
                guard_ = std::clamp(kGuardPerError * root_error(x, adx), kMinGuard, kGuard);
                return true;
            }
        }
        return false;
    }

    bool near_root(double jd) const { return std::fabs(jd - root_) <= guard_ || (jd == start_ && start_near_other_); }

    // The crossing test on [a, b] (a earlier); nullopt when a premise fails.
    std::optional<bool> decide(double a, double b) {
        if (!near_root(a) && !near_root(b)) return a <= root_ && root_ <= b;
        const std::optional<Evaluated> ea = at(a);
        if (!ea) return std::nullopt;
        // The test needs dist <= delta < 180: a target 180 degrees or more ahead of f(a) never
        // passes, whatever f(b) is.
        if (!(norm360(t_ - ea->value) < 180.0)) return false;
        const std::optional<Evaluated> eb = at(b);
        if (!eb) return std::nullopt;
        return holds(ea->value, eb->value, t_);
    }

    const Sampler& sample_;
    SpeedBounds bounds_;
    Angle angle_;
    int dir_;
    double start_;
    double t_;
    double root_ = 0.0;
    double guard_ = kGuard;  // decisions with an instant this near root_ are evaluated
    bool start_near_other_ = false;
    std::array<Evaluated, 32> known_{};
    std::size_t count_ = 0;
    SearchMemo* cache_;
};

// The literal search's result for one of the almanac's angles, predicted; nullopt when a premise
// does not hold.
std::optional<std::optional<double>> predicted_crossing(Angle angle, int direction, double start_jd, double target_deg,
                                                        double span) {
    // The whole search, the first grid point past the end included, must stay where the angle is
    // smooth.
    const double lo = direction > 0 ? start_jd : start_jd - span - kSearchStep;
    const double hi = direction > 0 ? start_jd + span + kSearchStep : start_jd;
    if (!(lo >= kSmoothFromJd && hi <= kSmoothToJd)) return std::nullopt;
    const auto sample = [angle](double jd) { return sample_angle(angle, jd); };
    PredictingSearch<decltype(sample)> search(sample, speed_bounds(angle), angle, direction, start_jd, target_deg);
    return search.run(span);
}

}  // namespace

double angle_at(Angle angle, double jd) { return sample_angle(angle, jd).value; }

std::optional<double> find_crossing_forward(const std::function<double(double)>& f, double start_jd, double target_deg,
                                            double max_span_days) {
    return literal_forward(f, start_jd, target_deg, max_span_days);
}

std::optional<double> find_crossing_backward(const std::function<double(double)>& f, double start_jd, double target_deg,
                                             double max_span_days) {
    return literal_backward(f, start_jd, target_deg, max_span_days);
}

std::optional<double> find_crossing_forward(Angle angle, double start_jd, double target_deg, double max_span_days) {
    ensure_initialised();
    if (t_mode == SearchMode::Fast) {
        if (const auto r = predicted_crossing(angle, +1, start_jd, target_deg, max_span_days)) return *r;
    }
    const auto f = [angle](double jd) { return angle_at(angle, jd); };
    return literal_forward(f, start_jd, target_deg, max_span_days);
}

std::optional<double> find_crossing_backward(Angle angle, double start_jd, double target_deg, double max_span_days) {
    ensure_initialised();
    if (t_mode == SearchMode::Fast) {
        if (const auto r = predicted_crossing(angle, -1, start_jd, target_deg, max_span_days)) return *r;
    }
    const auto f = [angle](double jd) { return angle_at(angle, jd); };
    return literal_backward(f, start_jd, target_deg, max_span_days);
}

SearchMode search_mode() { return t_mode; }

// The reference mode computes everything literally: no call keeps a memo.
SearchModeScope::SearchModeScope(SearchMode mode) : previous_(t_mode), previous_memos_(memos_enabled()) {
    t_mode = mode;
    set_memos_enabled(mode == SearchMode::Fast);
}
SearchModeScope::~SearchModeScope() {
    t_mode = previous_;
    set_memos_enabled(previous_memos_);
}

void note_anchor(double jd_ut) {
    SearchMemo* memo = call_slot<SearchMemo>();
    if (memo == nullptr || !std::isfinite(jd_ut)) return;
    calc_body(jd_ut, kSun);
    calc_body(jd_ut, kMoon);
    ayanamsa(jd_ut);
    memo->anchors.insert(jd_ut);
}

std::size_t known_crossings_in_call() {
    const SearchMemo* memo = call_slot<SearchMemo>();
    return memo ? memo->crossings.size() : 0;
}

}  // namespace almarind
