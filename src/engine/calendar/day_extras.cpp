#include "calendar/day_extras.hpp"

#include <string>

#include "support/memo.hpp"
#include "astro/ephemeris.hpp"
#include "civil/inputs.hpp"

namespace almarind {

namespace {

void check_named(const char* prefix, const CivilDate& d) {
    try {
        check_date(d.year, d.month, d.day);
    } catch (const InvalidValue& e) {
        throw InvalidValue(prefix + std::string(e.what()));
    }
}

}  // namespace

std::vector<DayExtras> compute_day_extras(const CivilDate& start, const CivilDate& end,
                                          std::int32_t utc_offset_seconds, double lat, double lng,
                                          double alt) {
    check_named("start_", start);
    check_named("end_", end);
    check_place(lat, lng, alt);
    check_utc_offset(utc_offset_seconds);
    ensure_initialised();
    CallScope scope;
    std::vector<DayExtras> out;
    const double first = julday(start.year, start.month, start.day, 12.0);
    const double last = julday(end.year, end.month, end.day, 12.0);
    for (double noon = first; noon <= last + 0.25; noon += 1.0) {
        const CivilDate d = revjul_date(noon);
        const auto [y, m, dd] = d;
        DayExtras e;
        e.date = d;
        e.moon = compute_moon_day(y, m, dd, utc_offset_seconds, lat, lng, alt);
        e.sun = compute_sun_sign(y, m, dd, utc_offset_seconds, lat, lng, alt);
        e.samvat = compute_samvat(y, m, dd, utc_offset_seconds, lat, lng, alt);
        e.tamil = compute_solar_date(SolarCalendar::Tamil, y, m, dd, utc_offset_seconds, lat, lng, alt);
        e.malayalam = compute_solar_date(SolarCalendar::Malayalam, y, m, dd, utc_offset_seconds, lat, lng, alt);
        e.bengali = compute_solar_date(SolarCalendar::Bengali, y, m, dd, utc_offset_seconds, lat, lng, alt);
        e.periods = compute_day_periods(y, m, dd, utc_offset_seconds, lat, lng, alt);
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace almarind
