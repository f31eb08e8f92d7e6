// The tithi rules "tithi_at_sunrise" and "tithi_at_moonrise": the named month (nija or adhika,
// as the definition asks, by the new-moon month that holds its anchoring ingress; the amanta
// reckoning of the Surya Siddhanta school as the Dharmasindhu counts months), the first sunrise
// in it holding the tithi (udaya tithi, or the day a kshaya tithi begins), then the two-day choice
// (festival_choice) or the moonrise rule (festival_moonrise).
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

// ---- the month of a definition ----------------------------------------------------------------

std::optional<LunarMonth> month_of_definition(std::uint32_t m, AdhikaMaasa adhika_maasa, const SankrantiEvent& a,
                                              const Observer& observer, std::string* kind) {
    // Month spans are always new-moon months of the anchor's year.
    const std::vector<LunarMonth> months = compute_lunar_months(observer.time.local_datetime(a.jd).year, false);
    // The nija month is the one that holds the anchoring ingress. A year's list can hold two
    // months of one name (a Margashirsha in progress on 1 January and the one of December): the
    // first of them would belong to the previous year's ingress. Without an anchor inside any of
    // them, the first of the name serves.
    const LunarMonth* nija = nullptr;
    const LunarMonth* first_nija = nullptr;
    const LunarMonth* adhika = nullptr;
    const LunarMonth* before = nullptr;  // the month before the one that holds the ingress
    const LunarMonth* holder = nullptr;  // the month (of any name) that holds the ingress
    for (const LunarMonth& month : months) {
        if (!holder && !month.is_adhik && month.start_jd < a.jd && a.jd <= month.end_jd) holder = &month;
        if (!holder) before = &month;
        if (month.number != m) continue;
        if (month.is_adhik) {
            if (!adhika) adhika = &month;
        } else {
            if (!first_nija) first_nija = &month;
            if (!nija && month.start_jd < a.jd && a.jd <= month.end_jd) nija = &month;
        }
    }
    // A kshaya month, in which the Sun makes two ingresses, is the month of both names: the rites
    // of the two months are performed in it (Kane, History of Dharmasastra, vol. V part 1, on the
    // adhika and kshaya masas, after the Kalanirnaya and the Nirnayasindhu). So it is the nija
    // month of the ingress it holds beside its first: Magha in the kshaya Pausha of 1983. Of the
    // two adhika months of such a year the first, the samsarpa, directly before the kshaya month
    // (the amhaspati), is fit for the rites of its name (ibid.), so it is the month of its name and
    // the kshaya month keeps the rites of its second ingress: in 1963 the Kartika festivals from
    // 17 October, the day after Diwali, in the adhika Kartika, Margashirsha's in the kshaya month.
    std::optional<LunarMonth> samsarpa;
    if (holder && holder->is_kshaya) {
        if (before && before->is_adhik && before->number == m && before->end_jd == holder->start_jd) {
            samsarpa = *before;
            samsarpa->is_adhik = false;
            nija = &*samsarpa;
        } else if (!nija) {
            nija = holder;
        }
    }
    if (!nija) nija = first_nija;
    const LunarMonth* chosen = nullptr;
    switch (adhika_maasa) {
        case AdhikaMaasa::NijaOnly:
        case AdhikaMaasa::Both: chosen = nija; break;
        case AdhikaMaasa::AdhikaOnly: chosen = adhika; break;
        case AdhikaMaasa::AdhikaIfExists: chosen = adhika ? adhika : nija; break;
    }
    if (!chosen) return std::nullopt;
    if (kind) {
        // The words name the span searched: the adhika month where the definition asks for it (a
        // reasoning never calls an adhika month nija), and the two spans that only a kshaya year gives.
        *kind = samsarpa && chosen == nija                 ? "Adhika before a kshaya month, samsarpa, kept as Nija"
                : chosen->is_kshaya && chosen->number != m ? "Kshaya, the month of two ingresses, kept as Nija"
                : chosen->is_adhik                         ? "Adhika"
                                                           : "Nija";
    }
    return *chosen;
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

    std::string month_kind;
    const std::optional<LunarMonth> chosen = month_of_definition(m, def.adhika_maasa, a, observer, &month_kind);
    if (!chosen) return std::nullopt;

    Candidate c;
    bool is_adhik = false;
    bool month_used = false;
    bool risen = true;  // false: a date without a sunrise (polar day or night), read at 06:00 local
    if (auto found =
            find_tithi_at_sunrise_in_range(t, chosen->start_jd, chosen->end_jd, observer, SunlessDates::AtSixLocal)) {
        c.sunrise = found->jd;
        c.local = found->local;
        risen = found->risen;
        month_used = true;
        is_adhik = chosen->is_adhik;
    } else {
        // Near the anchor, the tithi itself at sunrise; no preceding-tithi fallback here.
        const auto best = nearest_sunrise_to(a, observer, [t](double s) { return tithi_at_jd(s) == t; });
        if (!best) return std::nullopt;
        c.sunrise = *best;
        c.local = observer.time.local_datetime(*best);
    }

    const std::string lead = std::string(month_name) + " " + tithi_label(t) + " (Tithi " + std::to_string(t) + ")";
    c.base = tithi_at_jd(c.sunrise) != t ? kshaya_words(lead, t, c.sunrise, date_of(c.local), observer)
             : risen ? lead + " prevails at sunrise (" + format_time(c.local) + ") on " + format_date(c.local)
                     : lead + " prevails at " + kSunlessWords + " on " + format_date(c.local);
    if (month_used) {
        c.base += ". Lunar month " + std::string(month_name) + " (" + month_kind + ") boundaries used.";
    } else {
        c.base += ". Lunar month " + std::string(month_name) + " determined by " + std::string(a.name) + " (" +
                  std::string(a.rashi) + ") on " + format_date(ta) + " (fallback).";
    }

    FestivalOccurrence o;
    o.festival_id = def.id;
    o.festival_name = def.name;
    o.lunar_month_name = month_name;
    o.is_adhik_month = is_adhik;
    if (!risen) {
        // A date without a sunrise has no daytime to divide: no kaala, moonrise or choice of two
        // days applies; the date whose 06:00 holds the tithi keeps it.
        set_day(o, 0.0, date_of(c.local), tithi_at_jd(c.sunrise));
        o.priority_applied = "paraviddha";
        o.kaala_applied = "";
        o.reasoning = c.base + " The Sun does not rise on " + format_date(c.local) +
                      " at this place (polar day or night): as every such date of the almanac, it is read at "
                      "06:00 local time, and without a daytime no kaala or choice of two days applies.";
        return o;
    }
    if (at_moonrise) {
        decide_at_moonrise(o, c, t, month_name, def.before_dawn, observer);
    } else {
        decide_day(o, c, t, month_name, def.priority, def.kaala, def.avoid_bhadra, observer);
        if (def.joined_with_previous) keep_joined_with_previous(o, c, t, month_name, def.kaala, observer);
        const bool vyapti = def.priority == Priority::Vyapti || def.priority == Priority::KaalaVyapti;
        if (def.star_yoga && vyapti) keep_star_yoga(o, c, t, month_name, def.kaala, *def.star_yoga, observer);
    }
    return o;
}

}  // namespace almarind::festival_rules
