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
#include "calendar/local_day.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/moon.hpp"
#include "calendar/names.hpp"
#include "calendar/sankranti.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "observance/tithi.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"
#include "support/order.hpp"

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

void set_day(FestivalOccurrence& o, double sunrise, const CivilDate& d, std::uint32_t tithi);

// ---- rule "sankranti" -------------------------------------------------------------------------

std::optional<FestivalOccurrence> resolve_sankranti(const FestivalDef& def,
                                                    const std::vector<SankrantiEvent>& sankrantis,
                                                    const Observer& observer) {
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
    o.reasoning = "Sun enters " + std::string(a.rashi) + " (sidereal " + longitude + "\u00b0) on " + format_date(t) +
                  " at " + format_time(t) + ".";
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

// The Lahiri sidereal Moon's mansion at a moment: 27 equal mansions of 13°20' (none when the
// position fails, which matches no nakshatra).
std::optional<std::uint32_t> nakshatra_at(double jd) {
    const double moon = angle_at(Angle::SiderealMoon, jd);
    if (!(moon >= 0.0 && moon < 360.0)) return std::nullopt;
    return static_cast<std::uint32_t>(std::trunc(moon / kNakshatraDegrees)) + 1;
}

// The nakshatra's day in the solar month that the ingress opens: the first sunrise after the
// ingress and before the next one at which the nakshatra prevails; failing that (a kshaya
// nakshatra), the first at which the one before it prevails. A solar month of 29 to 32 days can
// hold the nakshatra twice (it returns every 27.3 days): with `last`, the later occurrence's day
// (its first sunrise in the nakshatra), as Kerala's almanacs place Onam, the Thiruvonam of
// Chingam (the Government of Kerala's holidays: 15 September 2024, not 20 August).
std::optional<double> in_solar_month_sunrise(const SankrantiEvent& a, std::uint32_t n, double next_ingress, bool last,
                                             const Observer& observer) {
    const std::uint32_t before = n == 1 ? 27 : n - 1;
    std::optional<double> fallback;
    std::optional<double> found;
    bool in_run = false;  // the previous sunrise held the nakshatra
    for (double g = observer.time.local_midnight(observer.time.local_date(a.jd)); g < next_ingress; g += 1.0) {
        const double s = date_sunrise(g, observer.place);
        if (s == 0.0 || s <= a.jd || s >= next_ingress) continue;
        const std::optional<std::uint32_t> k = nakshatra_at(s);
        if (k == n) {
            if (!last) return s;
            if (!in_run) found = s;
        }
        in_run = k == n;
        if (k == before && !fallback) fallback = s;
    }
    return found ? found : fallback;
}

std::optional<FestivalOccurrence> resolve_nakshatra(const FestivalDef& def,
                                                    const std::vector<SankrantiEvent>& sankrantis,
                                                    const Observer& observer) {
    const SankrantiEvent* ingress =
        def.sankranti_index ? ingress_with_index(sankrantis, *def.sankranti_index) : nullptr;
    if (!def.nakshatra || !ingress) return std::nullopt;
    const SankrantiEvent& a = *ingress;
    const std::uint32_t n = *def.nakshatra;
    std::optional<double> best;
    std::optional<double> next_ingress;
    if (def.in_solar_month) {
        next_ingress =
            find_crossing_forward(Angle::SiderealSun, a.jd + 1.0, std::fmod(a.target_longitude + 30.0, 360.0), 35.0);
        if (!next_ingress) return std::nullopt;
        best = in_solar_month_sunrise(a, n, *next_ingress, def.last_in_solar_month, observer);
    } else {
        best = nearest_sunrise_to(a, observer, [n](double s) { return nakshatra_at(s) == n; });
    }
    if (!best) return std::nullopt;

    const CivilDateTime s = observer.time.local_datetime(*best);
    const CivilDateTime anchor = observer.time.local_datetime(a.jd);
    FestivalOccurrence o;
    o.festival_id = def.id;
    o.festival_name = def.name;
    o.reasoning = "Nakshatra " + std::string(NAKSHATRA_NAMES[n - 1]) + " (#" + std::to_string(n) +
                  ") prevails at sunrise (" + format_time(s) + ") on " + format_date(s) + ".";
    if (next_ingress) {
        if (nakshatra_at(*best) != n) {
            o.reasoning = "Nakshatra " + std::string(NAKSHATRA_NAMES[n - 1]) + " (#" + std::to_string(n) +
                          ") prevails at no sunrise of the month (kshaya): the day whose sunrise (" + format_time(s) +
                          ") on " + format_date(s) + " opens in the nakshatra before it.";
        }
        o.reasoning += " In the solar month of " + std::string(a.rashi) + ", from " + std::string(a.name) + " on " +
                       format_date(anchor) + " to the next ingress on " +
                       format_date(observer.time.local_datetime(*next_ingress)) + ".";
        if (def.last_in_solar_month) o.reasoning += " The month's last occurrence of the nakshatra is kept.";
    } else {
        o.reasoning +=
            " Anchored to " + std::string(a.name) + " (" + std::string(a.rashi) + ") on " + format_date(anchor) + ".";
    }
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

// ---- rule "solar_month_start" -----------------------------------------------------------------

// The first day of the regional solar month that the ingress opens, by the calendar's own cut-off
// (calendar/solar_calendar): Thai 1 (Pongal), Chithirai 1 (Puthandu), Medam 1 (Vishu), Boishakh 1.
std::optional<FestivalOccurrence> resolve_solar_month_start(const FestivalDef& def,
                                                            const std::vector<SankrantiEvent>& sankrantis,
                                                            const Observer& observer) {
    const SankrantiEvent* anchor = def.sankranti_index ? ingress_with_index(sankrantis, *def.sankranti_index) : nullptr;
    if (!anchor || !def.solar_calendar) return std::nullopt;
    const SankrantiEvent& a = *anchor;
    const SolarCalendar calendar = *def.solar_calendar;
    const CivilDate first = observer.time.local_date(solar_month_first_midnight(calendar, a.jd, observer) + 0.5);
    const CivilDateTime t = observer.time.local_datetime(a.jd);
    const double sunrise = local_day(first, observer).sunrise_jd;
    const auto rasi = static_cast<std::uint32_t>(std::llround(a.target_longitude / 30.0)) % 12;

    char longitude[32];
    std::snprintf(longitude, sizeof longitude, "%.1f", a.target_longitude);
    const char* cut_off =
        calendar == SolarCalendar::Tamil
            ? "Tamil rule: an ingress before sunset opens the month that day, a later one the next day"
        : calendar == SolarCalendar::Malayalam
            ? "Malayalam rule: an ingress before three fifths of the daytime opens the month that "
              "day, a later one the next day"
        : calendar == SolarCalendar::Bengali ? "Bengali rule: the month begins on the day after the ingress's civil day"
                                             : "Odia rule: the month begins on the ingress's own civil day";
    FestivalOccurrence o;
    o.festival_id = def.id;
    o.festival_name = def.name;
    o.reasoning = "Sun enters " + std::string(a.rashi) + " (sidereal " + longitude + "\u00b0) on " + format_date(t) +
                  " at " + format_time(t) + ". " + cut_off + ": " + std::string(solar_month_name(calendar, rasi)) +
                  " 1 is " + format_date(first) + ".";
    o.lunar_month_name = "";
    o.priority_applied = "solar_month_start";
    o.kaala_applied = "";
    set_day(o, sunrise, first, tithi_at_jd(sunrise));
    o.is_adhik_month = false;
    return o;
}

// ---- priority and kaala -----------------------------------------------------------------------

// The first sunset after local noon of the date.
double sunset_of(const CivilDate& d, const Observer& observer) {
    return sunset_after(observer.time.local_midnight(d) + 0.5, observer.place);
}

struct Candidate {
    double sunrise;       // M
    CivilDateTime local;  // its local date-time; the date is Dc
    std::string base;     // the base reasoning
};

// The day before the candidate and the sunsets of both: the frame of every two-day decision.
struct TwoDays {
    LocalSunrise l;  // the previous date's sunrise, L; its date Dp
    CivilDate dp;
    double nx;  // the sunrise of the date after Dc
    double w;   // the sunsets of Dp and Dc
    double x;
};

TwoDays two_days(double m, const CivilDate& dc, const Observer& observer) {
    TwoDays d;
    d.l = previous_day_sunrise(m, observer);
    d.dp = date_of(d.l.local);
    d.nx = next_day_sunrise(m, observer).jd;
    d.w = sunset_of(d.dp, observer);
    d.x = sunset_of(dc, observer);
    return d;
}

void set_day(FestivalOccurrence& o, double sunrise, const CivilDate& d, std::uint32_t tithi) {
    o.sunrise_jd = sunrise;
    o.year = d.year;
    o.month = d.month;
    o.day = d.day;
    o.tithi_at_sunrise = tithi;
}

FestivalAlternate alternate_of(std::string reasoning, std::string_view priority, double sunrise, const CivilDate& d) {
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
void decide_by_cover(FestivalOccurrence& o, const Candidate& c, std::uint32_t t, std::string_view month_name,
                     Priority priority, Kaala kaala, bool avoid_bhadra, const Observer& observer);

void decide_day(FestivalOccurrence& o, const Candidate& c, std::uint32_t t, std::string_view month_name,
                Priority priority, Kaala kaala, bool avoid_bhadra, const Observer& observer) {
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

        case Priority::KaalaVyapti:
            decide_by_cover(o, c, t, month_name, priority, kaala, avoid_bhadra, observer);
            return;

        case Priority::Vyapti: {
            if (avoid_bhadra) {
                decide_by_cover(o, c, t, month_name, priority, kaala, avoid_bhadra, observer);
                return;
            }
            const TwoDays days = two_days(m, dc, observer);
            const LocalSunrise& l = days.l;
            const CivilDate& dp = days.dp;
            // The previous day's night ends at the candidate sunrise.
            const KaalaWindow pw = kaala_window(kaala, l.jd, days.w, m);
            const KaalaWindow cw = kaala_window(kaala, m, days.x, days.nx);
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
    throw Panic("festival '" + o.festival_id + "': priority number " + std::to_string(static_cast<int>(priority)) +
                " is outside 0..3");
}

// ---- measured kaala rules: kaala_vyapti, avoiding Bhadra ---------------------------------------
//
// The rules of the Nirnayasindhu (pariccheda 1, on the choice between two days) as the
// Dharmasindhu repeats them:
// - A tithi is kept on the day whose kaala it pervades (vyapti). When it touches the kaala of one
//   day only, that day. When it touches both unequally (vaishamya), the day it pervades more, as a
//   share of each day's kaala. When it fills the kaala of both days (samya), the pairing of tithis
//   decides (yugma: "yugmagni kritabhutani shanmunyor vasurandhrayoh, rudrena dvadashi yukta
//   chaturdashyatha purnima, pratipadyapyamavasya"): Dvitiya, Chaturthi, Shashthi, Ashtami,
//   Ekadashi, Shukla Chaturdashi and Amavasya are kept joined with the tithi after them, on the
//   later day; every other tithi joined with the one before it, on the earlier day (Krishna
//   Chaturdashi with Trayodashi, as Shivaratri is kept). When it touches neither, the day at whose
//   sunrise it prevails. (Plain vyapti keeps its own rule: the later day whenever both touch.)
// - Bhadra: "bhadrayam dve na kartavye shravani phalguni tatha" (neither Shravani, the rakhi, nor
//   Phalguni, the Holika fire, in Bhadra). With avoid_bhadra only the part of the tithi outside
//   Vishti counts. When it lies in the kaala of neither day, the same choice is made on the half of
//   the day that holds the kaala: the night (sunset to the next sunrise) for pradosha and nishita,
//   the daytime for the other kaalas; the rite is then done after Bhadra ends, that night or that
//   day. When Bhadra covers it there as well, the kaala rule without Bhadra gives the day (the rite
//   falls in Bhadra's tail, its puchha; the mukha and puchha are not computed further).

enum class Pick { Earlier, Later, Neither };

// Within a second of the whole kaala counts as filling it.
constexpr double kFullTolerance = 1.0 / 86400.0;

bool tie_takes_later(std::uint32_t t) {
    if (t == 14 || t == 30) return true;  // Shukla Chaturdashi with Purnima, Amavasya with Pratipada
    const std::uint32_t n = t > 15 ? t - 15 : t;
    return n == 2 || n == 4 || n == 6 || n == 8 || n == 11;
}

struct Cover {
    double earlier;  // days of the earlier day's window the tithi covers
    double later;
    double earlier_len;  // the windows' lengths
    double later_len;
};

Pick pick_by_cover(const Cover& c, Priority priority, std::uint32_t t) {
    if (c.earlier <= 0.0 && c.later <= 0.0) return Pick::Neither;
    if (c.later <= 0.0) return Pick::Earlier;
    if (c.earlier <= 0.0) return Pick::Later;
    if (priority != Priority::KaalaVyapti) return Pick::Later;  // plain vyapti: the later day
    const bool full_e = c.earlier >= c.earlier_len - kFullTolerance;
    const bool full_l = c.later >= c.later_len - kFullTolerance;
    if (full_e && full_l) return tie_takes_later(t) ? Pick::Later : Pick::Earlier;
    const double share_e = c.earlier / c.earlier_len;
    const double share_l = c.later / c.later_len;
    if (share_e == share_l) return tie_takes_later(t) ? Pick::Later : Pick::Earlier;
    return share_e > share_l ? Pick::Earlier : Pick::Later;
}

std::string minutes_text(double days) {
    return std::to_string(static_cast<long long>(std::llround(days * 1440.0))) + " min";
}

// The measured decision between the candidate day and the day before it (see above).
void decide_by_cover(FestivalOccurrence& o, const Candidate& c, std::uint32_t t, std::string_view month_name,
                     Priority priority, Kaala kaala, bool avoid_bhadra, const Observer& observer) {
    const double m = c.sunrise;
    const CivilDate dc = date_of(c.local);
    const TwoDays days = two_days(m, dc, observer);
    const LocalSunrise& l = days.l;
    const CivilDate& dp = days.dp;
    const double nx = days.nx;
    const double w = days.w;
    const double x = days.x;
    const KaalaWindow pw = kaala_window(kaala, l.jd, w, m);
    const KaalaWindow cw = kaala_window(kaala, m, x, nx);
    const std::string k(kaala_label(kaala));
    const bool at_night = kaala == Kaala::Pradosha || kaala == Kaala::Nishita;
    const KaalaWindow ph = at_night ? KaalaWindow{w, m} : KaalaWindow{l.jd, w};
    const KaalaWindow ch = at_night ? KaalaWindow{x, nx} : KaalaWindow{m, x};

    const auto measure = [&](ElongationArc arc, KaalaWindow a, KaalaWindow b) {
        return Cover{arc_cover(arc, a.start, a.end), arc_cover(arc, b.start, b.end), a.end - a.start, b.end - b.start};
    };
    const std::string lead = std::string(month_name) + " " + tithi_label(t) + " (Tithi " + std::to_string(t) + ")";
    const auto held = [&](const Cover& cv, const std::string& what) {
        return " holds " + minutes_text(cv.earlier) + " of the " + what + " of " + format_date(dp) + " and " +
               minutes_text(cv.later) + " of that of " + format_date(dc);
    };

    const ElongationArc whole = tithi_arc(t, false);
    Cover cover = measure(tithi_arc(t, avoid_bhadra), pw, cw);
    Pick pick = pick_by_cover(cover, priority, t);
    std::string why = lead + (avoid_bhadra ? " outside Bhadra (Vishti)" : "") + held(cover, k + " kaala");
    if (pick == Pick::Neither && avoid_bhadra) {
        cover = measure(tithi_arc(t, true), ph, ch);
        pick = pick_by_cover(cover, priority, t);
        why += "; outside Bhadra it" + held(cover, at_night ? std::string("night") : std::string("daytime")) +
               " (the rite after Bhadra ends)";
        if (pick == Pick::Neither) {
            cover = measure(whole, pw, cw);
            pick = pick_by_cover(cover, priority, t);
            why += "; Bhadra covers it on both days: with Bhadra it" + held(cover, k + " kaala");
        }
    }
    const char* rule = priority == Priority::KaalaVyapti ? "Kaala vyapti: " : "Vyapti: ";
    const bool both = cover.earlier > 0.0 && cover.later > 0.0;
    std::string how;
    if (pick == Pick::Neither) {
        how = "in neither day's kaala, the day at whose sunrise it prevails";
    } else if (!both) {
        how = "the only day it touches";
    } else if (priority != Priority::KaalaVyapti) {
        how = "both days, the later one";
    } else if (cover.earlier >= cover.earlier_len - kFullTolerance && cover.later >= cover.later_len - kFullTolerance) {
        how = std::string("it fills both, and is kept joined with the tithi ") +
              (pick == Pick::Later ? "after it (the later day)" : "before it (the earlier day)");
    } else {
        how = "the day it pervades more";
    }
    o.priority_applied = priority == Priority::KaalaVyapti ? "kaala_vyapti" : "vyapti";
    o.kaala_applied = kaala_label(kaala);
    if (pick == Pick::Earlier) {
        set_day(o, l.jd, dp, tithi_at_jd(l.jd));
        o.reasoning = why + ". " + rule + how + ": " + format_date(dp) +
                      ". Paraviddha alternate (udayatithi rule): " + format_date(dc) + ".";
        o.alternate = alternate_of(c.base, "paraviddha", m, dc);
        return;
    }
    set_day(o, m, dc, t);
    o.reasoning = why + ". " + rule + how + ": " + format_date(dc) + ".";
    if (both) {
        o.alternate = alternate_of("Earlier day also has " + k +
                                       " vyapti; some traditions prefer the earlier day "
                                       "(puurvaviddha) when both qualify.",
                                   "puurvaviddha", l.jd, dp);
    }
}

// ---- the tithi at moonrise ----------------------------------------------------------------------
//
// The day whose moonrise (calendar/moon: centre of the disc, no refraction) falls in the tithi:
// the candidate day or the day before it. When both moonrises fall in it, the earlier day (the
// Chaturthi of Sankashti and Karwa Chauth is kept joined with Tritiya: "matrividdha prashasyate");
// a date without a moonrise of its own does not qualify; when neither qualifies, the day at whose
// sunrise the tithi prevails.
void decide_at_moonrise(FestivalOccurrence& o, const Candidate& c, std::uint32_t t, std::string_view month_name,
                        const Observer& observer) {
    const double m = c.sunrise;
    const CivilDate dc = date_of(c.local);
    const LocalSunrise l = previous_day_sunrise(m, observer);
    const CivilDate dp = date_of(l.local);
    const double rp = date_moonrise(dp, observer);
    const double rc = date_moonrise(dc, observer);
    const bool in_p = rp != 0.0 && tithi_at_jd(rp) == t;
    const bool in_c = rc != 0.0 && tithi_at_jd(rc) == t;
    const auto rise_text = [&](double r, const CivilDate& d, bool in) {
        if (r == 0.0) return format_date(d) + " has no moonrise";
        return "moonrise " + format_time(observer.time.local_datetime(r)) + " on " + format_date(d) +
               (in ? " falls in it" : " does not");
    };
    const std::string lead = std::string(month_name) + " " + tithi_label(t) + " (Tithi " + std::to_string(t) +
                             "): " + rise_text(rp, dp, in_p) + ", " + rise_text(rc, dc, in_c) + ". ";
    o.priority_applied = "tithi_at_moonrise";
    o.kaala_applied = "";
    if (in_p) {
        set_day(o, l.jd, dp, tithi_at_jd(l.jd));
        o.reasoning = lead + (in_c ? "Both days: the earlier, " : "Observed on ") + format_date(dp) + ".";
        o.alternate = alternate_of(c.base, "paraviddha", m, dc);
        return;
    }
    set_day(o, m, dc, t);
    o.reasoning =
        lead + (in_c ? "Observed on " : "Neither day: the day at whose sunrise it prevails, ") + format_date(dc) + ".";
}

// ---- rule "tithi_at_sunrise" ------------------------------------------------------------------

std::optional<FestivalOccurrence> resolve_tithi(const FestivalDef& def, const std::vector<SankrantiEvent>& sankrantis,
                                                const Observer& observer, bool at_moonrise) {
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

    c.base = std::string(month_name) + " " + tithi_label(t) + " (Tithi " + std::to_string(t) +
             ") prevails at sunrise (" + format_time(c.local) + ") on " + format_date(c.local);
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
    if (at_moonrise) {
        decide_at_moonrise(o, c, t, month_name, observer);
    } else {
        decide_day(o, c, t, month_name, def.priority, def.kaala, def.avoid_bhadra, observer);
    }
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

std::vector<FestivalOccurrence> compute_festivals(const std::vector<FestivalDef>& defs, std::int32_t year,
                                                  const Observer& observer, bool /*purnimant*/) {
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
                o = resolve_tithi(def, sankrantis, observer, false);
            } else if (def.rule == "tithi_at_moonrise") {
                o = resolve_tithi(def, sankrantis, observer, true);
            } else if (def.rule == "solar_month_start") {
                o = resolve_solar_month_start(def, sankrantis, observer);
            } else if (def.rule == "nakshatra_at_sunrise") {
                o = resolve_nakshatra(def, sankrantis, observer);
            }
            if (!o || o->year != year) continue;
            // Two anchors can settle on one day (a month found by its name alone): it is listed once.
            const bool again =
                std::any_of(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                            [&](const FestivalOccurrence& p) { return p.month == o->month && p.day == o->day; });
            if (again) continue;
            o->anchored_in_year = own;
            out.push_back(std::move(*o));
        }
    }
    sort_by_jd(out, [](const FestivalOccurrence& o) { return o.sunrise_jd; }, "festival occurrences: sunrise_jd");
    return out;
}

}  // namespace almarind
