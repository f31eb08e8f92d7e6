#include "calendar/day_extras.hpp"

#include <string>

#include "astro/ephemeris.hpp"
#include "civil/observer.hpp"
#include "civil/validate.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

// The single-day functions' records of a date; the day periods from the date's DaySpans of the
// call where there is one. The Moon's events run to the next date's midnight by `zone_observer`'s
// clock where `observer` keeps the date's offset fixed.
DayExtras day_extras_of(const CivilDate& d, const Observer& observer, const DaySpans* day = nullptr,
                        const Observer* zone_observer = nullptr) {
    const auto [y, m, dd] = d;
    DayExtras e;
    e.date = d;
    e.visible_sun = compute_visible_sun_data(CivilDate{y, m, dd}, observer);
    e.moon = compute_moon_day(CivilDate{y, m, dd}, zone_observer ? *zone_observer : observer, Rising::Visible);
    e.sun = compute_sun_sign(CivilDate{y, m, dd}, observer);
    e.samvat = compute_samvat(CivilDate{y, m, dd}, observer);
    e.tamil = compute_solar_date(CivilDate{y, m, dd}, observer, SolarCalendar::Tamil);
    e.malayalam = compute_solar_date(CivilDate{y, m, dd}, observer, SolarCalendar::Malayalam);
    e.bengali = compute_solar_date(CivilDate{y, m, dd}, observer, SolarCalendar::Bengali);
    e.odia = compute_solar_date(CivilDate{y, m, dd}, observer, SolarCalendar::Odia);
    e.periods = day ? day_periods_in_day(CivilDate{y, m, dd}, observer, *day)
                    : compute_day_periods(CivilDate{y, m, dd}, observer);
    return e;
}

}  // namespace

std::vector<DayExtras> compute_day_extras(const CivilDate& start, const CivilDate& end, const Observer& observer) {
    check_date_range_place(start, end, observer);
    ensure_initialised();
    CallScope scope;
    std::vector<DayExtras> out;
    const double first = julday(start.year, start.month, start.day, 12.0);
    const double last = julday(end.year, end.month, end.day, 12.0);
    for (double noon = first; noon <= last + 0.25; noon += 1.0) {
        out.push_back(day_extras_of(revjul_date(noon), observer));
    }
    return out;
}

DaysWithExtras compute_days_with_extras(const CivilDate& start, const CivilDate& end, const Observer& observer) {
    CallScope scope;
    DaysWithExtras r;
    r.days = compute_days(start, end, observer);
    r.extras.reserve(r.days.size());
    for (const DaySpans& day : r.days) {
        const Observer fixed{observer.place, CivilTime::fixed(observer.time.midnight_offset(day.date))};
        r.extras.push_back(day_extras_of(day.date, fixed, &day, &observer));
    }
    return r;
}

}  // namespace almarind
