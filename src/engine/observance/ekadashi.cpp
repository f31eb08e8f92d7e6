#include "observance/ekadashi.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/limbs.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/names.hpp"
#include "civil/civil_date.hpp"
#include "civil/julian.hpp"
#include "civil/observer.hpp"
#include "civil/units.hpp"
#include "observance/mahadvadashi.hpp"
#include "observance/parana.hpp"
#include "observance/tithi.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"
#include "support/order.hpp"

namespace almarind {

namespace {

// The moment at which the fasts' rules read a date: its sunrise, or where the Sun does not rise
// on it (polar day or night) 06:00 local civil time, the moment at which the almanac reads every
// such date (limb_moment); Arunodaya is then 04:24.
struct DayMoment {
    double jd = 0.0;
    bool risen = true;
};

// `midnight`: the date's local midnight, or a whole number of days from another (off by a change
// of the clock between them), whose first sunrise the rules take as the date's.
DayMoment day_moment(double midnight, const Observer& observer) {
    const double s = date_sunrise(midnight, observer.place);
    if (s != 0.0) return {s, true};
    return {date_moment(0.0, observer.time.local_date(midnight + 0.5), observer), false};
}

// The sunrise of a fast's date as reported: 0.0 where the date has none.
double reported_sunrise(const DayMoment& m) { return m.risen ? m.jd : 0.0; }

// "sunrise (hh:mm)", or for a date without one "06:00 (the date has no sunrise)".
std::string moment_words(const DayMoment& m, const Observer& observer) {
    return m.risen ? "sunrise (" + format_time(observer.time.local_datetime(m.jd)) + ")" : kSunlessWords;
}

// "hh:mm", the Arunodaya of a day's moment (96 minutes before it).
std::string dawn_words(const DayMoment& m, const Observer& observer) {
    return format_time(observer.time.local_datetime(m.jd - kArunodaya));
}

// "hh:mm", with " on DATE" where the moment falls on another date than `day`.
std::string clock_words(double jd, const CivilDate& day, const Observer& observer) {
    const CivilDateTime t = observer.time.local_datetime(jd);
    return format_time(t) + (date_of(t) == day ? std::string() : " on " + format_date(t));
}

// The note on the fasts' dates that have no sunrise, "" when both have one.
std::string sunless_note(const EkadashiFasts& f) {
    std::string dates;
    if (f.smartha_sunrise_jd == 0.0) dates = format_date(f.smartha);
    if (f.vaishnava_sunrise_jd == 0.0 && !(f.vaishnava == f.smartha)) {
        dates += (dates.empty() ? "" : " and ") + format_date(f.vaishnava);
    }
    if (dates.empty()) return {};
    return ". The Sun does not rise on " + dates +
           " at this place (polar day or night): as every such date of the almanac, it is read at 06:00 local "
           "time, Arunodaya 96 minutes before";
}

EkadashiFasts fasts_at(std::uint32_t target, const DayMoment& first, const CivilDate& smartha,
                       const Observer& observer) {
    const double s = first.jd;
    const std::uint32_t dashami = target - 1;
    const std::string_view paksha = target == 11 ? kShukla : kKrishna;
    EkadashiFasts f;
    f.smartha = smartha;
    f.smartha_sunrise_jd = reported_sunrise(first);

    // Dashami still holding at Arunodaya makes the Vaishnava fast the next civil day.
    ensure_initialised();
    const double arunodaya = angle_at(Angle::Elongation, s - kArunodaya);
    const bool shifted = std::floor(arunodaya / 12.0) == static_cast<double>(dashami - 1);
    const bool kshaya = tithi_at_jd(s) != target;

    const std::string what = std::string(paksha) + " Ekadashi (Tithi " + std::to_string(target) + ")";
    f.smartha_rule = kshaya ? "the day on which the kshaya Ekadashi begins" : "Ekadashi at sunrise";
    f.lead = (kshaya ? kshaya_words(what, target, s, smartha, observer)
                     : what + " prevails at " + moment_words(first, observer) + " on " + format_date(smartha)) +
             ". ";
    const double next_midnight = observer.time.local_midnight(smartha) + 1.0;
    const DayMoment v = day_moment(next_midnight, observer);
    const CivilDate vd = observer.time.local_date(next_midnight + 0.5);
    const bool both_sunrises = shifted && !kshaya && tithi_at_jd(v.jd) == target;
    // Where the second day is a Trisprsa (Trayodashi at the sunrise after it), a Smartha fast on it
    // would break in Trayodashi: the Smartha fast stays on the first day (below).
    // The first day's fast then breaks in Dvadashi on the second, where daylight is left after Hari
    // Vasara (at high latitudes in winter it may not be: then the fast moves as before).
    const DayMoment third = both_sunrises ? day_moment(next_midnight + 1.0, observer) : v;
    const bool second_trisprsa =
        both_sunrises && tithi_at_jd(third.jd) == target + 2 && parana_absence(smartha, target, observer).empty();
    if (both_sunrises && !second_trisprsa) {
        // Ekadashi holds both sunrises and Dashami touches the first at Arunodaya: both fasts on the second.
        f.smartha = vd;
        f.smartha_sunrise_jd = reported_sunrise(v);
        f.vaishnava = vd;
        f.vaishnava_sunrise_jd = reported_sunrise(v);
        f.smartha_rule = "Ekadashi at sunrise, free of Dashami at Arunodaya";
        f.rule = "Dashami (Tithi " + std::to_string(dashami) +
                 ") persists at Arunodaya (96 min before sunrise) and Ekadashi holds the next " +
                 moment_words(v, observer) + " as well, so the Smartha fast moves to " + format_date(vd) +
                 ", where the Vaishnava fast is kept too";
    } else if (shifted) {
        f.vaishnava = vd;
        f.vaishnava_sunrise_jd = reported_sunrise(v);
        f.rule = "Dashami (Tithi " + std::to_string(dashami) +
                 ") persists at Arunodaya (96 min before sunrise), so Vaishnava Ekadashi shifts to " + format_date(vd);
        f.vaishnava_rule = "Dashami at Arunodaya";
        if (second_trisprsa) {
            f.smartha_rule = "Ekadashi at sunrise, its parana in Dvadashi";
            f.rule += ", the Trisprsa Mahadvadashi: Ekadashi holds its " + moment_words(v, observer) +
                      " too, and Dvadashi ends before the next, Trayodashi (Tithi " + std::to_string(target + 2) +
                      ") prevailing at " + moment_words(third, observer) + " on " +
                      format_date(observer.time.local_date(next_midnight + 1.5)) + ". A fast on " + format_date(vd) +
                      " would break in Trayodashi, passing over Dvadashi, so the Smartha fast stays on " +
                      format_date(smartha) + ", broken in Dvadashi on " + format_date(vd);
        }
    } else if (!kshaya) {
        const DayMoment v3 = day_moment(next_midnight + 1.0, observer);
        const DayMoment v4 = day_moment(next_midnight + 2.0, observer);
        const double at[4] = {s, v.jd, v3.jd, v4.jd};
        const MahadvadashiFound m = find_mahadvadashi(target, at);
        const std::string ekadashi = "Ekadashi (Tithi " + std::to_string(target) + ")";
        const std::string dvadashi = "Dvadashi (Tithi " + std::to_string(target + 1) + ")";
        const CivilDate v3d = observer.time.local_date(next_midnight + 1.5);
        f.vaishnava = smartha;
        f.vaishnava_sunrise_jd = f.smartha_sunrise_jd;
        f.rule = "Dashami ended before Arunodaya; ";
        if (m.kind == Mahadvadashi::Unmilani || m.kind == Mahadvadashi::EkadashiGrows) {
            f.vaishnava = vd;
            f.vaishnava_sunrise_jd = reported_sunrise(v);
            f.rule += ekadashi + " holds the Arunodaya of " + format_date(vd) + " (" + dawn_words(v, observer) +
                      ") as well" +
                      (tithi_at_jd(v.jd) == target
                           ? "; " + ekadashi + " prevails at " + moment_words(v, observer) + " on " + format_date(vd)
                           : ", though not its " + moment_words(v, observer));
            f.rule += m.kind == Mahadvadashi::Unmilani
                          ? ": Unmilani Mahadvadashi, the Vaishnava fast is kept on the second day, " + format_date(vd)
                          : "; " + dvadashi + " holds the two Arunodayas after it: the Vaishnava fast is kept on " +
                                "the second day, " + format_date(vd);
            f.vaishnava_rule =
                m.kind == Mahadvadashi::Unmilani ? "the Unmilani Mahadvadashi" : "Ekadashi at the next Arunodaya";
        } else if (m.kind == Mahadvadashi::Vyanjuli) {
            f.vaishnava = vd;
            f.vaishnava_sunrise_jd = reported_sunrise(v);
            f.rule += "Ekadashi does not reach the next Arunodaya; " + dvadashi + " holds the Arunodayas of " +
                      format_date(vd) + " (" + dawn_words(v, observer) + ") and " + format_date(v3d) + " (" +
                      dawn_words(v3, observer) + "): Vyanjuli Mahadvadashi, the Vaishnava fast is kept on Dvadashi, " +
                      format_date(vd);
            f.vaishnava_rule = "the Vyanjuli Mahadvadashi";
        } else if (m.kind == Mahadvadashi::Trisprsa) {
            // A fast on the Trisprsa day breaks in Trayodashi, which only the Mahadvadashi allows:
            // the Smartha fast is the day before, on which Ekadashi begins, its parana in this
            // Dvadashi; unless no daylight of it is left after Hari Vasara (high latitudes in winter).
            const CivilDate before = date_after(smartha, -1);
            const std::string no_parana = parana_absence(before, target, observer);
            const DayMoment b = day_moment(observer.time.local_midnight(before), observer);
            f.rule += dvadashi + " begins at " + clock_words(m.dvadashi.start, smartha, observer) + " and ends at " +
                      clock_words(m.dvadashi.end, smartha, observer) + "; Trayodashi (Tithi " +
                      std::to_string(target + 2) + ") prevails at " + moment_words(v, observer) + " on " +
                      format_date(vd) + ": Ekadashi, Dvadashi and Trayodashi touch " + format_date(smartha) +
                      ", the Trisprsa Mahadvadashi, on which the Vaishnava fast is kept";
            if (no_parana.empty()) {
                f.smartha = before;
                f.smartha_sunrise_jd = reported_sunrise(b);
                f.smartha_rule = "the day on which Ekadashi begins, its parana in Dvadashi";
                f.vaishnava_rule = "the Trisprsa Mahadvadashi";
                const std::optional<Span> eleventh = arc_span_near(tithi_arc(target, false), s - 1.0);
                f.rule += ". A fast on " + format_date(smartha) +
                          " would break in Trayodashi, passing over Dvadashi, so the Smartha fast is kept on " +
                          format_date(before) + ", the day on which Ekadashi begins" +
                          (eleventh ? " (at " + clock_words(eleventh->start, before, observer) + ")" : std::string()) +
                          ", and broken in Dvadashi on " + format_date(smartha);
            } else {
                f.rule += ". A fast on " + format_date(before) + ", the day on which Ekadashi begins, could not " +
                          "be broken in Dvadashi (" + no_parana + "), so the Smartha fast is kept on " +
                          format_date(smartha) + " too \u2014 Smartha and Vaishnava dates are the same";
            }
        } else {
            f.rule = "Dashami ended before Arunodaya \u2014 Smartha and Vaishnava dates are the same";
        }
    } else {
        f.vaishnava = smartha;
        f.vaishnava_sunrise_jd = f.smartha_sunrise_jd;
        f.rule = "Dashami ended before Arunodaya \u2014 Smartha and Vaishnava dates are the same";
    }
    f.rule += sunless_note(f);
    return f;
}

}  // namespace

EkadashiFasts ekadashi_fasts(std::uint32_t target, double s, const CivilDate& smartha, const Observer& observer) {
    return fasts_at(target, DayMoment{s, true}, smartha, observer);
}

std::optional<EkadashiOccurrence> resolve_ekadashi(std::uint32_t month, std::string_view month_name, bool shukla,
                                                   const std::string& name, double start_jd, double end_jd,
                                                   const Observer& observer) {
    const std::uint32_t target = shukla ? 11 : 26;
    const auto found = find_tithi_at_sunrise_in_range(target, start_jd, end_jd, observer, SunlessDates::AtSixLocal);
    if (!found) return std::nullopt;
    const EkadashiFasts f = fasts_at(target, DayMoment{found->jd, found->risen}, date_of(found->local), observer);

    EkadashiOccurrence e;
    e.name = name;
    e.lunar_month = month;
    e.lunar_month_name = month_name;
    e.paksha = shukla ? kShukla : kKrishna;
    e.smartha_year = f.smartha.year;
    e.smartha_month = f.smartha.month;
    e.smartha_day = f.smartha.day;
    e.smartha_sunrise_jd = f.smartha_sunrise_jd;
    e.vaishnava_year = f.vaishnava.year;
    e.vaishnava_month = f.vaishnava.month;
    e.vaishnava_day = f.vaishnava.day;
    e.vaishnava_sunrise_jd = f.vaishnava_sunrise_jd;
    e.vaishnava_rule = f.vaishnava_rule;
    e.smartha_rule = f.smartha_rule;
    e.reasoning = f.lead + f.rule + ". Lunar month: " + std::string(month_name) + ".";
    return e;
}

std::optional<EkadashiFasts> ekadashi_fasts_of_day(const CivilDate& day, std::uint32_t target,
                                                   const Observer& observer) {
    if (target != 11 && target != 26) {
        throw InvalidValue("ekadashi: tithi " + std::to_string(target) + " is no Ekadashi (11 or 26)");
    }
    ensure_initialised();
    return fasts_at(target, day_moment(observer.time.local_midnight(day), observer), day, observer);
}

std::vector<EkadashiOccurrence> compute_ekadashis(const std::vector<EkadashiDef>& defs, std::int32_t year,
                                                  const Observer& observer) {
    ensure_initialised();
    CallScope scope;
    // Every definition is checked before anything is resolved, so bad data never yields a partial answer.
    for (const EkadashiDef& def : defs) {
        if (def.month < 1 || def.month > 12) {
            throw Panic("ekadashi definition for month " + std::to_string(def.month) + ": month is outside 1..12");
        }
    }

    // Three years of new-moon months: a winter month's fortnights can fall on either side of the year.
    std::vector<LunarMonth> months;
    for (std::int64_t y = std::int64_t{year} - 1; y <= std::int64_t{year} + 1; ++y) {
        if (y < std::numeric_limits<std::int32_t>::min() || y > std::numeric_limits<std::int32_t>::max()) {
            continue;  // no such year to compute
        }
        const std::vector<LunarMonth> part = compute_lunar_months(static_cast<std::int32_t>(y), false);
        months.insert(months.end(), part.begin(), part.end());
    }

    // A fortnight's Smartha day is the local date of a sunrise within its month, so a month that
    // ends more than a day (any civil offset) before the year or begins a day after it cannot give one.
    const double year_opens = julday(year, 1, 1, 0.0) - 1.0;
    const double year_closes = julday(year, 12, 31, 0.0) + 2.0;
    // The month that follows `month` (the lists overlap at the years' ends, so found by its start).
    const auto next_of = [&months](const LunarMonth& month) -> const LunarMonth* {
        for (const LunarMonth& n : months) {
            if (n.start_jd == month.end_jd) return &n;
        }
        return nullptr;
    };
    const auto previous_of = [&months](const LunarMonth& month) -> const LunarMonth* {
        for (const LunarMonth& p : months) {
            if (p.end_jd == month.start_jd) return &p;
        }
        return nullptr;
    };
    // The month of a fortnight's name, as the festivals take it (observance/festival_tithi.cpp,
    // month_of_definition): the nija month; in a year with a kshaya month, the kshaya month for its
    // second name too (it holds both ingresses: the rites of both months are kept in it), and the
    // samsarpa adhika month directly before it for its own name, the kshaya month then keeping
    // only its second (Kane, History of Dharmasastra, vol. V part 1, on the adhika and kshaya
    // masas): 1963's Kartika ekadashis in the adhika Kartika from 17 October, Margashirsha's in
    // the kshaya month; 1983's Magha ekadashis in the kshaya Pausha.
    const auto month_of_name = [&](const LunarMonth& month, std::uint32_t m) {
        const LunarMonth* next = next_of(month);
        const LunarMonth* previous = previous_of(month);
        const bool samsarpa = month.is_adhik && next && next->is_kshaya;
        if (month.is_adhik) return samsarpa && month.number == m;
        if (month.is_kshaya && month.number % 12 + 1 == m) return true;
        if (month.number != m) return false;
        return !(month.is_kshaya && previous && previous->is_adhik && previous->number == m);
    };
    std::vector<EkadashiOccurrence> kept;
    for (const EkadashiDef& def : defs) {
        const std::string_view month_name = LUNAR_MONTH_NAMES[def.month - 1];
        for (const LunarMonth& month : months) {
            if (!month_of_name(month, def.month)) continue;
            if (month.end_jd < year_opens || month.start_jd > year_closes) continue;
            for (const bool shukla : {true, false}) {
                auto e = resolve_ekadashi(def.month, month_name, shukla, shukla ? def.shukla_name : def.krishna_name,
                                          month.start_jd, month.end_jd, observer);
                if (e && e->smartha_year == year) kept.push_back(std::move(*e));
            }
        }
    }
    sort_by_jd(
        kept,
        [&](const EkadashiOccurrence& e) {
            return date_moment(e.smartha_sunrise_jd, {e.smartha_year, e.smartha_month, e.smartha_day}, observer);
        },
        "ekadashi occurrences: smartha_sunrise_jd");

    // The overlapping year lists (and repeated definitions) give the same fortnight more than once.
    std::vector<EkadashiOccurrence> out;
    for (EkadashiOccurrence& e : kept) {
        if (!out.empty()) {
            const EkadashiOccurrence& last = out.back();
            if (last.smartha_year == e.smartha_year && last.smartha_month == e.smartha_month &&
                last.smartha_day == e.smartha_day && last.paksha == e.paksha && last.lunar_month == e.lunar_month) {
                continue;
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace almarind
