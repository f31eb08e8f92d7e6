// A year's observances at a place: the catalogue's entries resolved by their rules, each
// occurrence once, with what an event needs (its date or dates, the reasoning, the span of the
// limb that fixes it, the ingress of a solar observance, the parana windows), in one call.
//
// - Festivals, jayantis, new years, monthly observances, sankrantis, nakshatra days and the
//   adhika-month ekadashis by compute_festivals, each placement once (observance/placements); the
//   ekadashis of the nija months by compute_ekadashis, once per name and Smartha date.
// - The limb: the entry's tithi or nakshatra nearest the rule's day (observance/fixing_limb); for
//   a day kept relative to the rule's day (observance/relative_day), the rule's day, or for a
//   weekday before it the limb's next span within a week after the date kept. A sankranti or the
//   first day of a solar month carries the ingress that fixes it instead: of its index, the one
//   nearest the rule's day (of the year or a neighbouring one).
// - Ekadashis: the Smartha and the Vaishnava fast (observance/ekadashi; an adhika month's
//   ekadashi, placed as a tithi at sunrise, gets its fasts from its day). Where both fall on one
//   day the ekadashi is one event of the entry's tradition; where Dashami at Arunodaya parts them,
//   one event for each tradition the entry keeps, each dated by its own rule and naming the other
//   date as its alternate. The parana window on the day after each fast by the rule of its
//   tradition (observance/parana): an event of both traditions carries both windows.
// An ekadashi belongs to the year of its Smartha date (its Vaishnava date may be 1 January after).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "observance/ekadashi.hpp"
#include "observance/festival.hpp"
#include "observance/fixing_limb.hpp"
#include "observance/parana.hpp"
#include "observance/relative_day.hpp"

namespace almarind {

// Ordered as events with the same date and entry are listed.
enum class Tradition : std::uint8_t { Both, Smartha, Vaishnava };

// "both", "smartha" or "vaishnava"; from_label throws InvalidValue for another text.
std::string_view tradition_label(Tradition t);
Tradition tradition_from_label(std::string_view label);

// One catalogue entry as its events need it: the rule by which its date is found ("sankranti",
// "solar_month_start", "tithi_at_sunrise", "tithi_at_moonrise", "tithi_in_solar_month",
// "nakshatra_at_sunrise", "nakshatra_in_fortnight", "monthly", "ekadashi"), its tithi or
// nakshatra, the ingress of a solar rule, and the shift of the day kept.
struct CatalogueEntry {
    std::string id;
    std::string rule;
    Tradition tradition = Tradition::Both;
    std::uint32_t tithi = 0;      // 1..30, 0 for none
    std::uint32_t nakshatra = 0;  // 1..27, 0 for none
    std::optional<std::uint32_t> sankranti_index;
    RelativeDay relative;
};

// The entries, and the definitions that place them (each festival definition's id is its entry's
// id, or the entry's id, a colon and more; each ekadashi definition names entries, "" for a
// fortnight without one).
struct YearQuery {
    std::int32_t year = 0;
    std::vector<CatalogueEntry> entries;
    std::vector<FestivalDef> festivals;
    std::vector<EkadashiDef> ekadashis;
    // The events' dates alone (a table's observances column): no limbs, ingresses or paranas.
    bool dates_only = false;
};

struct ParanaEvent {
    CivilDate date;  // the day after the fast
    ParanaWindow window;
};

struct YearEvent {
    std::uint32_t entry = 0;  // index into the query's entries
    Tradition tradition = Tradition::Both;
    CivilDate date;
    std::string reasoning;
    std::string_view lunar_month_name;  // empty for none (sankrantis, nakshatra days)
    bool adhika = false;
    std::optional<CivilDate> alternate;
    std::string alternate_reason;
    std::optional<CivilDate> smartha, vaishnava;  // ekadashis only
    std::optional<FixingLimb> limb;
    std::optional<double> moment_jd;  // the ingress of a solar rule, UT
    // An ekadashi's windows: `parana` by the rule of the event's tradition (Smartha for both),
    // `vaishnava_parana` the Vaishnava one of an event of both.
    std::optional<ParanaEvent> parana, vaishnava_parana;
};

// What is wrong with the query's entries and definitions, checked before anything is computed:
// a rule, tithi, nakshatra or ingress out of range, an entry id given twice, a definition naming
// no entry. Throws InvalidValue naming the entry. Nothing where all is well.
void check_year_query(const YearQuery& query);

// The events of the query's year at the place, sorted by date, then entry order, then tradition.
// Throws as check_year_query, compute_festivals and compute_ekadashis do. Starts the session.
std::vector<YearEvent> compute_year_observances(const YearQuery& query, const Observer& observer);

}  // namespace almarind
