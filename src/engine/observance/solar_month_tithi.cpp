// The tithi within a regional solar month: an observance kept on a tithi of the month that a
// regional calendar counts from an ingress, not of a lunar month. Kerala keeps Sreekrishna Jayanthi
// (Ashtami Rohini) on the Ashtami of the dark fortnight that falls in Chingam (Simha), the solar
// month of Kerala's calendar that also places Onam; the Government of Kerala's holiday list of 2025
// keeps it on 14 September (Chingam 29), a lunar month after the Janmashtami of 15-16 August
// (Karkidakam 31). The day within the month is the Janmashtami rule of the Nirnayasindhu
// (pariccheda 2, janmashtami-nirnaya): the Ashtami that pervades the midnight (nishitha-vyapini),
// which the catalogue states through its priority and kaala as for the lunar entry.
//
// The rule: the month from its first day by the calendar's cut-off (calendar/solar_calendar) to
// the next month's first day; the first sunrise in it at which the tithi prevails (or the tithi
// before it, for a kshaya tithi); the day then settled between that day and the one before by the
// priority and kaala (festival_choice). Where that settles on a day before the month's first day,
// the month's next occurrence of the tithi is taken, if it has one.
#include <cmath>
#include <cstdint>
#include <string>

#include "astro/search.hpp"
#include "calendar/names.hpp"
#include "calendar/solar_calendar.hpp"
#include "civil/julian.hpp"
#include "observance/festival_rules.hpp"
#include "observance/tithi.hpp"
#include "support/errors.hpp"

namespace almarind::festival_rules {

std::optional<FestivalOccurrence> resolve_solar_month_tithi(const FestivalDef& def,
                                                            const std::vector<SankrantiEvent>& sankrantis,
                                                            const Observer& observer) {
    const std::uint32_t t = def.tithi;
    if (t < 1 || t > 30) throw Panic("festival '" + def.id + "': tithi " + std::to_string(t) + " is outside 1..30");
    const SankrantiEvent* anchor = def.sankranti_index ? ingress_with_index(sankrantis, *def.sankranti_index) : nullptr;
    if (!anchor || !def.solar_calendar) return std::nullopt;
    const SankrantiEvent& a = *anchor;
    const SolarCalendar calendar = *def.solar_calendar;
    const std::optional<double> next_ingress =
        find_crossing_forward(Angle::SiderealSun, a.jd + 1.0, std::fmod(a.target_longitude + 30.0, 360.0), 35.0);
    if (!next_ingress) return std::nullopt;
    const double first_midnight = solar_month_first_midnight(calendar, a.jd, observer);
    const double end_midnight = solar_month_first_midnight(calendar, *next_ingress, observer);
    const CivilDate first_day = observer.time.local_date(first_midnight + 0.5);
    const auto rasi = static_cast<std::uint32_t>(std::llround(a.target_longitude / 30.0)) % 12;
    const std::string month = std::string(solar_month_name(calendar, rasi));

    FestivalOccurrence o;
    for (double from = first_midnight; from < end_midnight;) {
        const std::optional<LocalSunrise> found = find_tithi_at_sunrise_in_range(t, from, end_midnight, observer);
        if (!found || found->jd >= end_midnight) break;
        Candidate c;
        c.sunrise = found->jd;
        c.local = found->local;
        const std::string lead = month + " " + tithi_label(t) + " (Tithi " + std::to_string(t) + ")";
        // A kshaya tithi, found on the day it begins, is said to be one, not to prevail at that sunrise.
        c.base = (tithi_at_jd(c.sunrise) == t
                      ? lead + " prevails at sunrise (" + format_time(c.local) + ") on " + format_date(c.local)
                      : kshaya_words(lead, t, c.sunrise, date_of(c.local), observer)) +
                 ", in the solar month " + month + " from " + format_date(first_day) + ".";
        FestivalOccurrence here;
        here.festival_id = def.id;
        here.festival_name = def.name;
        here.lunar_month_name = "";
        here.is_adhik_month = false;
        decide_day(here, c, t, month, def.priority, def.kaala, def.avoid_bhadra, observer);
        const bool before_month =
            julday(here.year, here.month, here.day, 0.0) < julday(first_day.year, first_day.month, first_day.day, 0.0);
        if (o.festival_id.empty() || !before_month) {
            o = std::move(here);
            if (before_month) o.reasoning += " That day falls before " + month + " 1 (" + format_date(first_day) + ").";
        }
        if (!before_month) break;
        from = found->jd + 2.0;  // the month's next occurrence of the tithi, about a lunar month on
    }
    if (o.festival_id.empty()) return std::nullopt;
    return o;
}

}  // namespace almarind::festival_rules
