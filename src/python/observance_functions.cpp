// The bodies of the observance functions: festivals, ekadashis with their fasts and parana, vrats,
// shraddha and its timeline. Each is written once, whether the civil time is a fixed UTC offset
// (the py_ names) or a zone table.
//
// Each body reads its arguments by the names module.cpp declares, in parameter order (conversion
// order), calls one engine function and turns the returned records into dictionaries with the fixed
// key order. Engine work that can take more than a few microseconds runs `unlocked`: without the
// interpreter lock, answering Ctrl-C.

#include <string>
#include <vector>

#include "boundary.hpp"

namespace almarind::py {

Ref festivals_body(const Args& a) {
    PyObject* list = a.list("festival_defs");
    const auto year = a.i32("year");
    const Observer observer = observer_arg(a);
    const std::string system = a.opt_str("calendar_system").value_or("purnimant");
    const bool purnimant = !(system == "amant" || system == "amanta");
    const std::vector<FestivalDef> defs = read_festival_defs(list);
    return list_of(
        unlocked([&] { return library_rises([&] { return compute_festivals(defs, year, observer, purnimant); }); }),
        festival_dict);
}

Ref ekadashis_body(const Args& a) {
    PyObject* list = a.list("ekadashi_defs");
    const auto year = a.i32("year");
    const Observer observer = observer_arg(a);
    const std::vector<EkadashiDef> defs = read_ekadashi_defs(list);
    return list_of(unlocked([&] { return library_rises([&] { return compute_ekadashis(defs, year, observer); }); }),
                   ekadashi_dict);
}

// The parana window of a fast (observance/parana), under a zone table: {start_jd, end_jd, rule} or None.
Ref parana_body(const Args& a) {
    const CivilDate fast = unchecked_date_arg(a, "fast_");
    const auto tithi = a.u32("ekadashi");
    const bool vaishnava = a.boolean("vaishnava");
    const Observer observer = unchecked_observer_arg(a);
    check_date_as("fast_", fast);
    check_place(observer.place);
    const auto w = unlocked([&] { return parana_window(fast, tithi, vaishnava, observer); });
    if (!w) return none();
    return Dict().set("start_jd", w->start_jd).set("end_jd", w->end_jd).set("rule", w->rule).release();
}

// The fasts of an ekadashi from its first candidate day (observance/ekadashi), under a zone table.
Ref ekadashi_fasts_body(const Args& a) {
    const CivilDate day = unchecked_date_arg(a);
    const auto tithi = a.u32("ekadashi");
    const Observer observer = unchecked_observer_arg(a);
    check_date(day);
    check_place(observer.place);
    const auto f = unlocked([&] { return ekadashi_fasts_of_day(day, tithi, observer); });
    if (!f) return none();
    return Dict()
        .set("smartha_year", f->smartha.year)
        .set("smartha_month", f->smartha.month)
        .set("smartha_day", f->smartha.day)
        .set("vaishnava_year", f->vaishnava.year)
        .set("vaishnava_month", f->vaishnava.month)
        .set("vaishnava_day", f->vaishnava.day)
        .set("rule", f->rule)
        .release();
}

Ref vrats_body(const Args& a) {
    const auto year = a.i32("year");
    const Observer observer = observer_arg(a);
    return list_of(unlocked([&] { return library_rises([&] { return compute_vrat_dates(year, observer); }); }),
                   vrat_dict);
}

namespace {

Ref shraddha_dict(const ShraddhaResult& r) {
    return Dict()
        .set("tithi", r.tithi)
        .set("lunar_month", r.lunar_month)
        .set("lunar_month_name", r.lunar_month_name)
        .set("year", r.year)
        .set("month", r.month)
        .set("day", r.day)
        .set("sunrise_jd", r.sunrise_jd)
        .set("reasoning", r.reasoning)
        .release();
}

}  // namespace

Ref shraddha_body(const Args& a) {
    const CivilDate death = date_arg(a, "death_");
    const auto target = a.i32("target_year");
    const Observer observer = observer_arg(a);
    const auto r = unlocked([&] { return library_rises([&] { return compute_shraddha(death, target, observer); }); });
    if (!r) return none();
    return shraddha_dict(*r);
}

Ref shraddha_anniversaries_body(const Args& a) {
    const CivilDate death = date_arg(a, "death_");
    const auto target = a.i32("target_year");
    const Observer observer = observer_arg(a);
    return list_of(unlocked([&] {
                       return library_rises([&] { return compute_shraddha_anniversaries(death, target, observer); });
                   }),
                   shraddha_dict);
}

Ref shraddha_timeline_body(const Args& a) {
    const CivilDate death = date_arg(a, "death_");
    const Observer observer = observer_arg(a);
    const auto monthly = a.u64("monthly_count");
    const auto annual = a.u64("annual_years");
    const auto pitru = a.u64("pitru_paksha_years");
    const ShraddhaTimeline t = unlocked([&] {
        return library_rises([&] { return compute_shraddha_timeline(death, observer, monthly, annual, pitru); });
    });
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

}  // namespace almarind::py
