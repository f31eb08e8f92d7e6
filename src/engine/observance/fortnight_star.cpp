// The star within a lunar fortnight: an observance kept on the day of a nakshatra inside the bright
// (Shukla) or dark (Krishna) fortnight of a named lunar month. Saraswati is invoked on Mula in the
// bright fortnight of Ashvina, worshipped on Purva Ashadha, offered bali on Uttara Ashadha and
// dismissed on Shravana: "mule avahanam kuryat purvashadhasu pujanam | uttarasu balim dadyat
// shravanena visarjanam" (quoted from the Devi Purana in the Nirnayasindhu, pariccheda 2, the
// Ashvina Navaratri, and in the Dharmasindhu, pariccheda 2): the almanacs print the day as
// Saraswati Avahan.
//
// The rule: the month as the tithi rules take it (the nija new-moon month holding its anchoring
// ingress); its bright fortnight runs from the new moon that opens it to the full moon, the dark
// one from the full moon to the next new moon. Of the nakshatra's span that touches the fortnight,
// the day kept is the first whose sunrise the span holds inside the fortnight (the star at sunrise,
// as the almanacs keep a star's day); a span that holds no sunrise there (kshaya): the day it begins.
#include <algorithm>
#include <string>

#include "astro/search.hpp"
#include "calendar/local_day.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/names.hpp"
#include "civil/julian.hpp"
#include "observance/festival_rules.hpp"
#include "observance/tithi.hpp"
#include "support/errors.hpp"

namespace almarind::festival_rules {

std::optional<FestivalOccurrence> resolve_fortnight_star(const FestivalDef& def,
                                                         const std::vector<SankrantiEvent>& sankrantis,
                                                         const Observer& observer) {
    const std::uint32_t m = def.lunar_month;
    if (m < 1 || m > 12) {
        throw Panic("festival '" + def.id + "': lunar_month " + std::to_string(m) + " is outside 1..12");
    }
    if (!def.nakshatra || *def.nakshatra < 1 || *def.nakshatra > 27) {
        throw Panic("festival '" + def.id + "': the rule nakshatra_in_fortnight needs a nakshatra in 1..27");
    }
    if (def.fortnight != Fortnight::Shukla && def.fortnight != Fortnight::Krishna) {
        throw Panic("festival '" + def.id + "': the rule nakshatra_in_fortnight needs a fortnight");
    }
    const SankrantiEvent* anchor = ingress_with_index(sankrantis, ingress_of_lunar_month(m));
    if (!anchor) return std::nullopt;
    const std::optional<LunarMonth> month = month_of_definition(m, def.adhika_maasa, *anchor, observer);
    if (!month) return std::nullopt;
    const std::optional<double> full_moon = find_crossing_forward(Angle::Elongation, month->start_jd, 180.0, 31.0);
    if (!full_moon || *full_moon >= month->end_jd) return std::nullopt;
    const bool bright = def.fortnight == Fortnight::Shukla;
    const double from = bright ? month->start_jd : *full_moon;
    const double to = bright ? *full_moon : month->end_jd;

    // A span lasts at most about 26.5 hours: the first one to end inside or after the fortnight's start.
    const std::uint32_t n = *def.nakshatra;
    std::optional<StarSpan> span = star_span_after(n, from - 1.2);
    if (span && span->end <= from) span = star_span_after(n, span->end);
    if (!span || span->start >= to) return std::nullopt;

    const double first = std::max(span->start, from);
    const double last = std::min(span->end, to);
    CivilDate kept = day_holding(first, observer);
    bool at_sunrise = false;
    for (int k = 0; k <= 2 && !at_sunrise; ++k) {
        const CivilDate d = date_after(day_holding(first, observer), k);
        const double s = local_day(d, observer).sunrise_jd;
        if (s != 0.0 && s >= first && s < last) {
            kept = d;
            at_sunrise = true;
        }
    }

    const std::string_view month_name = LUNAR_MONTH_NAMES[m - 1];
    const std::string star = std::string(NAKSHATRA_NAMES[n - 1]) + " (#" + std::to_string(n) + ")";
    FestivalOccurrence o;
    o.festival_id = def.id;
    o.festival_name = def.name;
    o.reasoning = "Nakshatra " + star + " from " + when(span->start, observer) + " to " + when(span->end, observer) +
                  ", in the " + (bright ? "bright (Shukla)" : "dark (Krishna)") + " fortnight of " +
                  std::string(month_name) + (month->is_adhik ? " (Adhika)" : "") + ". " +
                  (at_sunrise ? "The day at whose sunrise it prevails: "
                              : "It holds no sunrise of the fortnight (kshaya): the day it begins, ") +
                  format_date(kept) + ".";
    o.lunar_month_name = month_name;
    o.priority_applied = "nakshatra_at_sunrise";
    o.kaala_applied = "";
    const double sunrise = local_day(kept, observer).sunrise_jd;
    set_day(o, sunrise, kept, sunrise == 0.0 ? 0 : tithi_at_jd(sunrise));
    o.is_adhik_month = month->is_adhik;
    return o;
}

}  // namespace almarind::festival_rules
