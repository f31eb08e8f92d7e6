// The bodies of almarind._core's functions.
//
// Each body receives its arguments matched to the function's parameters (module.cpp describes
// every function once: name, parameters, docstring, body), converts them in parameter order,
// calls one engine function and turns the returned records into dictionaries with the fixed key
// order. Engine work that can take more than a few microseconds runs `unlocked`: without the
// interpreter lock, answering Ctrl-C.

#include <string>

#include "boundary.hpp"

namespace almarind::py {

// Locals are converted one statement at a time: parameter order is conversion order.

Ref py_init_body(const Args& a) {
    const auto path = a.opt_str(0);
    init(path);
    return none();
}

Ref py_close_body(const Args&) {
    close();
    return none();
}

Ref py_datetime_to_jd_body(const Args& a) {
    const auto year = a.i32(0);
    const auto month = a.u32(1);
    const auto day = a.u32(2);
    const auto hour = a.u32(3);
    const auto minute = a.u32(4);
    const auto sec = a.f64(5);
    return to_py(datetime_to_jd(year, month, day, hour, minute, sec));
}

Ref py_jd_to_datetime_body(const Args& a) {
    const auto jd = civil_jd_arg(a, 0);
    return tuple7(jd_to_datetime(jd));
}

Ref py_tropical_longitude_body(const Args& a) {
    const auto jd = jd_arg(a, 0);
    const auto planet = a.i32(1);
    return to_py(unlocked([&] { return tropical_longitude(jd, planet); }));
}

Ref py_sidereal_longitude_body(const Args& a) {
    const auto jd = jd_arg(a, 0);
    const auto planet = a.i32(1);
    return to_py(unlocked([&] { return sidereal_longitude(planet, jd); }));
}

Ref py_ayanamsa_body(const Args& a) {
    const auto jd = a.f64(0);
    return to_py(unlocked([&] {
        ensure_initialised();
        return ayanamsa(jd);
    }));
}

Ref py_planet_speed_body(const Args& a) {
    const auto jd = jd_arg(a, 0);
    const auto planet = a.i32(1);
    return to_py(unlocked([&] { return planet_speed(jd, planet); }));
}

Ref py_sunrise_jd_body(const Args& a) {
    const auto jd = jd_arg(a, 0);
    const Place p = place_args(a, 1);
    return to_py(unlocked([&] {
        ensure_initialised();
        return sunrise_after(jd, almarind::Place{p.lat, p.lng, p.alt});
    }));
}

Ref py_sunset_jd_body(const Args& a) {
    const auto jd = jd_arg(a, 0);
    const Place p = place_args(a, 1);
    return to_py(unlocked([&] {
        ensure_initialised();
        return sunset_after(jd, almarind::Place{p.lat, p.lng, p.alt});
    }));
}


template <TimeArg Time>
Ref sun_data_with(const Args& a) {
    const DateObserver p = date_observer<Time>(a);
    return sun_dict(unlocked([&] { return compute_sun_data(p.date, p.observer); }));
}
Ref py_compute_sun_data_body(const Args& a) { return sun_data_with<fixed_time_arg>(a); }
Ref sun_data_body(const Args& a) { return sun_data_with<zone_time_arg>(a); }

Ref py_compute_almarind_body(const Args& a) {
    const DatePlace p = date_place(a);
    const auto weekday = a.u32(7);
    return five_limbs_dict(
        unlocked([&] { return compute_almarind(CivilDate{p.year, p.month, p.day}, Observer{almarind::Place{p.lat, p.lng, p.alt}, CivilTime::fixed(p.offset)}, weekday); }));
}

template <DayTables Tables>
Ref muhurat_dict(const Args& a) {
    const auto weekday = a.u32(0);
    const auto sunrise = a.f64(1);
    const auto hours = a.f64(2);
    const MuhuratWindows w = muhurat(weekday, sunrise, hours, Tables);
    return Dict()
        .set("rahu_kalam", window_to_dict(w.rahu_kalam))
        .set("yama_gandam", window_to_dict(w.yama_gandam))
        .set("gulika_kalam", window_to_dict(w.gulika_kalam))
        .set("abhijit_muhurat", window_to_dict(w.abhijit_muhurat))
        .release();
}
Ref py_compute_muhurat_body(const Args& a) { return muhurat_dict<DayTables::Classic>(a); }
Ref day_windows_body(const Args& a) { return muhurat_dict<DayTables::Published>(a); }

template <DayTables Tables>
Ref choghadiya_list(const Args& a) {
    const auto weekday = a.u32(0);
    const auto sunrise = a.f64(1);
    const auto sunset = a.f64(2);
    const auto hours = a.f64(3);
    return list_of(almarind::choghadiya(weekday, sunrise, sunset, hours, Tables), window_to_dict);
}
Ref py_compute_choghadiya_body(const Args& a) { return choghadiya_list<DayTables::Classic>(a); }
Ref choghadiya_body(const Args& a) { return choghadiya_list<DayTables::Published>(a); }

Ref py_compute_sankrantis_body(const Args& a) {
    const auto year = a.i32(0);
    return list_of(unlocked([&] { return compute_sankrantis(year); }), sankranti_dict);
}

Ref py_compute_lunar_months_body(const Args& a) {
    const auto year = a.i32(0);
    bool purnimant = false;
    if (a.given(1)) {
        a.str(1);  // must be a text encodable as UTF-8
        // Full Unicode lower-casing, as str.lower does it.
        Ref lowered = Ref::steal(PyObject_CallMethod(reinterpret_cast<PyObject*>(&PyUnicode_Type), "lower", "O", a.raw(1)));
        purnimant = is_purnimant_system(as_str(lowered.get()));
    }
    return list_of(unlocked([&] { return compute_lunar_months(year, purnimant); }), lunar_month_dict);
}


// The observance functions, each once: with a fixed UTC offset (the py_ names) or a zone table.

template <TimeArg Time>
Ref festivals_with(const Args& a) {
    PyObject* list = a.list(0);
    const YearObserver p = year_observer<Time>(a, 1);
    const std::string system = a.opt_str(6).value_or("purnimant");
    const bool purnimant = !(system == "amant" || system == "amanta");
    const std::vector<FestivalDef> defs = read_festival_defs(list);
    return list_of(unlocked([&] { return compute_festivals(defs, p.year, p.observer, purnimant); }), festival_dict);
}
Ref py_compute_festivals_body(const Args& a) { return festivals_with<fixed_time_arg>(a); }
Ref festivals_body(const Args& a) { return festivals_with<zone_time_arg>(a); }

template <TimeArg Time>
Ref ekadashis_with(const Args& a) {
    PyObject* list = a.list(0);
    const YearObserver p = year_observer<Time>(a, 1);
    const std::vector<EkadashiDef> defs = read_ekadashi_defs(list);
    return list_of(unlocked([&] { return compute_ekadashis(defs, p.year, p.observer); }), ekadashi_dict);
}
Ref py_compute_ekadashis_body(const Args& a) { return ekadashis_with<fixed_time_arg>(a); }
Ref ekadashis_body(const Args& a) { return ekadashis_with<zone_time_arg>(a); }

template <TimeArg Time>
Ref vrats_with(const Args& a) {
    const YearObserver p = year_observer<Time>(a, 0);
    return list_of(unlocked([&] { return compute_vrat_dates(p.year, p.observer); }), vrat_dict);
}
Ref py_compute_vrat_dates_body(const Args& a) { return vrats_with<fixed_time_arg>(a); }
Ref vrats_body(const Args& a) { return vrats_with<zone_time_arg>(a); }

Ref py_compute_batch_year_body(const Args& a) {
    const YearPlace p = year_place(a, 0);
    return list_of(unlocked([&] { return compute_range(CivilDate{p.year, 1, 1}, CivilDate{p.year, 12, 31}, Observer{almarind::Place{p.lat, p.lng, p.alt}, CivilTime::fixed(p.offset)}); }),
                   batch_day_dict);
}

Ref py_compute_batch_range_body(const Args& a) {
    const auto start_year = a.i32(0);
    const auto start_month = a.u32(1);
    const auto start_day = day_arg(a, 2);
    const auto end_year = a.i32(3);
    const auto end_month = a.u32(4);
    const auto end_day = day_arg(a, 5);
    const Place p = place_args(a, 6);
    const auto offset = a.i32(9);
    return list_of(unlocked([&] {
                       return compute_range(CivilDate{start_year, start_month, start_day}, CivilDate{end_year, end_month, end_day}, Observer{almarind::Place{p.lat, p.lng, p.alt}, CivilTime::fixed(offset)});
                   }),
                   batch_day_dict);
}

Ref py_era_year_body(const Args& a) {
    const auto year = a.i32(0);
    const auto offset = a.i32(1);
    const auto passed = a.boolean(2);
    return to_py(era_year(year, offset, passed));
}

Ref py_jovian_cycle_index_body(const Args& a) {
    const auto year = a.i32(0);
    const auto epoch = a.i32(1);
    return to_py(jovian_cycle_index(year, epoch));
}

template <TimeArg Time>
Ref shraddha_with(const Args& a) {
    const auto year = a.i32(0);
    const auto month = a.u32(1);
    const auto day = a.u32(2);
    const auto target = a.i32(3);
    const Place p = place_args(a, 4);
    const Observer observer{almarind::Place{p.lat, p.lng, p.alt}, Time(a, 7)};
    const auto r = unlocked([&] { return compute_shraddha(CivilDate{year, month, day}, target, observer); });
    if (!r) return none();
    return Dict()
        .set("tithi", r->tithi)
        .set("lunar_month", r->lunar_month)
        .set("lunar_month_name", r->lunar_month_name)
        .set("year", r->year)
        .set("month", r->month)
        .set("day", r->day)
        .set("sunrise_jd", r->sunrise_jd)
        .set("reasoning", r->reasoning)
        .release();
}
Ref py_compute_shraddha_body(const Args& a) { return shraddha_with<fixed_time_arg>(a); }
Ref shraddha_body(const Args& a) { return shraddha_with<zone_time_arg>(a); }

template <TimeArg Time>
Ref shraddha_timeline_with(const Args& a) {
    const DateObserver p = date_observer<Time>(a);
    const auto monthly = a.u64(7);
    const auto annual = a.u64(8);
    const auto pitru = a.u64(9);
    const ShraddhaTimeline t = unlocked(
        [&] { return compute_shraddha_timeline(p.date, p.observer, monthly, annual, pitru); });
    return Dict()
        .set("death_date", t.death_date)
        .set("death_tithi", t.death_tithi)
        .set("death_tithi_number", t.death_tithi_number)
        .set("death_paksha", t.death_paksha)
        .set("death_nakshatra", t.death_nakshatra)
        .set("death_masa", t.death_masa)
        .set("teesra", t.teesra)
        .set("dashama", t.dashama)
        .set("terahvin", t.terahvin)
        .set("monthly_shraddhas", list_of(t.monthly_shraddhas, tithi_occurrence_dict))
        .set("annual_shraddhas", list_of(t.annual_shraddhas, tithi_occurrence_dict))
        .set("pitru_paksha_dates", list_of(t.pitru_paksha_dates, tithi_occurrence_dict))
        .release();
}
Ref py_compute_shraddha_timeline_body(const Args& a) { return shraddha_timeline_with<fixed_time_arg>(a); }
Ref shraddha_timeline_body(const Args& a) { return shraddha_timeline_with<zone_time_arg>(a); }

// A day extra of (year, month, day, lat, lng, alt, utc_offset_seconds, ayanamsa): the engine's
// record, built.
template <auto Compute, auto Build>
Ref date_place_extra(const Args& a) {
    const DatePlace p = date_place(a);
    const Ayanamsa mode = ayanamsa_arg(a, 7);
    return Build(unlocked([&] {
        AyanamsaScope sidereal(mode);
        return Compute(CivilDate{p.year, p.month, p.day}, Observer{almarind::Place{p.lat, p.lng, p.alt}, CivilTime::fixed(p.offset)});
    }));
}

Ref moon_day_body(const Args& a) { return date_place_extra<compute_moon_day, moon_dict>(a); }

Ref sun_sign_body(const Args& a) { return date_place_extra<compute_sun_sign, sun_sign_dict>(a); }

Ref samvat_body(const Args& a) { return date_place_extra<compute_samvat, samvat_dict>(a); }

Ref solar_date_body(const Args& a) {
    const std::string label = a.str(0);
    const std::optional<SolarCalendar> known = solar_calendar_from_label(label);
    if (!known) throw InvalidValue("calendar must be 'tamil', 'malayalam' or 'bengali', not '" + label + "'");
    const SolarCalendar calendar = *known;
    DatePlace p{};
    p.year = a.i32(1);
    p.month = a.u32(2);
    p.day = a.u32(3);
    p.lat = a.f64(4);
    p.lng = a.f64(5);
    p.alt = a.f64(6);
    p.offset = a.i32(7);
    const Ayanamsa mode = ayanamsa_arg(a, 8);
    const SolarDate d = unlocked([&] {
        AyanamsaScope sidereal(mode);
        return compute_solar_date(CivilDate{p.year, p.month, p.day}, Observer{almarind::Place{p.lat, p.lng, p.alt}, CivilTime::fixed(p.offset)}, calendar);
    });
    return solar_date_dict(label, d, calendar != SolarCalendar::Tamil);
}

Ref day_periods_body(const Args& a) { return date_place_extra<compute_day_periods, day_periods_dict>(a); }

Ref day_extras_body(const Args& a) {
    CivilDate start{}, end{};
    start.year = a.i32(0);
    start.month = a.u32(1);
    start.day = a.u32(2);
    end.year = a.i32(3);
    end.month = a.u32(4);
    end.day = a.u32(5);
    const auto lat = a.f64(6);
    const auto lng = a.f64(7);
    const auto alt = a.f64(8);
    const auto offset = a.i32(9);
    const Ayanamsa mode = ayanamsa_arg(a, 10);
    return list_of(unlocked([&] {
                       AyanamsaScope sidereal(mode);
                       return compute_day_extras(start, end, Observer{almarind::Place{lat, lng, alt}, CivilTime::fixed(offset)});
                   }),
                   [](const DayExtras& e) {
                       return Dict()
                           .set("year", e.date.year)
                           .set("month", e.date.month)
                           .set("day", e.date.day)
                           .set("moon", moon_dict(e.moon))
                           .set("sun", sun_sign_dict(e.sun))
                           .set("samvat", samvat_dict(e.samvat))
                           .set("tamil", solar_date_dict("tamil", e.tamil, false))
                           .set("malayalam", solar_date_dict("malayalam", e.malayalam, true))
                           .set("bengali", solar_date_dict("bengali", e.bengali, true))
                           .set("periods", day_periods_dict(e.periods))
                           .release();
                   });
}

Ref eclipses_body(const Args& a) {
    const auto year = a.i32(0);
    const auto lat = a.f64(1);
    const auto lng = a.f64(2);
    const auto alt = a.f64(3);
    return list_of(unlocked([&] { return compute_eclipses(year, almarind::Place{lat, lng, alt}); }), eclipse_dict);
}


}  // namespace almarind::py

namespace almarind::py {

namespace {

// A zone's civil-time table: a list of (utc_jd, offset_seconds) pairs, read under the lock.
CivilTime zone_time(PyObject* list) {
    std::vector<CivilTime::Transition> table;
    const Py_ssize_t n = PyList_GET_SIZE(as_list(list));
    table.reserve(static_cast<std::size_t>(n));
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* pair = PyList_GET_ITEM(list, i);
        if (!(PyTuple_Check(pair) || PyList_Check(pair)) || PySequence_Fast_GET_SIZE(pair) != 2) {
            PyErr_Format(PyExc_TypeError, "transitions[%zd]: expected a (utc_jd, offset_seconds) pair, got %.100s", i,
                         Py_TYPE(pair)->tp_name);
            raise_current();
        }
        table.push_back({as_f64(PySequence_Fast_GET_ITEM(pair, 0)), as_i32(PySequence_Fast_GET_ITEM(pair, 1))});
    }
    try {
        CivilTime time = CivilTime::zone(std::move(table));
        check_civil_time(time);
        return time;
    } catch (const InvalidValue& e) {
        throw InvalidValue(std::string("transitions: ") + e.what());
    }
}

Ref spans_list(const std::vector<LimbSpan>& spans) {
    return list_of(spans, [](const LimbSpan& s) {
        return Dict().set("number", s.number).set("name", s.name).set("start_jd", s.start_jd).set("end_jd", s.end_jd).release();
    });
}

Ref day_spans_dict(const DaySpans& d) {
    Ref out = five_limbs_dict(d.limbs);
    Ref windows = none();
    if (d.windows) {
        windows = Dict()
                      .set("rahu_kalam", window_to_dict(d.windows->rahu_kalam))
                      .set("yama_gandam", window_to_dict(d.windows->yama_gandam))
                      .set("gulika_kalam", window_to_dict(d.windows->gulika_kalam))
                      .set("abhijit_muhurat", window_to_dict(d.windows->abhijit_muhurat))
                      .release();
    }
    const std::pair<const char*, Ref> extra[] = {
        {"year", to_py(d.date.year)},
        {"month", to_py(d.date.month)},
        {"day", to_py(d.date.day)},
        {"weekday", to_py(d.weekday)},
        {"next_sunrise_jd", to_py(d.next_sunrise_jd)},
        {"spans", Dict()
                      .set("tithi", spans_list(d.tithis))
                      .set("nakshatra", spans_list(d.nakshatras))
                      .set("yoga", spans_list(d.yogas))
                      .set("karana", spans_list(d.karanas))
                      .release()},
        {"windows", std::move(windows)},
        {"choghadiya", list_of(d.choghadiya, window_to_dict)},
    };
    for (const auto& [key, value] : extra) {
        if (PyDict_SetItemString(out.get(), key, value.get()) < 0) raise_current();
    }
    return out;
}

}  // namespace

Ref days_body(const Args& a) {
    const CivilDate start{a.i32(0), a.u32(1), a.u32(2)};
    const CivilDate end{a.i32(3), a.u32(4), a.u32(5)};
    const Observer observer{almarind::Place{a.f64(6), a.f64(7), a.f64(8)},
                            a.convert(9, [](PyObject* o) { return zone_time(o); })};
    return list_of(unlocked([&] { return compute_days(start, end, observer); }), day_spans_dict);
}

}  // namespace almarind::py
