// The bodies of the functions of the ephemeris and the Sun: initialisation, time conversions,
// positions, sunrise and sunset, a day's sun data, eclipses.
//
// Each body reads its arguments by the names module.cpp declares, in parameter order (conversion
// order), calls one engine function and turns the returned records into dictionaries with the fixed
// key order. Engine work that can take more than a few microseconds runs `unlocked`: without the
// interpreter lock, answering Ctrl-C.

#include "boundary.hpp"

namespace almarind::py {

Ref py_init_body(const Args& a) {
    const auto path = a.opt_str("ephe_path");
    init(path);
    return none();
}

Ref py_close_body(const Args&) {
    close();
    return none();
}

Ref py_datetime_to_jd_body(const Args& a) {
    const auto year = a.i32("year");
    const auto month = a.u32("month");
    const auto day = a.u32("day");
    const auto hour = a.u32("hour");
    const auto minute = a.u32("min");
    const auto sec = a.f64("sec");
    return to_py(datetime_to_jd(year, month, day, hour, minute, sec));
}

Ref py_jd_to_datetime_body(const Args& a) {
    const auto jd = civil_jd_arg(a, "jd");
    return tuple7(jd_to_datetime(jd));
}

Ref py_tropical_longitude_body(const Args& a) {
    const auto jd = jd_arg(a, "jd");
    const auto planet = a.i32("planet_id");
    return to_py(unlocked([&] { return tropical_longitude(jd, planet); }));
}

Ref py_sidereal_longitude_body(const Args& a) {
    const auto jd = jd_arg(a, "jd");
    const auto planet = a.i32("planet_id");
    return to_py(unlocked([&] { return sidereal_longitude(planet, jd); }));
}

Ref py_ayanamsa_body(const Args& a) {
    const auto jd = a.f64("jd");
    return to_py(unlocked([&] {
        ensure_initialised();
        return ayanamsa(jd);
    }));
}

Ref py_planet_speed_body(const Args& a) {
    const auto jd = jd_arg(a, "jd");
    const auto planet = a.i32("planet_id");
    return to_py(unlocked([&] { return planet_speed(jd, planet); }));
}

Ref py_sunrise_jd_body(const Args& a) {
    const auto jd = jd_arg(a, "jd_start");
    const Place place = place_arg(a);
    return to_py(unlocked([&] {
        ensure_initialised();
        return sunrise_after(jd, place);
    }));
}

Ref py_sunset_jd_body(const Args& a) {
    const auto jd = jd_arg(a, "jd_noon");
    const Place place = place_arg(a);
    return to_py(unlocked([&] {
        ensure_initialised();
        return sunset_after(jd, place);
    }));
}

// A fixed UTC offset or a zone table alike (py_compute_sun_data, sun_data), as for every body below
// that reads an observer.
Ref sun_data_body(const Args& a) {
    const CivilDate date = date_arg(a);
    const Observer observer = observer_arg(a);
    return sun_dict(unlocked([&] { return library_rises([&] { return compute_sun_data(date, observer); }); }));
}

Ref eclipses_body(const Args& a) {
    const auto year = a.i32("year");
    const Place place = unchecked_place_arg(a);
    return list_of(unlocked([&] { return compute_eclipses(year, place); }), eclipse_dict);
}

}  // namespace almarind::py
