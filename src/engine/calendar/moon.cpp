#include "calendar/moon.hpp"

#include <cmath>
#include <cstring>

#include <swephexp.h>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/limbs.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "civil/validate.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

double moon_event_after(double jd_start, const Place& place, std::int32_t rsmi) {
    double geopos[3] = {place.longitude, place.latitude, place.altitude};
    double tret[10] = {0.0};
    char serr[256];
    std::memset(serr, 0, sizeof serr);
    const std::int32_t flag = SE_BIT_DISC_CENTER | SE_BIT_NO_REFRACTION;
    if (swe_rise_trans(jd_start, SE_MOON, nullptr, SEFLG_MOSEPH, rsmi | flag, geopos, 0.0, 0.0, tret, serr) != 0) {
        return 0.0;  // circumpolar (-2) or a failure (-1): no event
    }
    return tret[0];
}

double within_date(double jd, double local_midnight) { return jd > 0.0 && jd < local_midnight + 1.0 ? jd : 0.0; }

}  // namespace

double date_moonrise(const CivilDate& date, const Observer& observer) {
    const double m = observer.time.local_midnight(date);
    return within_date(moon_event_after(m, observer.place, SE_CALC_RISE), m);
}

MoonDay compute_moon_day(const CivilDate& date, const Observer& observer) {
    check_date_place(date, observer);
    ensure_initialised();
    CallScope scope;
    const double m = observer.time.local_midnight(date);
    MoonDay r;
    r.moonrise_jd = date_moonrise(date, observer);
    r.moonset_jd = within_date(moon_event_after(m, observer.place, SE_CALC_SET), m);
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
