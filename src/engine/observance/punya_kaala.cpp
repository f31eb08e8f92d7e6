#include "observance/punya_kaala.hpp"

#include "astro/sun.hpp"
#include "civil/julian.hpp"

namespace almarind {

namespace {

constexpr std::uint32_t kMakara = 0;
constexpr std::uint32_t kKarka = 6;

// The sunrise of a local date and the first sunset after it (0.0 where the library finds none).
struct Daylight {
    double rise = 0.0;
    double set = 0.0;
};

Daylight daylight_of(const CivilDate& d, const Observer& observer) {
    Daylight l;
    l.rise = date_sunrise(observer.time.local_midnight(d), observer.place);
    if (l.rise != 0.0) l.set = sunset_after(l.rise, observer.place);
    return l;
}

std::string hhmm(double jd, const Observer& observer) { return format_time(observer.time.local_datetime(jd)); }

}  // namespace

PunyaKaalaDay punya_kaala_day(std::uint32_t index, double ingress_jd, const Observer& observer) {
    const CivilDate civil = date_of(observer.time.local_datetime(ingress_jd));
    const Daylight today = daylight_of(civil, observer);
    // The night that may hold the ingress: before today's sunrise, the one after yesterday's
    // sunset; after today's sunset, the one before tomorrow's sunrise.
    CivilDate before = civil;
    double dusk = 0.0;
    double dawn = 0.0;
    bool ok = today.rise != 0.0 && today.set > today.rise;
    if (ok && ingress_jd >= today.rise && ingress_jd < today.set) {
        return {civil, "The ingress falls in the daytime (sunrise " + hhmm(today.rise, observer) + ", sunset " +
                           hhmm(today.set, observer) + "): the punya kaala is on that day, " + format_date(civil) +
                           "."};
    }
    if (ok && ingress_jd < today.rise) {
        before = date_after(civil, -1);
        dusk = daylight_of(before, observer).set;
        dawn = today.rise;
    } else if (ok) {
        dusk = today.set;
        dawn = daylight_of(date_after(civil, 1), observer).rise;
    }
    ok = ok && dusk != 0.0 && dawn > dusk && ingress_jd >= dusk && ingress_jd < dawn;
    if (!ok) {
        return {civil,
                "The Sun does not both rise and set around the ingress: the punya kaala is kept on the "
                "ingress's civil day, " +
                    format_date(civil) + "."};
    }
    const CivilDate after = date_after(before, 1);
    const double middle = (dusk + dawn) / 2.0;
    const std::string night = "The ingress falls at night (sunset " + hhmm(dusk, observer) + " on " +
                              format_date(before) + ", sunrise " + hhmm(dawn, observer) + " on " + format_date(after) +
                              ")";
    if (index == kMakara) {
        return {after, night +
                           ": the punya kaala of the Makara sankranti at night is on the next day (Nirnayasindhu, "
                           "Dharmasindhu), " +
                           format_date(after) + "."};
    }
    if (index == kKarka) {
        return {before, night +
                            ": the punya kaala of the Karka sankranti at night is on the day before "
                            "(Nirnayasindhu, Dharmasindhu), " +
                            format_date(before) + "."};
    }
    if (ingress_jd <= middle) {
        return {before, night + ", in its first half (the middle of the night at " + hhmm(middle, observer) +
                            "): the punya kaala is the afternoon of the day before (Nirnayasindhu, Dharmasindhu), " +
                            format_date(before) + "."};
    }
    return {after, night + ", in its second half (the middle of the night at " + hhmm(middle, observer) +
                       "): the punya kaala is the forenoon of the next day (Nirnayasindhu, Dharmasindhu), " +
                       format_date(after) + "."};
}

}  // namespace almarind
