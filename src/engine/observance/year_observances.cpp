#include "observance/year_observances.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "astro/ephemeris.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/sankranti.hpp"
#include "civil/julian.hpp"
#include "observance/placements.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

constexpr std::array<std::string_view, 3> kTraditionLabels = {"both", "smartha", "vaishnava"};

// How an entry's rule fixes its date: by an ingress, a nakshatra or a tithi.
enum class Fixed : std::uint8_t { Ingress, Nakshatra, Tithi };

struct Rule {
    std::string_view name;
    Fixed fixed;
};
constexpr std::array<Rule, 9> kRules = {{
    {"sankranti", Fixed::Ingress},
    {"solar_month_start", Fixed::Ingress},
    {"nakshatra_at_sunrise", Fixed::Nakshatra},
    {"nakshatra_in_fortnight", Fixed::Nakshatra},
    {"tithi_at_sunrise", Fixed::Tithi},
    {"tithi_at_moonrise", Fixed::Tithi},
    {"tithi_in_solar_month", Fixed::Tithi},
    {"monthly", Fixed::Tithi},
    {"ekadashi", Fixed::Tithi},
}};

const Rule* rule_of(std::string_view name) {
    for (const Rule& r : kRules) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

// Why a fast kept on the other tradition's date is its alternate, followed by what places that fast.
constexpr std::string_view kSmarthaAlternate = "the Vaishnava fast: ";
constexpr std::string_view kVaishnavaAlternate = "the Smartha fast: ";

using Day = std::tuple<std::int32_t, std::uint32_t, std::uint32_t>;
Day day_key(const CivilDate& d) { return {d.year, d.month, d.day}; }

bool keeps(Tradition entry, Tradition fast) { return entry == Tradition::Both || entry == fast; }

// The events of one call: the entries by id, the place's sunrise limbs, and the events made.
class Year {
public:
    Year(const YearQuery& q, const Observer& observer) : q_(q), observer_(observer), sky_(observer) {
        for (std::uint32_t i = 0; i < q.entries.size(); ++i) index_.emplace(q.entries[i].id, i);
    }

    std::uint32_t index(std::string_view id) const { return index_.at(std::string(id)); }

    void festival(const FestivalOccurrence& o, const std::vector<std::vector<SankrantiEvent>>& ingresses) {
        const std::uint32_t i = index(entry_id_of(o.festival_id));
        const CatalogueEntry& e = q_.entries[i];
        const CivilDate date{o.year, o.month, o.day};
        if (e.rule == "ekadashi") {  // an adhika month's ekadashi: its fasts from its day
            const auto fasts = ekadashi_fasts_of_day(date, e.tithi, observer_);
            std::string reasoning = o.reasoning;
            if (fasts) reasoning += " " + fasts->rule + ".";
            ekadashi(i, fasts ? fasts->smartha : date, fasts ? fasts->vaishnava : date,
                     fasts ? fasts->vaishnava_rule : std::string_view(),
                     fasts ? fasts->smartha_rule : std::string_view(), std::move(reasoning), o.lunar_month_name,
                     o.is_adhik_month);
            return;
        }
        YearEvent ev;
        ev.entry = i;
        ev.tradition = e.tradition;
        ev.date = date;
        ev.reasoning = o.reasoning;
        ev.lunar_month_name = o.lunar_month_name;
        ev.adhika = o.is_adhik_month;
        if (o.alternate) {
            ev.alternate = CivilDate{o.alternate->year, o.alternate->month, o.alternate->day};
            ev.alternate_reason = std::string(o.alternate->priority) + ": " + o.alternate->reasoning;
        }
        if (!q_.dates_only) fixing(ev, e, date, ingresses);
        events_.push_back(std::move(ev));
    }

    // `why`: why the Vaishnava date differs (EkadashiOccurrence::vaishnava_rule); `placed`: what
    // places the Smartha fast (EkadashiOccurrence::smartha_rule).
    void ekadashi(std::uint32_t i, const CivilDate& smartha, const CivilDate& vaishnava, std::string_view why,
                  std::string_view placed, std::string reasoning, std::string_view month, bool adhika) {
        const CatalogueEntry& e = q_.entries[i];
        YearEvent common;
        common.entry = i;
        common.reasoning = std::move(reasoning);
        common.lunar_month_name = month;
        common.adhika = adhika;
        common.smartha = smartha;
        common.vaishnava = vaishnava;
        if (!q_.dates_only) common.limb = fixing_limb(FixingKind::Tithi, e.tithi, smartha, sky_);
        if (smartha == vaishnava) {
            YearEvent ev = std::move(common);
            ev.tradition = e.tradition;
            ev.date = smartha;
            ev.parana = parana(smartha, e.tithi, e.tradition == Tradition::Vaishnava);
            if (e.tradition == Tradition::Both) ev.vaishnava_parana = parana(smartha, e.tithi, true);
            say_no_parana(ev, e.tithi, e.tradition == Tradition::Both ? "either fast" : "the fast");
            events_.push_back(std::move(ev));
            return;
        }
        for (const Tradition t : {Tradition::Smartha, Tradition::Vaishnava}) {
            if (!keeps(e.tradition, t)) continue;
            const bool v = t == Tradition::Vaishnava;
            YearEvent ev = common;
            ev.tradition = t;
            ev.date = v ? vaishnava : smartha;
            ev.alternate = v ? smartha : vaishnava;
            ev.alternate_reason =
                std::string(v ? kVaishnavaAlternate : kSmarthaAlternate) + std::string(v ? placed : why);
            ev.parana = parana(ev.date, e.tithi, v);
            say_no_parana(ev, e.tithi, "the fast");
            events_.push_back(std::move(ev));
        }
    }

    std::vector<YearEvent> take() {
        std::stable_sort(events_.begin(), events_.end(), [](const YearEvent& a, const YearEvent& b) {
            return std::tuple(day_key(a.date), a.entry, a.tradition) <
                   std::tuple(day_key(b.date), b.entry, b.tradition);
        });
        return std::move(events_);
    }

private:
    // What fixes a festival's date: the ingress of a solar rule, else the span of its tithi or
    // nakshatra on the rule's day (the offset undone, or for a weekday before it the limb's next
    // span within the week after the day kept).
    void fixing(YearEvent& ev, const CatalogueEntry& e, const CivilDate& date,
                const std::vector<std::vector<SankrantiEvent>>& ingresses) {
        const Rule& rule = *rule_of(e.rule);
        const CivilDate ruled = date_after(date, -e.relative.offset);
        if (rule.fixed == Fixed::Ingress) {
            // The ingress of that index nearest the rule's day, of the year or of a neighbouring
            // one (far from the present era the Makara ingress that opens Thai can fall in the
            // December before).
            const double noon = observer_.time.local_midnight(ruled) + 0.5;
            for (const auto& year : ingresses) {
                const SankrantiEvent* s = ingress_with_index(year, *e.sankranti_index);
                if (s != nullptr && (!ev.moment_jd || std::abs(s->jd - noon) < std::abs(*ev.moment_jd - noon))) {
                    ev.moment_jd = s->jd;
                }
            }
            return;
        }
        const FixingKind kind = rule.fixed == Fixed::Nakshatra ? FixingKind::Nakshatra : FixingKind::Tithi;
        const std::uint32_t number = kind == FixingKind::Nakshatra ? e.nakshatra : e.tithi;
        if (!e.relative.weekday_before) {
            ev.limb = fixing_limb(kind, number, ruled, sky_);
            return;
        }
        for (std::int32_t k = 1; k <= 7 && !ev.limb; ++k)
            ev.limb = fixing_limb(kind, number, date_after(ruled, k), sky_);
    }

    // A fast without a parana window says why (the same for both traditions' windows, which fail
    // together: observance/parana).
    void say_no_parana(YearEvent& ev, std::uint32_t tithi, std::string_view whose) const {
        if (q_.dates_only || ev.parana) return;
        const std::string why = parana_absence(ev.date, tithi, observer_);
        if (!why.empty()) ev.reasoning += " No parana window for " + std::string(whose) + ": " + why + ".";
    }

    std::optional<ParanaEvent> parana(const CivilDate& fast, std::uint32_t tithi, bool vaishnava) const {
        if (q_.dates_only) return std::nullopt;
        auto w = parana_window(fast, tithi, vaishnava, observer_);
        if (!w) return std::nullopt;
        return ParanaEvent{date_after(fast, 1), std::move(*w)};
    }

    const YearQuery& q_;
    const Observer& observer_;
    SunriseLimbs sky_;
    std::map<std::string, std::uint32_t> index_;
    std::vector<YearEvent> events_;
};

}  // namespace

std::string_view tradition_label(Tradition t) { return kTraditionLabels[static_cast<std::size_t>(t)]; }

Tradition tradition_from_label(std::string_view label) {
    for (std::size_t i = 0; i < kTraditionLabels.size(); ++i) {
        if (kTraditionLabels[i] == label) return static_cast<Tradition>(i);
    }
    throw InvalidValue("tradition: expected \"both\", \"smartha\" or \"vaishnava\", got \"" + std::string(label) +
                       "\"");
}

void check_year_query(const YearQuery& q) {
    std::set<std::string_view> ids;
    for (const CatalogueEntry& e : q.entries) {
        const std::string what = "entry \"" + e.id + "\"";
        if (!ids.insert(e.id).second) throw InvalidValue(what + ": given twice");
        const Rule* rule = rule_of(e.rule);
        if (rule == nullptr) throw InvalidValue(what + ": unknown rule \"" + e.rule + "\"");
        if (rule->fixed == Fixed::Ingress && (!e.sankranti_index || *e.sankranti_index > 11)) {
            throw InvalidValue(what + ": rule \"" + e.rule + "\" needs a sankranti_index within 0..11");
        }
        if (rule->fixed == Fixed::Nakshatra && (e.nakshatra < 1 || e.nakshatra > 27)) {
            throw InvalidValue(what + ": rule \"" + e.rule + "\" needs a nakshatra within 1..27");
        }
        if (rule->fixed == Fixed::Tithi && (e.tithi < 1 || e.tithi > 30)) {
            throw InvalidValue(what + ": rule \"" + e.rule + "\" needs a tithi within 1..30");
        }
        if (e.rule == "ekadashi" && e.tithi != 11 && e.tithi != 26) {
            throw InvalidValue(what + ": an ekadashi's tithi is 11 or 26, got " + std::to_string(e.tithi));
        }
        if (auto fault = relative_day_fault(e.relative)) throw InvalidValue(what + ": " + *fault);
    }
    for (const FestivalDef& d : q.festivals) {
        if (!ids.contains(entry_id_of(d.id)))
            throw InvalidValue("festival definition \"" + d.id + "\": names no entry");
    }
    for (const EkadashiDef& d : q.ekadashis) {
        for (const std::string& name : {d.shukla_name, d.krishna_name}) {
            if (name.empty()) continue;
            if (!ids.contains(name)) throw InvalidValue("ekadashi definition \"" + name + "\": names no entry");
            const auto& e = *std::find_if(q.entries.begin(), q.entries.end(),
                                          [&](const CatalogueEntry& x) { return x.id == name; });
            if (e.rule != "ekadashi")
                throw InvalidValue("ekadashi definition \"" + name + "\": its entry's rule is \"" + e.rule + "\"");
        }
    }
}

std::vector<YearEvent> compute_year_observances(const YearQuery& q, const Observer& observer) {
    check_year_query(q);
    ensure_initialised();
    CallScope scope;
    Year year(q, observer);

    std::vector<LunarMonth> months;
    const std::int64_t y0 = q.year;
    for (std::int64_t y = y0 - 1; y <= y0 + 1; ++y) {
        if (y < std::numeric_limits<std::int32_t>::min() || y > std::numeric_limits<std::int32_t>::max()) continue;
        const auto some = compute_lunar_months(static_cast<std::int32_t>(y), false);
        months.insert(months.end(), some.begin(), some.end());
    }
    const auto tithi_of = [&](std::string_view id) {
        const CatalogueEntry& e = q.entries[year.index(id)];
        return e.tithi;
    };
    // The year's ingresses first: of two equally near, the year's own.
    std::vector<std::vector<SankrantiEvent>> ingresses;
    for (const std::int64_t y : {y0, y0 - 1, y0 + 1}) {
        if (y < std::numeric_limits<std::int32_t>::min() || y > std::numeric_limits<std::int32_t>::max()) continue;
        ingresses.push_back(compute_sankrantis(static_cast<std::int32_t>(y)));
    }
    if (!q.festivals.empty()) {
        for (const FestivalOccurrence& o :
             placed_once(compute_festivals(q.festivals, q.year, observer, true), months, tithi_of)) {
            year.festival(o, ingresses);
        }
    }
    if (!q.ekadashis.empty()) {
        std::set<std::pair<std::string, Day>> seen;
        for (EkadashiOccurrence& x : compute_ekadashis(q.ekadashis, q.year, observer)) {
            const CivilDate smartha{x.smartha_year, x.smartha_month, x.smartha_day};
            if (x.name.empty() || !seen.emplace(x.name, day_key(smartha)).second) continue;
            year.ekadashi(year.index(x.name), smartha, CivilDate{x.vaishnava_year, x.vaishnava_month, x.vaishnava_day},
                          x.vaishnava_rule, x.smartha_rule, std::move(x.reasoning), x.lunar_month_name, false);
        }
    }
    return year.take();
}

}  // namespace almarind
