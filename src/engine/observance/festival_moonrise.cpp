// The tithi at moonrise: the festivals kept at the Moon's rising (Sankashti Chaturthi, Karwa
// Chauth), whose tithi must hold at the day's moonrise ("chandrodaya-vyapini"; Nirnayasindhu,
// pariccheda 2, on Sankashta Chaturthi), with the tie kept joined with the tithi before it.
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

// ---- the tithi at moonrise ----------------------------------------------------------------------
//
// The day whose moonrise (calendar/moon: the visible one, upper limb with refraction, the moonrise
// the fast waits for and almanacs print) falls in the tithi:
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
    const double rp = date_moonrise(dp, observer, Rising::Visible);
    const double rc = date_moonrise(dc, observer, Rising::Visible);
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
        lead + (in_c ? "Observed on " : "Neither day: " + udaya_day_words(t, m) + ", ") + format_date(dc) + ".";
}

}  // namespace almarind::festival_rules
