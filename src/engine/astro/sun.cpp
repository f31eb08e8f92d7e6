#include "astro/sun.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <swephexp.h>

#include "astro/ephemeris.hpp"
#include "astro/rising.hpp"
#include "astro/sun_horizon.hpp"
#include "civil/observer.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

thread_local std::uint64_t t_rise_set = 0;
thread_local bool t_high_latitude_search = false;
thread_local bool t_quick_search = false;

// The engine's own event where the thread's scopes ask for it and it is sure: beyond the latitudes
// of the library's fast search from the Sun's altitude, up to kQuickRiseLatitude from the short
// solar theory; nullopt elsewhere.
std::optional<double> engine_event(double jd_start, const Place& place, bool rise, Rising rising) {
    const double latitude = std::fabs(place.latitude);
    if (t_high_latitude_search && latitude > kSlowRiseLatitude) {
        return sun_horizon_event(jd_start, place, rise, rising);
    }
    if (t_quick_search && latitude <= kQuickRiseLatitude) return quick_sun_horizon_event(jd_start, place, rise, rising);
    return std::nullopt;
}

double rise_trans_uncached(double jd_start, const Place& place, std::int32_t rsmi) {
    const bool centre = (rsmi & SE_BIT_HINDU_RISING) == SE_BIT_HINDU_RISING;
    const std::int32_t event = rsmi & ~SE_BIT_HINDU_RISING;
    if ((event == SE_CALC_RISE || event == SE_CALC_SET) && (centre || (rsmi & SE_BIT_HINDU_RISING) == 0)) {
        const Rising rising = centre ? Rising::Centre : Rising::Visible;
        if (const std::optional<double> e = engine_event(jd_start, place, event == SE_CALC_RISE, rising)) return *e;
    }
    double geopos[3] = {place.longitude, place.latitude, place.altitude};
    double tret[10] = {0.0};
    char serr[256];
    std::memset(serr, 0, sizeof serr);
    ++t_rise_set;
    // -2: no rise or set (polar day or night), tret[0] stays 0; an error is an instant the
    // ephemeris does not cover.
    // The visible events (no disc-centre bit) in the standard atmosphere, the almanac's without one.
    const bool visible = (rsmi & SE_BIT_DISC_CENTER) == 0;
    const double pressure = visible ? kStandardPressureHpa : 0.0;
    const double temperature = visible ? kStandardTemperatureC : 0.0;
    if (swe_rise_trans(jd_start, SE_SUN, nullptr, SEFLG_MOSEPH, rsmi, geopos, pressure, temperature, tret, serr) ==
        -1) {
        library_failed_at(jd_start);
    }
    return tret[0];
}

// The call's memo of the library's rise and set times.
struct RiseSetMemo : Memo<double> {};

// Within one call the same rise or set is often asked for again (neighbouring days, every
// definition of a catalogue); the library's answer for the same inputs is the same.
double rise_trans(double jd_start, const Place& place, std::int32_t rsmi) {
    // The tag tells the two searches apart: a scope opened inside a call does not see the
    // library's answers as its own, nor the reverse.
    const std::int64_t tag = static_cast<std::int64_t>(rsmi) | (t_high_latitude_search ? (std::int64_t{1} << 40) : 0) |
                             (t_quick_search ? (std::int64_t{1} << 41) : 0);
    return memoised<RiseSetMemo>(bits_key(jd_start, place.latitude, place.longitude, place.altitude, tag),
                                 [&] { return rise_trans_uncached(jd_start, place, rsmi); });
}

}  // namespace

double sunrise_after(double jd_start, const Place& place) {
    return rise_trans(jd_start, place, SE_CALC_RISE | SE_BIT_HINDU_RISING);
}

double sunset_after(double jd_start, const Place& place) {
    return rise_trans(jd_start, place, SE_CALC_SET | SE_BIT_HINDU_RISING);
}

double date_sunrise(double local_midnight, const Place& place) {
    const double s = sunrise_after(local_midnight, place);
    return s < local_midnight + 1.0 ? s : 0.0;
}

namespace {

SunData sun_data_of(double sunrise_jd, double sunset_jd) {
    SunData s;
    s.sunrise_jd = sunrise_jd;
    s.sunset_jd = sunset_jd;
    if (s.sunrise_jd == 0.0 || s.sunset_jd == 0.0) {
        // Polar day or night: a length computed from a missing event would mean nothing.
        s.day_duration_hours = std::numeric_limits<double>::quiet_NaN();
    } else {
        const double r = std::round((s.sunset_jd - s.sunrise_jd) * 24.0 * 10000.0);
        s.day_duration_hours = r / 10000.0;
    }
    return s;
}

}  // namespace

SunData compute_sun_data(const CivilDate& date, const Observer& observer) {
    ensure_initialised();
    const double m = observer.time.local_midnight(date);
    return sun_data_of(date_sunrise(m, observer.place), sunset_after(m + 0.5, observer.place));
}

SunData compute_visible_sun_data(const CivilDate& date, const Observer& observer) {
    ensure_initialised();
    const double m = observer.time.local_midnight(date);
    const double rise = rise_trans(m, observer.place, SE_CALC_RISE);
    return sun_data_of(rise < m + 1.0 ? rise : 0.0, rise_trans(m + 0.5, observer.place, SE_CALC_SET));
}

HighLatitudeRiseSearch::HighLatitudeRiseSearch() : previous_(t_high_latitude_search) { t_high_latitude_search = true; }

HighLatitudeRiseSearch::~HighLatitudeRiseSearch() { t_high_latitude_search = previous_; }

QuickRiseSearch::QuickRiseSearch(bool on) : previous_(t_quick_search) { t_quick_search = on; }

QuickRiseSearch::~QuickRiseSearch() { t_quick_search = previous_; }

std::uint64_t rise_set_evaluations() { return t_rise_set; }

}  // namespace almarind
