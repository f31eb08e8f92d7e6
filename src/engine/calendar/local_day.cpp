#include "calendar/local_day.hpp"

#include "astro/sun.hpp"

namespace almarind {

LocalDay local_day(const CivilDate& date, const Observer& observer) {
    LocalDay d;
    d.date = date;
    d.midnight_jd = observer.time.local_midnight(date);
    d.sunrise_jd = date_sunrise(d.midnight_jd, observer.place);
    return d;
}

}  // namespace almarind
