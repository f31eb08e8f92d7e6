// A tithi kept joined with the one before it: the rite is never done on the tithi that the next
// one pierces within the rite's kaala. For the cows' worship and play of Kartika Shukla Pratipada
// (Govardhan Puja, Annakut) the Nirnayasindhu (pariccheda 2, Kartika, on Balipratipada and
// gokrida) quotes the Skanda Purana: "pratipad-darsha-samyoge kridanam tu gavam matam,
// paraviddhasu yah kuryat putra-dara-dhana-kshayah" (the Pratipada joined with Amavasya is the one
// approved; who keeps it on a Pratipada pierced by Dvitiya loses sons, wife and wealth), as the
// Dharmasindhu repeats it. So the later of the two days keeps the rite only where the tithi fills
// that day's kaala; where the next tithi enters it, the earlier day, the tithi's junction with the
// one before it, keeps the rite in its evening (saayaahna), which the tithi holds: the almanacs'
// evening muhurta of Govardhan Puja on such a day (New Delhi 15 November 2020: Pratipada from
// 10:37, Dvitiya entering the next morning's praatah kaala at 07:06).
#include <string>

#include "astro/sun.hpp"
#include "calendar/names.hpp"
#include "civil/civil_date.hpp"
#include "civil/julian.hpp"
#include "civil/observer.hpp"
#include "observance/festival_rules.hpp"
#include "observance/tithi.hpp"

namespace almarind::festival_rules {

void keep_joined_with_previous(FestivalOccurrence& o, const Candidate& c, std::uint32_t t, std::string_view month_name,
                               Kaala kaala, const Observer& observer) {
    const double m = c.sunrise;
    const CivilDate dc = date_of(c.local);
    // Only a later day that holds the tithi at its sunrise can be the one the next tithi pierces; a
    // kshaya tithi's day is the one on which it begins, joined with the tithi before it already.
    if (o.sunrise_jd != m || tithi_at_jd(m) != t) return;
    const TwoDays days = two_days(m, dc, observer);
    const LocalSunrise& l = days.l;
    const CivilDate& dp = days.dp;
    const ElongationArc arc = tithi_arc(t, false);
    const KaalaWindow later = kaala_window(kaala, m, days.x, days.nx);
    if (arc_cover(arc, later.start, later.end) >= later.end - later.start - kFullTolerance) return;
    const KaalaWindow evening = kaala_window(Kaala::Saayaahna, l.jd, days.w, m);
    if (arc_cover(arc, evening.start, evening.end) <= 0.0) return;
    const std::optional<Span> span = arc_span_near(arc, m);
    const std::string lead = std::string(month_name) + " " + tithi_label(t);
    const std::string entry =
        span ? " at " + format_time(observer.time.local_datetime(span->end)) : std::string(" before its end");
    o.reasoning += " Joined with the previous tithi: the next tithi enters the " + std::string(kaala_label(kaala)) +
                   " kaala of " + format_date(dc) + entry + " (the " + lead +
                   " pierced by the next, paraviddha, is forbidden: Skanda Purana in the Nirnayasindhu), so the "
                   "day of its junction with the tithi before it, whose saayaahna it holds, keeps the rite: " +
                   format_date(dp) + ".";
    o.alternate = alternate_of(c.base, "paraviddha", m, dc);
    set_day(o, l.jd, dp, tithi_at_jd(l.jd));
}

}  // namespace almarind::festival_rules
