// The parts of festival resolution shared by its rule files (internal to observance/): the
// candidate day of a tithi rule, the fields a rule sets on an occurrence, and the scan of the
// sunrises around an ingress.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "astro/sun.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/sankranti.hpp"
#include "civil/civil_date.hpp"
#include "civil/julian.hpp"
#include "civil/observer.hpp"
#include "observance/festival.hpp"
#include "observance/kaala.hpp"

namespace almarind::festival_rules {

// How far around a sankranti the sunrises are scanned when the month boundaries do not place a day.
inline constexpr double kAnchorLead = 20.0;
inline constexpr int kAnchorDays = 40;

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

struct Candidate {
    double sunrise;       // M
    CivilDateTime local;  // its local date-time; the date is Dc
    std::string base;     // the base reasoning
};

inline void set_day(FestivalOccurrence& o, double sunrise, const CivilDate& d, std::uint32_t tithi) {
    o.sunrise_jd = sunrise;
    o.year = d.year;
    o.month = d.month;
    o.day = d.day;
    o.tithi_at_sunrise = tithi;
}

inline FestivalAlternate alternate_of(std::string reasoning, std::string_view priority, double sunrise,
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

// festival_anchors.cpp: the rules whose day an ingress fixes.
std::optional<FestivalOccurrence> resolve_sankranti(const FestivalDef& def,
                                                    const std::vector<SankrantiEvent>& sankrantis,
                                                    const Observer& observer);
std::optional<FestivalOccurrence> resolve_nakshatra(const FestivalDef& def,
                                                    const std::vector<SankrantiEvent>& sankrantis,
                                                    const Observer& observer);
std::optional<FestivalOccurrence> resolve_solar_month_start(const FestivalDef& def,
                                                            const std::vector<SankrantiEvent>& sankrantis,
                                                            const Observer& observer);

// full_moon_star.cpp: the span of a nakshatra (the Moon from its opening to its closing edge), the
// first that begins after `from`; the civil day whose sunrise-to-sunrise holds a moment; a moment
// as "YYYY-MM-DD HH:MM" local time.
struct StarSpan {
    double start;
    double end;
};
std::optional<StarSpan> star_span_after(std::uint32_t n, double from);
CivilDate day_holding(double jd, const Observer& observer);
std::string when(double jd, const Observer& observer);

// festival_anchors.cpp: the Lahiri sidereal Moon's mansion (1..27) at a moment.
std::optional<std::uint32_t> nakshatra_at(double jd);

// full_moon_star.cpp: the nakshatra's day nearest a full moon of the solar month from the ingress
// `a` to `next_ingress` (the definition's nakshatra is set).
std::optional<FestivalOccurrence> resolve_full_moon_star(const FestivalDef& def, const SankrantiEvent& a,
                                                         double next_ingress, const Observer& observer);

// festival_choice.cpp: the day before the candidate and the sunsets of both, the frame of every
// two-day decision.
struct TwoDays {
    LocalSunrise l;  // the previous date's sunrise, L; its date Dp
    CivilDate dp;
    double nx;  // the sunrise of the date after Dc
    double w;   // the sunsets of Dp and Dc
    double x;
};
TwoDays two_days(double m, const CivilDate& dc, const Observer& observer);

// Within a second of the whole kaala counts as filling it.
inline constexpr double kFullTolerance = 1.0 / 86400.0;

// festival_choice.cpp: settles between the candidate day (the tithi prevails at its sunrise) and
// the day before it by the definition's priority and kaala.
void decide_day(FestivalOccurrence& o, const Candidate& c, std::uint32_t t, std::string_view month_name,
                Priority priority, Kaala kaala, bool avoid_bhadra, const Observer& observer);

// festival_star_yoga.cpp: the rule star_yoga, after the two-day choice: where the earlier day was
// chosen, the nakshatra `star` in the later day's kaala only, with the tithi lasting three
// muhurtas past the later sunrise, keeps the later day (Vijayadashami with Shravana).
void keep_star_yoga(FestivalOccurrence& o, const Candidate& c, std::uint32_t t, std::string_view month_name,
                    Kaala kaala, std::uint32_t star, const Observer& observer);

// festival_choice.cpp: a duration in days as whole minutes, "N min".
std::string minutes_text(double days);

// festival_joined.cpp: the rule joined_with_previous, after the two-day choice: where the day
// chosen is the later one and the next tithi enters its kaala, the earlier day, whose saayaahna
// the tithi holds.
void keep_joined_with_previous(FestivalOccurrence& o, const Candidate& c, std::uint32_t t, std::string_view month_name,
                               Kaala kaala, const Observer& observer);

// festival_choice.cpp: how the words name the candidate day (sunrise `sunrise`) kept when no
// other test decides: the day at whose sunrise the tithi prevails, or, for a kshaya tithi, the day
// on which it begins.
std::string udaya_day_words(std::uint32_t t, double sunrise);

// festival_moonrise.cpp: settles between the candidate day and the day before it by the tithi at
// moonrise; with `before_dawn` (the moonrise before the day's sunrise), a kshaya tithi between the
// day it begins and the day after it.
void decide_at_moonrise(FestivalOccurrence& o, const Candidate& c, std::uint32_t t, std::string_view month_name,
                        bool before_dawn, const Observer& observer);

// festival_tithi.cpp: the new-moon month named m (1 = Chaitra) that the definition asks for, nija or
// adhika, by the month that holds its anchoring ingress `a` (ingress_of_lunar_month(m)); in a year
// with a kshaya month, the kshaya month for its second name and the samsarpa adhika month before it
// for its own. `kind`, when given, receives the words for the month chosen ("Nija", "Adhika", ...).
std::optional<LunarMonth> month_of_definition(std::uint32_t m, AdhikaMaasa adhika_maasa, const SankrantiEvent& a,
                                              const Observer& observer, std::string* kind = nullptr);

// fortnight_star.cpp: the rule "nakshatra_in_fortnight", the day of a nakshatra inside the bright
// or dark fortnight of a lunar month.
std::optional<FestivalOccurrence> resolve_fortnight_star(const FestivalDef& def,
                                                         const std::vector<SankrantiEvent>& sankrantis,
                                                         const Observer& observer);

// solar_month_tithi.cpp: the rule "tithi_in_solar_month", a tithi of the regional solar month
// that the ingress opens, settled by the priority and kaala (the definition's solar_calendar set).
std::optional<FestivalOccurrence> resolve_solar_month_tithi(const FestivalDef& def,
                                                            const std::vector<SankrantiEvent>& sankrantis,
                                                            const Observer& observer);

// festival_tithi.cpp: the rules "tithi_at_sunrise" and "tithi_at_moonrise".
std::optional<FestivalOccurrence> resolve_tithi(const FestivalDef& def, const std::vector<SankrantiEvent>& sankrantis,
                                                const Observer& observer, bool at_moonrise);

}  // namespace almarind::festival_rules
