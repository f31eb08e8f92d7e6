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
//
// With `before_dawn`, the rite is done at the moonrise before the day's sunrise: the bath of Naraka
// Chaturdashi, "chandrodaya-vyapini" (the Dharmasindhu on Ashvina Krishna Chaturdashi: the
// abhyanga while Chaturdashi holds, after the Moon rises and before the Sun does). A kshaya tithi,
// which begins after a sunrise and ends before the next, can hold only that next morning's
// moonrise, so its two days are the day it begins and the day after it (New Delhi 4 November 2021:
// Chaturdashi from 09:02 on the 3rd to 06:03 on the 4th, the Moon rising at 05:41 on the 4th).
void decide_at_moonrise(FestivalOccurrence& o, const Candidate& c, std::uint32_t t, std::string_view month_name,
                        bool before_dawn, const Observer& observer) {
    const bool kshaya_at_dawn = before_dawn && tithi_at_jd(c.sunrise) != t;
    const LocalSunrise l =
        kshaya_at_dawn ? LocalSunrise{c.sunrise, c.local, true} : previous_day_sunrise(c.sunrise, observer);
    const LocalSunrise later =
        kshaya_at_dawn ? next_day_sunrise(c.sunrise, observer) : LocalSunrise{c.sunrise, c.local, true};
    const double m = later.jd;
    const CivilDate dc = date_of(later.local);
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
        if (!kshaya_at_dawn) o.alternate = alternate_of(c.base, "paraviddha", m, dc);
        return;
    }
    if (!in_c && kshaya_at_dawn) {
        // Neither morning's moonrise: the day on which the kshaya tithi begins.
        set_day(o, l.jd, dp, tithi_at_jd(l.jd));
        o.reasoning = lead + "Neither day: " + udaya_day_words(t, l.jd) + ", " + format_date(dp) + ".";
        return;
    }
    set_day(o, m, dc, kshaya_at_dawn ? tithi_at_jd(m) : t);
    o.reasoning =
        lead + (in_c ? "Observed on " : "Neither day: " + udaya_day_words(t, m) + ", ") + format_date(dc) + ".";
    if (kshaya_at_dawn) o.alternate = alternate_of(c.base, "puurvaviddha", c.sunrise, dp);
}

}  // namespace almarind::festival_rules
