#include "calendar/moon.hpp"

#include <cmath>

#include "astro/ephemeris.hpp"
#include "astro/moon_horizon.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/limbs.hpp"
#include "civil/civil_date.hpp"
#include "civil/julian.hpp"
#include "civil/observer.hpp"
#include "civil/validate.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

// The Moon's events in the local date: from its midnight to the next date's (23 or 25 hours on
// the days the clocks change).
MoonHorizonEvents date_events(const CivilDate& date, const Observer& observer, Rising rising) {
    const double m = observer.time.local_midnight(date);
    return moon_horizon_events(m, observer.time.local_midnight(date_after(date, 1)), observer.place, rising);
}

}  // namespace

double date_moonrise(const CivilDate& date, const Observer& observer, Rising rising) {
    return date_events(date, observer, rising).rise_jd;
}

MoonDay compute_moon_day(const CivilDate& date, const Observer& observer, Rising rising) {
    check_date_place(date, observer);
    ensure_initialised();
    CallScope scope;
    const MoonHorizonEvents events = date_events(date, observer, rising);
    MoonDay r;
    r.moonrise_jd = events.rise_jd;
    r.moonset_jd = events.set_jd;
    r.moment_jd = date_limb_moment(date, observer);
    const double lon = angle_at(Angle::SiderealMoon, r.moment_jd);
    const auto k = static_cast<std::uint32_t>(std::floor(lon / 30.0)) % 12;
    r.rasi = k + 1;
    // The Moon crosses a rasi in at most about two and a half days.
    const auto end = find_crossing_forward(Angle::SiderealMoon, r.moment_jd, 30.0 * ((k + 1) % 12), 4.0);
    if (!end) throw Panic("the Moon's next rasi was not found within four days");
    r.rasi_end_jd = *end;
    return r;
}

}  // namespace almarind
