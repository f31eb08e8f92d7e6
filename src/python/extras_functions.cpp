// The bodies of the day extras: moonrise and moonset, the Sun's sign, samvat, the solar dates, the
// day periods, and all of them for a range of days.
//
// Each body reads its arguments by the names module.cpp declares, in parameter order (conversion
// order), calls one engine function and turns the returned records into dictionaries with the fixed
// key order. Engine work that can take more than a few microseconds runs `unlocked`: without the
// interpreter lock, answering Ctrl-C.

#include <string>

#include "boundary.hpp"

namespace almarind::py {

// A day extra of (year, month, day, lat, lng, alt, utc_offset_seconds, ayanamsa): the engine's
// record, built.
template <auto Compute, auto Build>
Ref date_place_extra(const Args& a) {
    const CivilDate date = date_arg(a);
    const Observer observer = observer_arg(a);
    const Ayanamsa mode = ayanamsa_arg(a);
    return Build(unlocked([&] {
        AyanamsaScope sidereal(mode);
        return Compute(date, observer);
    }));
}

// The visible moonrise and moonset unless `rising` asks for the centre of the disc's.
Ref moon_day_body(const Args& a) {
    const CivilDate date = date_arg(a);
    const Observer observer = observer_arg(a);
    const Ayanamsa mode = ayanamsa_arg(a);
    const Rising rising = a.given("rising") ? rising_named(a.str("rising"), "rising") : Rising::Visible;
    return moon_dict(unlocked([&] {
        AyanamsaScope sidereal(mode);
        return compute_moon_day(date, observer, rising);
    }));
}

Ref sun_sign_body(const Args& a) { return date_place_extra<compute_sun_sign, sun_sign_dict>(a); }

Ref samvat_body(const Args& a) { return date_place_extra<compute_samvat, samvat_dict>(a); }

Ref solar_date_body(const Args& a) {
    const std::string label = a.str("calendar");
    const std::optional<SolarCalendar> known = solar_calendar_from_label(label);
    if (!known) {
        throw InvalidValue("calendar must be 'tamil', 'malayalam', 'bengali' or 'odia', not '" + label + "'");
    }
    const SolarCalendar calendar = *known;
    const CivilDate date = unchecked_date_arg(a);
    const Observer observer = unchecked_observer_arg(a);
    const Ayanamsa mode = ayanamsa_arg(a);
    const SolarDate d = unlocked([&] {
        AyanamsaScope sidereal(mode);
        return compute_solar_date(date, observer, calendar);
    });
    return solar_date_dict(label, d, calendar == SolarCalendar::Malayalam || calendar == SolarCalendar::Bengali);
}

Ref day_periods_body(const Args& a) { return date_place_extra<compute_day_periods, day_periods_dict>(a); }

Ref day_extras_dict(const DayExtras& e, bool typed_parts) {
    Dict out;
    out.set("year", e.date.year).set("month", e.date.month).set("day", e.date.day);
    if (typed_parts) out.set("visible_sun", sun_dict(e.visible_sun));
    out.set("moon", moon_dict(e.moon))
        .set("sun", sun_sign_dict(e.sun))
        .set("samvat", samvat_dict(e.samvat))
        .set("tamil", solar_date_dict(SOLAR_CALENDAR_LABELS[0], e.tamil, false))
        .set("malayalam", solar_date_dict(SOLAR_CALENDAR_LABELS[1], e.malayalam, true))
        .set("bengali", solar_date_dict(SOLAR_CALENDAR_LABELS[2], e.bengali, true))
        .set("odia", solar_date_dict(SOLAR_CALENDAR_LABELS[3], e.odia, false));
    if (typed_parts) out.set("periods", day_periods_dict(e.periods));
    return out.release();
}

Ref day_extras_body(const Args& a) {
    const CivilDate start = unchecked_date_arg(a, "start_");
    const CivilDate end = unchecked_date_arg(a, "end_");
    const Observer observer = unchecked_observer_arg(a);
    const Ayanamsa mode = ayanamsa_arg(a);
    return list_of(unlocked([&] {
                       AyanamsaScope sidereal(mode);
                       return compute_day_extras(start, end, observer);
                   }),
                   [](const DayExtras& e) { return day_extras_dict(e); });
}

}  // namespace almarind::py
