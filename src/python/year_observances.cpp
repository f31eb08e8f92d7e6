// A year's observances at a place (observance/year_observances): the catalogue's entries and
// definitions read (definitions.cpp), the engine's work without the lock, its events as dictionaries.

#include <string>

#include "boundary.hpp"

namespace almarind::py {

namespace {

Ref date_tuple(const CivilDate& d) {
    Ref t = Ref::steal(PyTuple_New(3));
    PyTuple_SET_ITEM(t.get(), 0, to_py(d.year).release());
    PyTuple_SET_ITEM(t.get(), 1, to_py(d.month).release());
    PyTuple_SET_ITEM(t.get(), 2, to_py(d.day).release());
    return t;
}

Ref opt_date(const std::optional<CivilDate>& d) { return d ? date_tuple(*d) : none(); }

Ref opt_text(std::string_view s) { return s.empty() ? none() : to_py(s); }

Ref limb_dict(const std::optional<FixingLimb>& l) {
    if (!l) return none();
    const bool tithi = l->kind == FixingKind::Tithi;
    return Dict()
        .set("kind", tithi ? "tithi" : "nakshatra")
        .set("number", l->number)
        .set("name", l->name)
        .set("start_jd", l->start_jd)
        .set("end_jd", l->end_jd)
        .set("paksha", opt_text(l->paksha))
        .set("lord", opt_text(l->lord))
        .set("pada", l->pada == 0 ? none() : to_py(l->pada))
        .release();
}

Ref parana_dict(const std::optional<ParanaEvent>& p) {
    if (!p) return none();
    return Dict()
        .set("date", date_tuple(p->date))
        .set("start_jd", p->window.start_jd)
        .set("end_jd", p->window.end_jd)
        .set("rule", p->window.rule)
        .release();
}

}  // namespace

Ref year_event_dict(const YearEvent& e) {
    return Dict()
        .set("entry", e.entry)
        .set("tradition", tradition_label(e.tradition))
        .set("date", date_tuple(e.date))
        .set("reasoning", e.reasoning)
        .set("lunar_month", opt_text(e.lunar_month_name))
        .set("adhika", e.adhika)
        .set("alternate_date", opt_date(e.alternate))
        .set("alternate_reason", opt_text(e.alternate_reason))
        .set("smartha_date", opt_date(e.smartha))
        .set("vaishnava_date", opt_date(e.vaishnava))
        .set("limb", limb_dict(e.limb))
        .set("moment_jd", e.moment_jd ? to_py(*e.moment_jd) : none())
        .set("parana", parana_dict(e.parana))
        .set("vaishnava_parana", parana_dict(e.vaishnava_parana))
        .release();
}

Ref observances_body(const Args& a) {
    YearQuery q;
    q.entries = read_catalogue_entries(a.list("entries"));
    q.festivals = read_festival_defs(a.list("festival_defs"));
    q.ekadashis = read_ekadashi_defs(a.list("ekadashi_defs"));
    q.year = a.i32("year");
    check_year(q.year);
    const Observer observer = observer_arg(a);
    return list_of(unlocked([&] { return compute_year_observances(q, observer); }), year_event_dict);
}

}  // namespace almarind::py
