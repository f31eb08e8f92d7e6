#include "observance/festival.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/names.hpp"
#include "calendar/sankranti.hpp"
#include "observance/tithi.hpp"
#include "support/memo.hpp"
#include "support/order.hpp"
#include "civil/civil_date.hpp"
#include "support/errors.hpp"
#include "calendar/local_day.hpp"
#include "civil/observer.hpp"

namespace almarind {

namespace {

// How far around a sankranti the sunrises are scanned when the month boundaries do not place a day.
constexpr double kAnchorLead = 20.0;
constexpr int kAnchorDays = 40;


// The sunrise nearest to the ingress, among the forty sunrises from twenty days before it, at
// which `matches` holds; ties keep the earlier day.
template <class Match>
std::optional<double> nearest_sunrise_to(const SankrantiEvent& anchor, const Observer& observer, const Match& matches) {
    const CivilDateTime d = observer.time.local_datetime(anchor.jd - kAnchorLead);
    const double g0 = observer.time.local_midnight(date_of(d));
    std::optional<double> best;
    double best_distance = 0.0;
    for (int k = 0; k < kAnchorDays; ++k) {
        const double s = date_sunrise(g0 + static_cast<double>(k), observer.place);
        if (s == 0.0 || !matches(s)) continue;  // a date without a sunrise is no candidate
        const double distance = std::fabs(s - anchor.jd);
        if (!best || distance < best_distance) {
            best = s;
            best_distance = distance;
        }
    }
    return best;
}

// ---- rule "sankranti" -------------------------------------------------------------------------

std::optional<FestivalOccurrence> resolve_sankranti(const FestivalDef& def, const std::vector<SankrantiEvent>& sankrantis, const Observer& observer) {
    const SankrantiEvent* anchor = def.sankranti_index ? ingress_with_index(sankrantis, *def.sankranti_index) : nullptr;
    if (!anchor) return std::nullopt;
    const SankrantiEvent& a = *anchor;
    const CivilDateTime t = observer.time.local_datetime(a.jd);
    const double sunrise = local_day(date_of(t), observer).sunrise_jd;

    char longitude[32];
    std::snprintf(longitude, sizeof longitude, "%.1f", a.target_longitude);

    FestivalOccurrence o;
    o.festival_id = def.id;
    o.festival_name = def.name;
    o.reasoning = "Sun enters " + std::string(a.rashi) + " (sidereal " + longitude + "\u00b0) on " +
                  format_date(t) + " at " + format_time(t) + ".";
    o.lunar_month_name = "";
    o.priority_applied = "sankranti";
    o.kaala_applied = "";
    o.sunrise_jd = sunrise;
    o.year = t.year;
    o.month = t.month;
    o.day = t.day;
    o.tithi_at_sunrise = tithi_at_jd(sunrise);
    o.is_adhik_month = false;
    return o;
}

// ---- rule "nakshatra_at_sunrise" --------------------------------------------------------------

std::optional<FestivalOccurrence> resolve_nakshatra(const FestivalDef& def, const std::vector<SankrantiEvent>& sankrantis, const Observer& observer) {
    const SankrantiEvent* ingress = def.sankranti_index ? ingress_with_index(sankrantis, *def.sankranti_index) : nullptr;
    if (!def.nakshatra || !ingress) return std::nullopt;
    const SankrantiEvent& a = *ingress;
    const std::uint32_t n = *def.nakshatra;
    const auto best = nearest_sunrise_to(a, observer, [n](double s) {
        // Lahiri sidereal Moon: 27 equal mansions of 13°20'.
        const double moon = angle_at(Angle::SiderealMoon, s);
        if (!(moon >= 0.0 && moon < 360.0)) return false;
        return static_cast<std::uint32_t>(std::trunc(moon / kNakshatraDegrees)) + 1 == n;
    });
    if (!best) return std::nullopt;

    const CivilDateTime s = observer.time.local_datetime(*best);
    const CivilDateTime anchor = observer.time.local_datetime(a.jd);
    FestivalOccurrence o;
    o.festival_id = def.id;
    o.festival_name = def.name;
    o.reasoning = "Nakshatra " + std::string(NAKSHATRA_NAMES[n - 1]) + " (#" + std::to_string(n) +
                  ") prevails at sunrise (" + format_time(s) + ") on " + format_date(s) + ". Anchored to " +
                  std::string(a.name) + " (" + std::string(a.rashi) + ") on " + format_date(anchor) + ".";
    o.lunar_month_name = "";
    o.priority_applied = "nakshatra_at_sunrise";
    o.kaala_applied = "";
    o.sunrise_jd = *best;
    o.year = s.year;
    o.month = s.month;
    o.day = s.day;
    o.tithi_at_sunrise = tithi_at_jd(*best);
    o.is_adhik_month = false;
    return o;
}

// ---- priority and kaala -----------------------------------------------------------------------

// The first sunset after local noon of the date.
double sunset_of(const CivilDate& d, const Observer& observer) {
    return sunset_after(observer.time.local_midnight(d) + 0.5, observer.place);
}

struct Candidate {
    double sunrise;           // M
    CivilDateTime local;      // its local date-time; the date is Dc
    std::string base;         // the base reasoning
};

void set_day(FestivalOccurrence& o, double sunrise, const CivilDate& d, std::uint32_t tithi) {
    o.sunrise_jd = sunrise;
    o.year = d.year;
    o.month = d.month;
    o.day = d.day;
    o.tithi_at_sunrise = tithi;
}

FestivalAlternate alternate_of(std::string reasoning, std::string_view priority, double sunrise,
                               const CivilDate& d) {
    FestivalAlternate a;
    a.reasoning = std::move(reasoning);
    a.priority = priority;
    a.sunrise_jd = sunrise;
    a.year = d.year;
    a.month = d.month;
    a.day = d.day;
    return a;
}

// Settles between the candidate day (the tithi prevails at its sunrise) and the day before it.
void decide_day(FestivalOccurrence& o, const Candidate& c, std::uint32_t t, std::string_view month_name, Priority priority, Kaala kaala, const Observer& observer) {
    const double m = c.sunrise;
    const CivilDate dc = date_of(c.local);
    const std::string lead = std::string(month_name) + " " + tithi_label(t) + " (Tithi " + std::to_string(t) + ")";

    switch (priority) {
        case Priority::Paraviddha:
            set_day(o, m, dc, t);
            o.reasoning = c.base;
            o.priority_applied = "paraviddha";
            o.kaala_applied = "";
            return;

        case Priority::Puurvaviddha: {
            const LocalSunrise l = previous_day_sunrise(m, observer);
            const CivilDate dp = date_of(l.local);
            const std::uint32_t tp = tithi_at_jd(l.jd);
            set_day(o, l.jd, dp, tp);
            o.reasoning = lead + " begins during " + format_date(dp) + " (tithi at its sunrise: " + tithi_label(tp) +
                          "). Puurvaviddha rule: observe on the day the tithi begins, not the day it prevails "
                          "at sunrise. Paraviddha alternate would be " +
                          format_date(dc) + ".";
            o.priority_applied = "puurvaviddha";
            o.kaala_applied = "";
            o.alternate = alternate_of(c.base, "paraviddha", m, dc);
            return;
        }

        case Priority::Vyapti: {
            const LocalSunrise l = previous_day_sunrise(m, observer);
            const CivilDate dp = date_of(l.local);
            const double nx = next_day_sunrise(m, observer).jd;
            const double w = sunset_of(dp, observer);
            const double x = sunset_of(dc, observer);
            // The previous day's night ends at the candidate sunrise.
            const KaalaWindow pw = kaala_window(kaala, l.jd, w, m);
            const KaalaWindow cw = kaala_window(kaala, m, x, nx);
            const bool prev = tithi_present_in_window(t, pw.start, pw.end);
            const bool cand = tithi_present_in_window(t, cw.start, cw.end);
            const std::string k(kaala_label(kaala));
            o.priority_applied = "vyapti";
            o.kaala_applied = kaala_label(kaala);
            if (prev && !cand) {
                set_day(o, l.jd, dp, tithi_at_jd(l.jd));
                o.reasoning = lead + " is present during the " + k + " kaala on " + format_date(dp) +
                              " but NOT during that kaala on " + format_date(dc) +
                              ". Vyapti rule: observe on the earlier day. Paraviddha alternate (udayatithi rule): " +
                              format_date(dc) + ".";
                o.alternate = alternate_of(c.base, "paraviddha", m, dc);
            } else {
                set_day(o, m, dc, t);
                o.reasoning = lead + " is present during the " + k + " kaala on " + format_date(dc) +
                              ". Vyapti rule: later day (paraviddha) observed per paraviddha fallback.";
                if (prev) {
                    o.alternate = alternate_of("Earlier day also has " + k +
                                                   " vyapti; some traditions prefer the earlier day "
                                                   "(puurvaviddha) when both qualify.",
                                               "puurvaviddha", l.jd, dp);
                }
            }
            return;
        }
    }
    throw Panic("festival '" + o.festival_id + "': priority number " +
                std::to_string(static_cast<int>(priority)) + " is outside 0..2");
}

// ---- rule "tithi_at_sunrise" ------------------------------------------------------------------

std::optional<FestivalOccurrence> resolve_tithi(const FestivalDef& def, const std::vector<SankrantiEvent>& sankrantis, const Observer& observer) {
    const std::uint32_t m = def.lunar_month;
    const std::uint32_t t = def.tithi;
    if (!def.lunar_month_given.empty()) {
        throw Panic("festival '" + def.id + "': lunar_month " + def.lunar_month_given +
                    " is not a whole number in 1..12");
    }
    if (m < 1 || m > 12) {
        throw Panic("festival '" + def.id + "': lunar_month " + std::to_string(m) + " is outside 1..12");
    }
    // Tithi 31 would be placed on a sunrise of tithi 30 and has no name; 0 and 32+ are never matched.
    if (t == 31) throw Panic("festival '" + def.id + "': tithi 31 is outside 1..30");

    const SankrantiEvent* anchor = ingress_with_index(sankrantis, ingress_of_lunar_month(m));
    if (!anchor) return std::nullopt;
    const SankrantiEvent& a = *anchor;
    const std::string_view month_name = LUNAR_MONTH_NAMES[m - 1];
    const CivilDateTime ta = observer.time.local_datetime(a.jd);

    // Month spans are always new-moon months of the anchor's year.
    const std::vector<LunarMonth> months = compute_lunar_months(ta.year, false);
    // The nija month is the one that holds the anchoring ingress. A year's list can hold two
    // months of one name (a Margashirsha in progress on 1 January and the one of December): the
    // first of them would belong to the previous year's ingress. Without an anchor inside any of
    // them, the first of the name serves.
    const LunarMonth* nija = nullptr;
    const LunarMonth* first_nija = nullptr;
    const LunarMonth* adhika = nullptr;
    for (const LunarMonth& month : months) {
        if (month.number != m) continue;
        if (month.is_adhik) {
            if (!adhika) adhika = &month;
        } else {
            if (!first_nija) first_nija = &month;
            if (!nija && month.start_jd < a.jd && a.jd <= month.end_jd) nija = &month;
        }
    }
    if (!nija) nija = first_nija;
    const LunarMonth* chosen = nullptr;
    switch (def.adhika_maasa) {
        case AdhikaMaasa::NijaOnly:
        case AdhikaMaasa::Both: chosen = nija; break;
        case AdhikaMaasa::AdhikaOnly: chosen = adhika; break;
        case AdhikaMaasa::AdhikaIfExists: chosen = adhika ? adhika : nija; break;
    }
    if (!chosen) return std::nullopt;

    Candidate c;
    bool is_adhik = false;
    bool month_used = false;
    if (auto found = find_tithi_at_sunrise_in_range(t, chosen->start_jd, chosen->end_jd, observer)) {
        c.sunrise = found->jd;
        c.local = found->local;
        month_used = true;
        is_adhik = chosen->is_adhik;
    } else {
        // Near the anchor, the tithi itself at sunrise; no preceding-tithi fallback here.
        const auto best = nearest_sunrise_to(a, observer, [t](double s) { return tithi_at_jd(s) == t; });
        if (!best) return std::nullopt;
        c.sunrise = *best;
        c.local = observer.time.local_datetime(*best);
    }

    c.base = std::string(month_name) + " " + tithi_label(t) + " (Tithi " + std::to_string(t) + ") prevails at sunrise (" +
             format_time(c.local) + ") on " + format_date(c.local);
    if (month_used) {
        c.base += ". Lunar month " + std::string(month_name) + " (Nija) boundaries used.";
    } else {
        c.base += ". Lunar month " + std::string(month_name) + " determined by " + std::string(a.name) + " (" +
                  std::string(a.rashi) + ") on " + format_date(ta) + " (fallback).";
    }

    FestivalOccurrence o;
    o.festival_id = def.id;
    o.festival_name = def.name;
    o.lunar_month_name = month_name;
    o.is_adhik_month = is_adhik;
    decide_day(o, c, t, month_name, def.priority, def.kaala, observer);
    return o;
}

}  // namespace

// ---- festivals --------------------------------------------------------------------------------

namespace {

// How far from the year an anchoring ingress may lie and still place an occurrence inside it: a
// month holds its ingress, an adhika month comes before that, and the nakshatra rule looks from 20
// days before the ingress for 40 days.
constexpr double kAnchorReach = 75.0;

// The ingresses that anchor the occurrences of a year: the year's own list first, then those of the
// year before and the year after that lie within reach of it (in December the months of Pausha and
// Magha can begin, anchored by the next year's Makar and Kumbha; in January a Margashirsha anchored
// by the previous December's Dhanu can run on).
std::vector<std::vector<SankrantiEvent>> anchoring_ingresses(std::int32_t year) {
    std::vector<std::vector<SankrantiEvent>> lists{compute_sankrantis(year)};
    const double from = julday(year, 1, 1, 0.0) - kAnchorReach;
    const double to = julday(year, 12, 31, 0.0) + 1.0 + kAnchorReach;
    for (const std::int64_t y : {std::int64_t{year} - 1, std::int64_t{year} + 1}) {
        if (y < std::numeric_limits<std::int32_t>::min() || y > std::numeric_limits<std::int32_t>::max()) continue;
        std::vector<SankrantiEvent> near;
        for (const SankrantiEvent& e : compute_sankrantis(static_cast<std::int32_t>(y))) {
            if (e.jd >= from && e.jd <= to) near.push_back(e);
        }
        lists.push_back(std::move(near));
    }
    return lists;
}

}  // namespace

std::vector<FestivalOccurrence> compute_festivals(const std::vector<FestivalDef>& defs, std::int32_t year, const Observer& observer, bool /*purnimant*/) {
    ensure_initialised();
    CallScope scope;
    const std::vector<std::vector<SankrantiEvent>> anchors = anchoring_ingresses(year);

    std::vector<FestivalOccurrence> out;
    for (const FestivalDef& def : defs) {
        const std::size_t first = out.size();
        for (const std::vector<SankrantiEvent>& sankrantis : anchors) {
            const bool own = &sankrantis == &anchors.front();
            std::optional<FestivalOccurrence> o;
            if (def.rule == "sankranti") {
                o = resolve_sankranti(def, sankrantis, observer);
            } else if (def.rule == "tithi_at_sunrise") {
                o = resolve_tithi(def, sankrantis, observer);
            } else if (def.rule == "nakshatra_at_sunrise") {
                o = resolve_nakshatra(def, sankrantis, observer);
            }
            if (!o || o->year != year) continue;
            // Two anchors can settle on one day (a month found by its name alone): it is listed once.
            const bool again = std::any_of(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                                           [&](const FestivalOccurrence& p) {
                                               return p.month == o->month && p.day == o->day;
                                           });
            if (again) continue;
            o->anchored_in_year = own;
            out.push_back(std::move(*o));
        }
    }
    sort_by_jd(out, [](const FestivalOccurrence& o) { return o.sunrise_jd; }, "festival occurrences: sunrise_jd");
    return out;
}

}  // namespace almarind
