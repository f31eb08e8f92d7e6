// The bodies of the functions of the calendar: the five limbs of a day, its windows and
// choghadiya, batches of days, whole days with their spans, sankrantis, lunar months and eras.
//
// Each body reads its arguments by the names module.cpp declares, in parameter order (conversion
// order), calls one engine function and turns the returned records into dictionaries with the fixed
// key order. Engine work that can take more than a few microseconds runs `unlocked`: without the
// interpreter lock, answering Ctrl-C.

#include <string>
#include <utility>
#include <vector>

#include "boundary.hpp"

namespace almarind::py {

Ref py_compute_almarind_body(const Args& a) {
    const CivilDate date = date_arg(a);
    const Observer observer = observer_arg(a);
    const auto weekday = weekday_arg(a, "weekday");
    return five_limbs_dict(unlocked([&] { return compute_almarind(date, observer, weekday); }));
}

template <DayTables Tables>
Ref muhurat_dict(const Args& a) {
    const auto weekday = weekday_arg(a, "weekday");
    const auto sunrise = a.f64("sunrise_jd");
    const auto hours = a.f64("day_duration_hours");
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
    const auto weekday = weekday_arg(a, "weekday");
    const auto sunrise = a.f64("sunrise_jd");
    const auto sunset = a.f64("sunset_jd");
    const auto hours = a.f64("day_duration_hours");
    return list_of(almarind::choghadiya(weekday, sunrise, sunset, hours, Tables), window_to_dict);
}
Ref py_compute_choghadiya_body(const Args& a) { return choghadiya_list<DayTables::Classic>(a); }
Ref choghadiya_body(const Args& a) { return choghadiya_list<DayTables::Published>(a); }

Ref py_compute_sankrantis_body(const Args& a) {
    const auto year = a.i32("year");
    return list_of(unlocked([&] { return compute_sankrantis(year); }), sankranti_dict);
}

Ref py_compute_lunar_months_body(const Args& a) {
    const auto year = a.i32("year");
    bool purnimant = false;
    if (a.given("system")) {
        a.str("system");  // must be a text encodable as UTF-8
        // Full Unicode lower-casing, as str.lower does it.
        Ref lowered = Ref::steal(
            PyObject_CallMethod(reinterpret_cast<PyObject*>(&PyUnicode_Type), "lower", "O", a.raw("system")));
        purnimant = is_purnimant_system(as_str(lowered.get()));
    }
    return list_of(unlocked([&] { return compute_lunar_months(year, purnimant); }), lunar_month_dict);
}

Ref py_compute_batch_year_body(const Args& a) {
    const auto year = a.i32("year");
    const Observer observer = observer_arg(a);
    return list_of(unlocked([&] { return compute_range(CivilDate{year, 1, 1}, CivilDate{year, 12, 31}, observer); }),
                   batch_day_dict);
}

Ref py_compute_batch_range_body(const Args& a) {
    const CivilDate start = date_arg(a, "start_");
    const CivilDate end = date_arg(a, "end_");
    const Observer observer = observer_arg(a);
    return list_of(unlocked([&] { return compute_range(start, end, observer); }), batch_day_dict);
}

Ref py_era_year_body(const Args& a) {
    const auto year = a.i32("gregorian_year");
    const auto offset = a.i32("offset");
    const auto passed = a.boolean("new_year_passed");
    return to_py(era_year(year, offset, passed));
}

Ref py_jovian_cycle_index_body(const Args& a) {
    const auto year = a.i32("gregorian_year");
    const auto epoch = a.i32("epoch_year");
    return to_py(jovian_cycle_index(year, epoch));
}

namespace {

Ref spans_list(const std::vector<LimbSpan>& spans) {
    return list_of(spans, [](const LimbSpan& s) {
        return Dict()
            .set("number", s.number)
            .set("name", s.name)
            .set("start_jd", s.start_jd)
            .set("end_jd", s.end_jd)
            .release();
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

DaysWithExtras days_of_range(const CivilDate& start, const CivilDate& end, const Observer& observer, Ayanamsa mode,
                             bool extras) {
    return unlocked([&] {
        AyanamsaScope sidereal(mode);
        return extras ? compute_days_with_extras(start, end, observer)
                      : DaysWithExtras{compute_days(start, end, observer), {}};
    });
}

Ref days_body(const Args& a) {
    const CivilDate start = unchecked_date_arg(a, "start_");
    const CivilDate end = unchecked_date_arg(a, "end_");
    const Observer observer = unchecked_observer_arg(a);
    const bool extras = a.given("extras") && a.boolean("extras");
    const Ayanamsa mode = ayanamsa_arg(a);
    const DaysWithExtras r = days_of_range(start, end, observer, mode, extras);
    Ref out = list_of(r.days, day_spans_dict);
    for (std::size_t i = 0; i < r.extras.size(); ++i) {
        Ref e = day_extras_dict(r.extras[i]);
        if (PyDict_SetItemString(PyList_GET_ITEM(out.get(), static_cast<Py_ssize_t>(i)), "extras", e.get()) < 0) {
            raise_current();
        }
    }
    return out;
}

}  // namespace almarind::py
