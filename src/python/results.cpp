// The result dictionaries: one builder per engine record, keys in their fixed order.

#include <string>

#include "boundary.hpp"

namespace almarind::py {

// ---- result dictionaries ----------------------------------------------------------------------

Ref sun_dict(const SunData& s) {
    return Dict()
        .set("sunrise_jd", s.sunrise_jd)
        .set("sunset_jd", s.sunset_jd)
        .set("day_duration_hours", s.day_duration_hours)
        .release();
}

Ref vara_dict(const VaraLimb& v) {
    return Dict().set("number", v.number).set("name", v.name).set("english", v.english).release();
}

Ref five_limbs_dict(const FiveLimbs& f) {
    const auto& t = f.tithi;
    const auto& n = f.nakshatra;
    return Dict()
        .set("sun", sun_dict(f.sun))
        .set("vara", vara_dict(f.vara))
        .set("tithi", Dict()
                          .set("number", t.number)
                          .set("name", t.label)
                          .set("paksha", t.paksha)
                          .set("start_jd", t.start_jd)
                          .set("end_jd", t.end_jd)
                          .release())
        .set("nakshatra", Dict()
                              .set("number", n.number)
                              .set("name", n.name)
                              .set("pada", n.pada)
                              .set("lord", n.lord)
                              .set("start_jd", n.start_jd)
                              .set("end_jd", n.end_jd)
                              .release())
        .set("yoga", Dict()
                         .set("number", f.yoga.number)
                         .set("name", f.yoga.name)
                         .set("start_jd", f.yoga.start_jd)
                         .set("end_jd", f.yoga.end_jd)
                         .release())
        .set("karana", Dict()
                           .set("number", f.karana.number)
                           .set("name", f.karana.name)
                           .set("start_jd", f.karana.start_jd)
                           .set("end_jd", f.karana.end_jd)
                           .release())
        .release();
}

// The compact day of a batch: no start or end moments.
Ref batch_day_dict(const BatchDayResult& r) {
    const FiveLimbs& f = r.limbs;
    return Dict()
        .set("year", r.year)
        .set("month", r.month)
        .set("day", r.day)
        .set("sun", sun_dict(f.sun))
        .set("vara", vara_dict(f.vara))
        .set("tithi",
             Dict().set("number", f.tithi.number).set("name", f.tithi.label).set("paksha", f.tithi.paksha).release())
        .set("nakshatra", Dict()
                              .set("number", f.nakshatra.number)
                              .set("name", f.nakshatra.name)
                              .set("pada", f.nakshatra.pada)
                              .set("lord", f.nakshatra.lord)
                              .release())
        .set("yoga", Dict().set("number", f.yoga.number).set("name", f.yoga.name).release())
        .set("karana", Dict().set("number", f.karana.number).set("name", f.karana.name).release())
        .release();
}

Ref window_to_dict(const TimeWindow& w) {
    return Dict()
        .set("name", w.name)
        .set("start_jd", w.start_jd)
        .set("end_jd", w.end_jd)
        .set("is_auspicious", w.is_auspicious)
        .release();
}

Ref sankranti_dict(const SankrantiEvent& s) {
    const CivilDate ut = revjul_date(s.jd);
    return Dict()
        .set("index", s.index)
        .set("name", s.name)
        .set("rashi", s.rashi)
        .set("target_longitude", s.target_longitude)
        .set("jd", s.jd)
        .set("year", ut.year)
        .set("month", ut.month)
        .set("day", ut.day)
        .release();
}

Ref lunar_month_dict(const LunarMonth& m) {
    return Dict()
        .set("number", m.number)
        .set("name", m.name)
        .set("is_adhik", m.is_adhik)
        .set("is_kshaya", m.is_kshaya)
        .set("start_jd", m.start_jd)
        .set("end_jd", m.end_jd)
        .release();
}

Ref festival_dict(const FestivalOccurrence& o) {
    Ref alternate = none();
    if (o.alternate) {
        const FestivalAlternate& a = *o.alternate;
        alternate = Dict()
                        .set("year", a.year)
                        .set("month", a.month)
                        .set("day", a.day)
                        .set("sunrise_jd", a.sunrise_jd)
                        .set("priority", a.priority)
                        .set("reasoning", a.reasoning)
                        .release();
    }
    return Dict()
        .set("festival_id", o.festival_id)
        .set("festival_name", o.festival_name)
        .set("year", o.year)
        .set("month", o.month)
        .set("day", o.day)
        .set("sunrise_jd", o.sunrise_jd)
        .set("tithi_at_sunrise", o.tithi_at_sunrise)
        .set("lunar_month_name", o.lunar_month_name)
        .set("is_adhik_month", o.is_adhik_month)
        .set("reasoning", o.reasoning)
        .set("priority_applied", o.priority_applied)
        .set("kaala_applied", o.kaala_applied)
        .set("alternate", std::move(alternate))
        .release();
}

Ref ekadashi_dict(const EkadashiOccurrence& e) {
    return Dict()
        .set("name", e.name)
        .set("lunar_month", e.lunar_month)
        .set("lunar_month_name", e.lunar_month_name)
        .set("paksha", e.paksha)
        .set("smartha_year", e.smartha_year)
        .set("smartha_month", e.smartha_month)
        .set("smartha_day", e.smartha_day)
        .set("smartha_sunrise_jd", e.smartha_sunrise_jd)
        .set("vaishnava_year", e.vaishnava_year)
        .set("vaishnava_month", e.vaishnava_month)
        .set("vaishnava_day", e.vaishnava_day)
        .set("vaishnava_sunrise_jd", e.vaishnava_sunrise_jd)
        .set("reasoning", e.reasoning)
        .release();
}

Ref vrat_dict(const VratOccurrence& v) {
    return Dict()
        .set("vrat_type", v.vrat_type)
        .set("name", v.name)
        .set("year", v.year)
        .set("month", v.month)
        .set("day", v.day)
        .set("sunrise_jd", v.sunrise_jd)
        .set("lunar_month_name", v.lunar_month_name)
        .set("paksha", v.paksha)
        .release();
}

Ref tithi_occurrence_dict(const TithiOccurrence& o) {
    return Dict()
        .set("date", format_date(o.year, o.month, o.day))
        .set("tithi_name", o.tithi_name)
        .set("tithi_number", o.tithi_number)
        .set("paksha", o.paksha)
        .set("nakshatra_name", o.nakshatra_name)
        .set("masa", o.masa)
        .set("vara", o.vara)
        .release();
}

// ---- the day extras ---------------------------------------------------------------------------
// Instants are UT Julian Days; a missing event is None.

Ref jd_or_none(double jd) { return jd != 0.0 ? to_py(jd) : none(); }

Ref rasi_dict(std::uint32_t number, double at_jd, double end_jd) {
    return Dict()
        .set("number", number)
        .set("name", RASHI_NAMES[number - 1])
        .set("at_jd", at_jd)
        .set("end_jd", end_jd)
        .release();
}

Ref moon_dict(const MoonDay& m) {
    return Dict()
        .set("moonrise_jd", jd_or_none(m.moonrise_jd))
        .set("moonset_jd", jd_or_none(m.moonset_jd))
        .set("rasi", rasi_dict(m.rasi, m.moment_jd, m.rasi_end_jd))
        .release();
}

Ref sun_sign_dict(const SunSign& s) {
    return Dict()
        .set("rasi", rasi_dict(s.rasi, s.moment_jd, s.rasi_end_jd))
        .set("ayana", s.ayana)
        .set("ritu", s.ritu)
        .set("ritu_number", s.ritu_number)
        .release();
}

Ref samvat_dict(const SamvatYear& s) {
    return Dict()
        .set("vikram_samvat", s.vikram_samvat)
        .set("shaka_samvat", s.shaka_samvat)
        .set("samvatsara_index", s.samvatsara_index)
        .set("samvatsara", s.samvatsara)
        .set("new_year_jd", s.new_year_jd)
        .release();
}

Ref solar_date_dict(std::string_view label, const SolarDate& d, bool has_year) {
    return Dict()
        .set("calendar", label)
        .set("month", d.month)
        .set("month_number", d.month_number)
        .set("day", d.day)
        .set("year", has_year ? to_py(d.year) : none())
        .set("rasi", d.rasi)
        .set("sankranti_jd", d.sankranti_jd)
        .set("samvatsara", d.samvatsara.empty() ? none() : to_py(d.samvatsara))
        .release();
}

Ref opt_window(const std::optional<TimeWindow>& w) { return w ? window_to_dict(*w) : none(); }

// A Varjyam or an Amrit Kalam, with its printed name and quality.
Ref nakshatra_window_dict(DayPeriod kind, const NakshatraWindow& w) {
    return Dict()
        .set("name", DAY_PERIODS[kind].name)
        .set("is_auspicious", DAY_PERIODS[kind].auspicious)
        .set("nakshatra", w.nakshatra)
        .set("nakshatra_name", nakshatra_name(w.nakshatra))
        .set("start_jd", w.start_jd)
        .set("end_jd", w.end_jd)
        .release();
}

Ref hora_dict(const Hora& h) {
    return Dict()
        .set("number", h.number)
        .set("lord", h.lord)
        .set("is_day", h.is_day)
        .set("start_jd", h.start_jd)
        .set("end_jd", h.end_jd)
        .release();
}

Ref day_periods_dict(const DayPeriods& d) {
    return Dict()
        .set("weekday", d.weekday)
        .set("sunrise_jd", jd_or_none(d.sunrise_jd))
        .set("sunset_jd", jd_or_none(d.sunset_jd))
        .set("next_sunrise_jd", jd_or_none(d.next_sunrise_jd))
        .set("brahma_muhurta", opt_window(d.brahma_muhurta))
        .set("durmuhurtam", list_of(d.durmuhurtam, window_to_dict))
        .set("varjyam", list_of(d.varjyam, [](const NakshatraWindow& w) { return nakshatra_window_dict(kVarjyam, w); }))
        .set("amrit_kalam",
             list_of(d.amrit_kalam, [](const NakshatraWindow& w) { return nakshatra_window_dict(kAmritKalam, w); }))
        .set("pradosha", opt_window(d.pradosha))
        .set("hora", list_of(d.horas, hora_dict))
        .release();
}

Ref eclipse_dict(const Eclipse& e) {
    Ref place = none();
    if (e.at_place) {
        const EclipseAtPlace& p = *e.at_place;
        place = Dict()
                    .set("begin_jd", p.begin_jd)
                    .set("max_jd", p.max_jd)
                    .set("end_jd", p.end_jd)
                    .set("visible_begin_jd", p.visible_begin_jd)
                    .set("visible_end_jd", p.visible_end_jd)
                    .set("max_visible", p.max_visible)
                    .release();
    }
    Ref sutak = none();
    if (e.sutak) {
        sutak = Dict()
                    .set("name", DAY_PERIODS[kSutak].name)
                    .set("is_auspicious", DAY_PERIODS[kSutak].auspicious)
                    .set("start_jd", e.sutak->first)
                    .set("end_jd", e.sutak->second)
                    .release();
    }
    return Dict()
        .set("kind", e.kind)
        .set("type", e.type)
        .set("max_jd", e.max_jd)
        .set("begin_jd", e.begin_jd)
        .set("end_jd", e.end_jd)
        .set("visible", e.at_place.has_value())
        .set("at_place", std::move(place))
        .set("sutak", std::move(sutak))
        .release();
}

}  // namespace almarind::py
