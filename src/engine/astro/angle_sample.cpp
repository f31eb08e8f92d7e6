#include "astro/angle_sample.hpp"

#include "astro/ephemeris.hpp"

namespace almarind {

SpeedBounds speed_bounds(Angle angle) {
    switch (angle) {
        case Angle::Elongation: return {10.0, 15.0};
        case Angle::SiderealMoon: return {11.0, 16.0};
        case Angle::YogaSum: return {12.0, 17.0};
        case Angle::SiderealSun: return {0.9, 1.1};
    }
    return {1.0, 0.0};  // no speed fits: every premise check fails
}

AngleSample sample_angle(Angle angle, double jd) {
    switch (angle) {
        case Angle::Elongation: {
            const BodyPosition moon = calc_body(jd, kMoon);
            const BodyPosition sun = calc_body(jd, kSun);
            return {norm360(norm360(moon.longitude) - norm360(sun.longitude)), moon.speed - sun.speed};
        }
        case Angle::SiderealMoon: {
            const BodyPosition moon = calc_body(jd, kMoon);
            return {norm360(norm360(moon.longitude) - ayanamsa(jd)), moon.speed - kAyanamsaRate};
        }
        case Angle::YogaSum: {
            const BodyPosition sun = calc_body(jd, kSun);
            const double ay = ayanamsa(jd);
            const BodyPosition moon = calc_body(jd, kMoon);
            const double s = norm360(norm360(sun.longitude) - ay);
            const double m = norm360(norm360(moon.longitude) - ay);
            return {norm360(s + m), sun.speed + moon.speed - 2.0 * kAyanamsaRate};
        }
        case Angle::SiderealSun: {
            const BodyPosition sun = calc_body(jd, kSun);
            return {norm360(norm360(sun.longitude) - ayanamsa(jd)), sun.speed - kAyanamsaRate};
        }
    }
    return {0.0, 0.0};
}

}  // namespace almarind
