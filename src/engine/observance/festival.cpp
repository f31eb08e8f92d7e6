// The year driver: every definition resolved by its rule from the year's own anchoring ingresses
// and from those of the neighbouring years, each day listed once, sorted by sunrise.
#include "observance/festival.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "astro/ephemeris.hpp"
#include "calendar/limbs.hpp"
#include "calendar/sankranti.hpp"
#include "civil/julian.hpp"
#include "observance/festival_rules.hpp"
#include "observance/relative_day.hpp"
#include "support/memo.hpp"
#include "support/order.hpp"

namespace almarind {

using festival_rules::resolve_fortnight_star;
using festival_rules::resolve_nakshatra;
using festival_rules::resolve_sankranti;
using festival_rules::resolve_solar_month_start;
using festival_rules::resolve_solar_month_tithi;
using festival_rules::resolve_tithi;

namespace {

// How far from the year an anchoring ingress may lie and still place an occurrence inside it: a
// month holds its ingress, an adhika month comes before that, and the nakshatra rule looks from 20
// days before the ingress for 40 days.
constexpr double kAnchorReach = 75.0;

// The ingresses that anchor the occurrences of a year: the year's own list first, then those of the
// year before and the year after that lie within reach of it (in December the months of Pausha and
// Magha can begin, anchored by the next year's Makar and Kumbha; in January a Margashirsha anchored
// by the previous December's Dhanu can run on).
std::vector<std::vector<SankrantiEvent>> anchoring_ingresses(std::int32_t year) {
    std::vector<std::vector<SankrantiEvent>> lists{compute_sankrantis(year)};
    const double from = julday(year, 1, 1, 0.0) - kAnchorReach;
    const double to = julday(year, 12, 31, 0.0) + 1.0 + kAnchorReach;
    for (const std::int64_t y : {std::int64_t{year} - 1, std::int64_t{year} + 1}) {
        if (y < std::numeric_limits<std::int32_t>::min() || y > std::numeric_limits<std::int32_t>::max()) continue;
        std::vector<SankrantiEvent> near;
        for (const SankrantiEvent& e : compute_sankrantis(static_cast<std::int32_t>(y))) {
            if (e.jd >= from && e.jd <= to) near.push_back(e);
        }
        lists.push_back(std::move(near));
    }
    return lists;
}

}  // namespace

std::vector<FestivalOccurrence> compute_festivals(const std::vector<FestivalDef>& defs, std::int32_t year,
                                                  const Observer& observer, bool /*purnimant*/) {
    ensure_initialised();
    CallScope scope;
    const std::vector<std::vector<SankrantiEvent>> anchors = anchoring_ingresses(year);

    std::vector<FestivalOccurrence> out;
    for (const FestivalDef& def : defs) {
        const std::size_t first = out.size();
        for (const std::vector<SankrantiEvent>& sankrantis : anchors) {
            const bool own = &sankrantis == &anchors.front();
            std::optional<FestivalOccurrence> o;
            if (def.rule == "sankranti") {
                o = resolve_sankranti(def, sankrantis, observer);
            } else if (def.rule == "tithi_at_sunrise") {
                o = resolve_tithi(def, sankrantis, observer, false);
            } else if (def.rule == "tithi_at_moonrise") {
                o = resolve_tithi(def, sankrantis, observer, true);
            } else if (def.rule == "solar_month_start") {
                o = resolve_solar_month_start(def, sankrantis, observer);
            } else if (def.rule == "nakshatra_at_sunrise") {
                o = resolve_nakshatra(def, sankrantis, observer);
            } else if (def.rule == "tithi_in_solar_month") {
                o = resolve_solar_month_tithi(def, sankrantis, observer);
            } else if (def.rule == "nakshatra_in_fortnight") {
                o = resolve_fortnight_star(def, sankrantis, observer);
            }
            if (!o) continue;
            shift_occurrence(*o, def.relative, observer);
            if (o->year != year) continue;
            // Two anchors can settle on one day (a month found by its name alone): it is listed once.
            const bool again =
                std::any_of(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                            [&](const FestivalOccurrence& p) { return p.month == o->month && p.day == o->day; });
            if (again) continue;
            o->anchored_in_year = own;
            out.push_back(std::move(*o));
        }
    }
    sort_by_jd(
        out, [&](const FestivalOccurrence& o) { return date_moment(o.sunrise_jd, {o.year, o.month, o.day}, observer); },
        "festival occurrences: sunrise_jd");
    return out;
}

}  // namespace almarind
