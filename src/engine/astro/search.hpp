// The angle-crossing search: the one root-finder of the almanac.
//
// A crossing over [a, b] (a earlier): the angle moves forward by less than 180 degrees from a to b
// and passes over or reaches the target (both ends inclusive). The forward search steps from
// start_jd by repeated addition of one hour until an hour holds a crossing or the step passes
// start_jd + max_span_days; the backward search steps back likewise. The hour is then halved,
// keeping the half [a, mid] when it holds the crossing, until it is shorter than one second or
// after 50 halvings; the result is the middle of the last interval. Decreasing angles are never
// found. Returns nullopt when no hour within the span holds a crossing.
//
// Error against the true crossing: the search itself places an instant within +-0.44 s of the
// crossing of the ephemeris's angle (the last interval is shorter than a second and its middle is
// returned); the Moshier ephemeris's own positions put that crossing about 1 s (median) and at
// most 6 s from the one of JPL's DE421 ephemeris over 1900-2050 (measured). An instant is thus
// good to a few seconds: far finer than the minute to which the almanac writes its times.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace almarind {

inline constexpr double kSearchStep = 1.0 / 24.0;          // one hour
inline constexpr double kSearchTolerance = 1.0 / 86400.0;  // one second
inline constexpr int kSearchMaxHalvings = 50;

// The almanac's angle functions of a UT Julian Day, each in [0, 360):
//   Elongation    norm360(norm360(Moon) - norm360(Sun)), tropical
//   SiderealMoon  norm360(norm360(Moon) - ayanamsa)
//   YogaSum       norm360(sidereal Sun + sidereal Moon)
//   SiderealSun   norm360(norm360(Sun) - ayanamsa)
enum class Angle { Elongation, SiderealMoon, YogaSum, SiderealSun };

// The value of an angle function at jd_ut (computes the positions afresh).
double angle_at(Angle angle, double jd_ut);

// The literal search over any angle function (the reference: every end evaluated anew).
std::optional<double> find_crossing_forward(const std::function<double(double)>& f, double start_jd, double target_deg,
                                            double max_span_days);
std::optional<double> find_crossing_backward(const std::function<double(double)>& f, double start_jd, double target_deg,
                                             double max_span_days);

// The search over one of the almanac's angles; bit-for-bit the result of the literal search.
// In the fast mode the hour and every halving are predicted from a precise root of the angle and
// evaluated only within a tiny guard of it; where the angle's premises (finite values, speed within
// its bounds, a span inside the ephemeris's range) do not hold, the literal search runs instead.
std::optional<double> find_crossing_forward(Angle angle, double start_jd, double target_deg, double max_span_days);
std::optional<double> find_crossing_backward(Angle angle, double start_jd, double target_deg, double max_span_days);

// Which algorithm serves the almanac's angles on the calling thread. Reference is the literal
// search (for tests and benchmarks only; not reachable from Python).
enum class SearchMode { Fast, Reference };
SearchMode search_mode();

// Selects the calling thread's search mode for the lifetime of the scope (tests and benchmarks).
class SearchModeScope {
public:
    explicit SearchModeScope(SearchMode mode);
    ~SearchModeScope();
    SearchModeScope(const SearchModeScope&) = delete;
    SearchModeScope& operator=(const SearchModeScope&) = delete;

private:
    SearchMode previous_;
    bool previous_memos_;
};

// Computes the Sun, Moon and ayanamsa at jd_ut within the call (once) and keeps jd_ut as an
// interpolation node for the searches that follow. Does nothing outside a call or for a jd_ut that
// is not finite.
void note_anchor(double jd_ut);

// The targets whose crossings the calling thread's call has recorded (0 outside a call).
std::size_t known_crossings_in_call();

}  // namespace almarind
