// A tithi kept in its kaala, with a nakshatra's yoga deciding for the later day: Vijayadashami,
// Ashvina Shukla Dashami in the aparahna, with Shravana. The Nirnayasindhu (pariccheda 2, Ashvina,
// on Vijayadashami) and the Dharmasindhu after it: the Dashami of the aparahna is taken, by the
// two-day choice of the kaala (observance/festival_choice); Shravana, the star of the day of
// victory, moves it to the later day where Shravana holds the later day's aparahna (and not the
// earlier's) and the Dashami lasts three muhurtas (six ghatikas) after the later day's sunrise,
// whether or not it reaches that aparahna. So the almanacs print Dussehra at New Delhi on 8 October
// 2019 (Dashami in both afternoons, more of the 7th's, to 14:50 on the 8th, with Shravana through
// the 8th's afternoon) and on 5 October 2022 (Dashami to 12:00 of the 5th, Shravana in its
// aparahna), and on the day of the greater share where Shravana is not in the later afternoon.
#include <string>

#include "astro/sun.hpp"
#include "calendar/names.hpp"
#include "civil/civil_date.hpp"
#include "civil/julian.hpp"
#include "civil/observer.hpp"
#include "civil/units.hpp"
#include "observance/festival_rules.hpp"
#include "observance/tithi.hpp"

namespace almarind::festival_rules {

namespace {

// The part of [start, end] that nakshatra n covers, in days: its span in progress at `start` (a
// span lasts at most 1.13 days) or the first to begin after it.
double star_cover(std::uint32_t n, double start, double end) {
    const std::optional<StarSpan> s = star_span_after(n, start - 1.2);
    if (!s) return 0.0;
    const double lo = s->start > start ? s->start : start;
    const double hi = s->end < end ? s->end : end;
    return hi > lo ? hi - lo : 0.0;
}

// Three muhurtas, six ghatikas.
constexpr double kThreeMuhurtas = ghatikas(6.0);

}  // namespace

void keep_star_yoga(FestivalOccurrence& o, const Candidate& c, std::uint32_t t, std::string_view month_name,
                    Kaala kaala, std::uint32_t star, const Observer& observer) {
    const double m = c.sunrise;
    // Only a day before the candidate can give way to it; a kshaya tithi has no day before its own.
    if (o.sunrise_jd == m || tithi_at_jd(m) != t) return;
    const CivilDate dc = date_of(c.local);
    const TwoDays days = two_days(m, dc, observer);
    const LocalSunrise& l = days.l;
    const CivilDate& dp = days.dp;
    const KaalaWindow pw = kaala_window(kaala, l.jd, days.w, m);
    const KaalaWindow cw = kaala_window(kaala, m, days.x, days.nx);
    const double se = star_cover(star, pw.start, pw.end);
    const double sl = star_cover(star, cw.start, cw.end);
    const std::optional<Span> span = arc_span_near(tithi_arc(t, false), m);
    if (!span || span->end < m + kThreeMuhurtas || sl <= 0.0 || se > 0.0) return;
    const std::string k(kaala_label(kaala));
    const std::string name(nakshatra_name(star));
    std::string words = name;
    words += " holds " + minutes_text(sl) + " of the " + k + " kaala of " + format_date(dc);
    words += " and none of that of " + format_date(dp) + ", and the " + std::string(month_name) + " ";
    words += tithi_label(t) + " lasts to " + format_time(observer.time.local_datetime(span->end));
    words += ", three muhurtas past that sunrise: with " + name;
    words += " the later day keeps it (Nirnayasindhu, Dharmasindhu): " + format_date(dc) + ".";
    o.reasoning += ' ';
    o.reasoning += words;
    o.alternate = alternate_of("The day the kaala rule alone gives.", "puurvaviddha", l.jd, dp);
    set_day(o, m, dc, t);
}

}  // namespace almarind::festival_rules
