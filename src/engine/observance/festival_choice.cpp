// The choice between two days for a tithi festival: the candidate day (the tithi prevails at its
// sunrise, udaya tithi) and the day before it (the tithi begins during it), by the definition's
// priority: paraviddha (the udaya tithi), puurvaviddha (the day the tithi begins), vyapti (the day
// whose kaala the tithi touches) and kaala vyapti (the day whose kaala it pervades more, measured),
// with Bhadra avoided where the rite forbids it. Sources: Nirnayasindhu, pariccheda 1 (the choice
// between two days, yugma pairs), as the Dharmasindhu repeats it; the kaalas of the day as
// observance/kaala divides it.
#include "observance/festival_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

namespace almarind::festival_rules {

namespace {

// The first sunset after local noon of the date.
double sunset_of(const CivilDate& d, const Observer& observer) {
    return sunset_after(observer.time.local_midnight(d) + 0.5, observer.place);
}

}  // namespace

TwoDays two_days(double m, const CivilDate& dc, const Observer& observer) {
    TwoDays d;
    d.l = previous_day_sunrise(m, observer);
    d.dp = date_of(d.l.local);
    d.nx = next_day_sunrise(m, observer).jd;
    d.w = sunset_of(d.dp, observer);
    d.x = sunset_of(dc, observer);
    return d;
}

std::string udaya_day_words(std::uint32_t t, double sunrise) {
    return tithi_at_jd(sunrise) == t ? "the day at whose sunrise it prevails"
                                     : "the day on which it begins (kshaya, it holds at no sunrise)";
}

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
            o.priority_applied = "puurvaviddha";
            o.kaala_applied = "";
            // The day the tithi begins, by its local date: the candidate itself where it began
            // after the candidate's local midnight (before its sunrise, or after it for a kshaya
            // tithi), the next date where a kshaya tithi began after the next local midnight.
            const std::optional<Span> span = arc_span_near(tithi_arc(t, false), m);
            const LocalSunrise next = next_day_sunrise(m, observer);
            const CivilDate begins_on = span ? observer.time.local_date(span->start) : CivilDate{};
            if (span && (begins_on == dc || (begins_on == date_of(next.local) && next.jd > span->start))) {
                const double sunrise = begins_on == dc ? m : next.jd;
                const CivilDateTime begins = observer.time.local_datetime(span->start);
                set_day(o, sunrise, begins_on, tithi_at_jd(sunrise));
                const std::string when = span->start < sunrise
                                             ? " begins at " + format_time(begins) + " on " + format_date(begins_on) +
                                                   ", after local midnight and before its sunrise. "
                                             : std::string();
                o.reasoning = (when.empty() ? std::string() : lead + when) + c.base +
                              " Puurvaviddha rule: observe on the day the tithi begins: " + format_date(begins_on) +
                              ".";
                if (!(begins_on == dc)) o.alternate = alternate_of(c.base, "paraviddha", m, dc);
                return;
            }
            const LocalSunrise l = previous_day_sunrise(m, observer);
            const CivilDate dp = date_of(l.local);
            const std::uint32_t tp = tithi_at_jd(l.jd);
            set_day(o, l.jd, dp, tp);
            o.reasoning = lead + " begins during " + format_date(dp) + " (tithi at its sunrise: " + tithi_label(tp) +
                          "). Puurvaviddha rule: observe on the day the tithi begins, not the day it prevails "
                          "at sunrise. Paraviddha alternate would be " +
                          format_date(dc) + ".";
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
            } else if (!prev && !cand) {
                // In the kaala of neither day: the udaya day, and the words say that it is in neither.
                set_day(o, m, dc, t);
                o.reasoning = lead + " is present during the " + k + " kaala on neither " + format_date(dp) + " nor " +
                              format_date(dc) + ". Vyapti rule: in neither day's kaala, " + udaya_day_words(t, m) +
                              ": " + format_date(dc) + ".";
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
//   Vishti counts. When it lies in the kaala of neither day (Bhadra, the first half of Purnima,
//   covers the first day's kaala and the Purnima ends before the second day's), the texts give
//   each of the two rites its own way out (Dharmasindhu, pariccheda 2, on Shravana and on Phalguna
//   Purnima, after the Nirnayasindhu):
//   - Shravani, a rite of the daytime (the rakhi in the aparahna): "paradine muhurtatraya-nyunatve
//     purvedyur bhadrarahite pradoshadikale karyam": where the Purnima lasts less than three
//     muhurtas (3/15 of the daytime) after the second day's sunrise, on the first day, after Bhadra
//     ends, in the pradosha or the night; where it lasts three muhurtas or more, on the second day
//     while it lasts.
//   - Phalguni, a rite of the night (the Holika fire in pradosha): "sardhayamatrayam va syad
//     dvitiye divase yada, pratipad vardhamana tu tada sa holika smrita": where the Purnima lasts
//     three and a half yamas (7/8 of the daytime, a yama a quarter of it) after the second day's
//     sunrise and the Pratipada grows (it ends later after the third day's sunrise than the
//     Purnima after the second's, the almanac's ghatikas of the tithi rising), on the second day,
//     in its pradosha, in the Pratipada; otherwise on the first day.
//   On the first day the rite is done after Bhadra ends: the choice is made on the nights (sunset
//   to the next sunrise) outside Bhadra. When Bhadra covers the first night as well, the kaala
//   rule without Bhadra gives the day (the rite falls in Bhadra's tail, its puchha; the mukha and
//   puchha are not computed further).

enum class Pick { Earlier, Later, Neither };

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

// The Bhadra rites' way out when the tithi outside Bhadra is in neither day's kaala (see above):
// the second day where the tithi lasts long enough after its sunrise `m` (sunset `x`, next sunrise
// `nx`), with the words of the measure. None where the tithi does not hold that sunrise, and for
// a tithi other than Shukla Purnima, of which the texts do not speak.
struct BhadraWayOut {
    bool second_day;
    std::string words;
};

std::optional<BhadraWayOut> second_day_by_length(std::uint32_t t, bool at_night, double m, double x, double nx,
                                                 const CivilDate& dc) {
    if (t != 15 || tithi_at_jd(m) != t) return std::nullopt;
    const std::optional<Span> span = arc_span_near(tithi_arc(t, false), m);
    if (!span) return std::nullopt;
    const double lasts = span->end - m;
    const double daytime = x - m;
    const std::string on = " after the sunrise of " + format_date(dc);
    if (!at_night) {
        const double need = daytime * 3.0 / 15.0;  // three muhurtas
        const bool enough = lasts >= need;
        return BhadraWayOut{enough, "; it lasts " + minutes_text(lasts) + on + (enough ? ", at least" : ", less than") +
                                        " three muhurtas (" + minutes_text(need) + ")"};
    }
    const double need = daytime * 3.5 / 4.0;  // three and a half yamas
    const std::uint32_t next = t % 30 + 1;
    const std::optional<Span> after = arc_span_near(tithi_arc(next, false), span->end + kFullTolerance);
    const double next_lasts = after ? after->end - nx : 0.0;
    const bool grows = next_lasts > lasts;
    std::string words = "; it lasts " + minutes_text(lasts) + on + (lasts >= need ? ", at least" : ", less than") +
                        " three and a half yamas (" + minutes_text(need) + "), and " + tithi_label(next) + " lasts " +
                        minutes_text(next_lasts > 0.0 ? next_lasts : 0.0) + " after the next sunrise (" +
                        (grows ? "growing" : "not growing") + ")";
    return BhadraWayOut{lasts >= need && grows, std::move(words)};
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
    std::string how;
    if (pick == Pick::Neither && avoid_bhadra) {
        if (const std::optional<BhadraWayOut> out = second_day_by_length(t, at_night, m, x, nx, dc)) {
            why += out->words;
            if (out->second_day) {
                pick = Pick::Later;
                how = at_night ? "it lasts three and a half yamas on the second day and the next tithi grows: the "
                                 "rite after Bhadra ends, in the second day's pradosha"
                               : "it lasts three muhurtas on the second day: the rite after Bhadra ends, that morning";
            }
        }
    }
    if (pick == Pick::Neither && avoid_bhadra) {
        cover = measure(tithi_arc(t, true), KaalaWindow{w, m}, KaalaWindow{x, nx});
        pick = pick_by_cover(cover, priority, t);
        why += "; outside Bhadra it" + held(cover, "night") + " (the rite after Bhadra ends)";
        if (pick == Pick::Neither) {
            cover = measure(whole, pw, cw);
            pick = pick_by_cover(cover, priority, t);
            why += "; Bhadra covers it on both days: with Bhadra it" + held(cover, k + " kaala");
        }
    }
    const char* rule = priority == Priority::KaalaVyapti ? "Kaala vyapti: " : "Vyapti: ";
    const bool both = how.empty() && cover.earlier > 0.0 && cover.later > 0.0;
    if (!how.empty()) {
        // the Bhadra rite's second day, named above
    } else if (pick == Pick::Neither) {
        how = "in neither day's kaala, " + udaya_day_words(t, m);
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

}  // namespace almarind::festival_rules
