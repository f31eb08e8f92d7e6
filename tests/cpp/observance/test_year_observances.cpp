// A year's observances in one call: the span of the limb that fixes a date (a kshaya one
// included), each placement once, and the events against the sky and each other.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "astro/ephemeris.hpp"
#include "astro/sun.hpp"
#include "catalogue.hpp"
#include "civil/julian.hpp"
#include "helpers.hpp"
#include "observance/fixing_limb.hpp"
#include "observance/placements.hpp"
#include "observance/year_observances.hpp"
#include "support/errors.hpp"

namespace almarind {
namespace {

using test::same;

// The first date of 2025 after which a limb of that kind holds at no sunrise: the next date's
// sunrise holds the limb after next.
CivilDate first_kshaya(FixingKind kind, SunriseLimbs& sky) {
    const std::uint32_t count = kind == FixingKind::Tithi ? 30 : 27;
    for (CivilDate d{2025, 1, 1}; d.year == 2025; d = date_after(d, 1)) {
        const FiveLimbs &a = sky.of(d), &b = sky.of(date_after(d, 1));
        const std::uint32_t n = kind == FixingKind::Tithi ? a.tithi.number : a.nakshatra.number;
        const std::uint32_t m = kind == FixingKind::Tithi ? b.tithi.number : b.nakshatra.number;
        if ((n + 1) % count + 1 == m) return d;
    }
    ADD_FAILURE() << "no kshaya limb in 2025";
    return {};
}

TEST(FixingLimb, TheLimbAtSunriseOrTheKshayaOneBetweenTwoSunrises) {
    ensure_initialised();
    const Observer observer = test::new_delhi();
    SunriseLimbs sky(observer);
    const CivilDate day{2025, 3, 14};
    const FiveLimbs& f = sky.of(day);
    const auto at = fixing_limb(FixingKind::Tithi, f.tithi.number, day, sky);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->name, f.tithi.label);
    EXPECT_TRUE(same(at->start_jd, f.tithi.start_jd) && same(at->end_jd, f.tithi.end_jd));
    // The next day's tithi, asked of this day, is the next sunrise's span.
    const FiveLimbs& g = sky.of(date_after(day, 1));
    const auto next = fixing_limb(FixingKind::Tithi, g.tithi.number, day, sky);
    ASSERT_TRUE(next);
    EXPECT_TRUE(same(next->start_jd, g.tithi.start_jd));

    for (const FixingKind kind : {FixingKind::Tithi, FixingKind::Nakshatra}) {
        const CivilDate d = first_kshaya(kind, sky);
        const FiveLimbs &a = sky.of(d), &b = sky.of(date_after(d, 1));
        const bool tithi = kind == FixingKind::Tithi;
        const std::uint32_t number = (tithi ? a.tithi.number : a.nakshatra.number) % (tithi ? 30 : 27) + 1;
        // Asked of its own day and of the next one, the same span between the two sunrises.
        for (const CivilDate& asked : {d, date_after(d, 1)}) {
            const auto k = fixing_limb(kind, number, asked, sky);
            ASSERT_TRUE(k) << format_date(asked);
            EXPECT_TRUE(same(k->start_jd, tithi ? a.tithi.end_jd : a.nakshatra.end_jd));
            EXPECT_TRUE(same(k->end_jd, tithi ? b.tithi.start_jd : b.nakshatra.start_jd));
            EXPECT_GT(k->start_jd, a.sun.sunrise_jd);
            EXPECT_LT(k->end_jd, b.sun.sunrise_jd);
            EXPECT_EQ(k->pada, 0u);
            EXPECT_EQ(tithi ? k->lord.empty() : !k->lord.empty(), true);
            EXPECT_EQ(k->paksha.empty(), !tithi);
        }
        // Two days away from it, none.
        EXPECT_FALSE(fixing_limb(kind, number, date_after(d, 3), sky));
    }
}

FestivalOccurrence occurrence(std::string id, CivilDate d, std::string_view month, double sunrise,
                              std::uint32_t tithi) {
    FestivalOccurrence o;
    o.festival_id = std::move(id);
    o.year = d.year;
    o.month = d.month;
    o.day = d.day;
    o.lunar_month_name = month;
    o.sunrise_jd = sunrise;
    o.tithi_at_sunrise = tithi;
    return o;
}

TEST(Placements, EachOccurrenceOnceAndTheOneInItsNamedMonth) {
    const std::vector<LunarMonth> months = {{"Pausha", 100.0, 129.5, 10, false, false},
                                            {"Magha", 129.5, 159.0, 11, false, false}};
    const auto tithi_of = [](std::string_view) { return 15u; };
    const CivilDate d{2030, 1, 20}, e{2030, 1, 21};
    // The same definition twice on one date: once. An entry's two months on one date: the one
    // whose sunrise lies in its month.
    const auto kept = placed_once(
        {occurrence("purnima:Pausha", d, "Pausha", 130.2, 15), occurrence("purnima:Pausha", d, "Pausha", 130.2, 15),
         occurrence("purnima:Magha", d, "Magha", 130.2, 15), occurrence("holi", e, "Magha", 131.2, 15)},
        months, tithi_of);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].festival_id, "purnima:Magha");
    EXPECT_EQ(kept[1].festival_id, "holi");
    // A day kept before the one whose sunrise holds the tithi counts the next sunrise too.
    EXPECT_FALSE(in_named_month(occurrence("x", d, "Magha", 128.9, 15), 15, months));
    EXPECT_TRUE(in_named_month(occurrence("x", d, "Magha", 128.9, 14), 15, months));
    // Both (or neither) in their month: both stay.
    const auto both =
        placed_once({occurrence("a:Pausha", d, "Pausha", 110.0, 15), occurrence("a:Magha", d, "Magha", 140.0, 15)},
                    months, tithi_of);
    EXPECT_EQ(both.size(), 2u);
    EXPECT_EQ(entry_id_of("purnima:adhika:Magha"), "purnima");
}

TEST(YearObservances, SortedOnceEachWithTheirLimbsAndParanas) {
    ensure_initialised();
    for (const test::Site& site : {test::Site{"New Delhi", 28.6139, 77.2090, 216.0, 19800},
                                   test::Site{"Helsinki", 60.1699, 24.9384, 0.0, 7200}}) {
        const Observer observer = site.observer();
        const YearQuery q = sample::year_query(2026);
        const auto events = compute_year_observances(q, observer);
        ASSERT_GT(events.size(), 50u) << site.name;
        std::set<std::tuple<std::uint32_t, std::int32_t, std::uint32_t, std::uint32_t, Tradition>> seen;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const YearEvent& e = events[i];
            const CatalogueEntry& entry = q.entries.at(e.entry);
            const std::string what = std::string(site.name) + " " + entry.id + " " + format_date(e.date);
            EXPECT_TRUE(seen.emplace(e.entry, e.date.year, e.date.month, e.date.day, e.tradition).second) << what;
            if (i > 0) {
                const YearEvent& p = events[i - 1];
                EXPECT_LE(std::tuple(p.date.year, p.date.month, p.date.day, p.entry),
                          std::tuple(e.date.year, e.date.month, e.date.day, e.entry))
                    << what;
            }
            if (entry.rule == "sankranti") {
                ASSERT_TRUE(e.moment_jd) << what;
                EXPECT_FALSE(e.limb) << what;
                continue;
            }
            ASSERT_TRUE(e.limb) << what;
            EXPECT_EQ(e.limb->number, entry.rule == "nakshatra_at_sunrise" ? entry.nakshatra : entry.tithi) << what;
            if (entry.rule != "ekadashi") continue;
            ASSERT_TRUE(e.smartha && e.vaishnava) << what;
            EXPECT_FALSE(e.vaishnava->year * 10000 + e.vaishnava->month * 100 + e.vaishnava->day <
                         e.smartha->year * 10000 + e.smartha->month * 100 + e.smartha->day)
                << what;
            // Both traditions' windows on one day, or one event per tradition naming the other date.
            if (*e.smartha == *e.vaishnava) {
                EXPECT_EQ(e.tradition, Tradition::Both) << what;
                EXPECT_FALSE(e.alternate) << what;
            } else {
                EXPECT_NE(e.tradition, Tradition::Both) << what;
                ASSERT_TRUE(e.alternate) << what;
                EXPECT_TRUE(*e.alternate == (e.tradition == Tradition::Smartha ? *e.vaishnava : *e.smartha)) << what;
                EXPECT_FALSE(e.vaishnava_parana) << what;
            }
            for (const auto& p : {e.parana, e.vaishnava_parana}) {
                if (!p) continue;
                EXPECT_TRUE(p->date == date_after(e.date, 1)) << what;
                const SunData sun = compute_visible_sun_data(p->date, observer);  // the parana's daytime
                EXPECT_LE(sun.sunrise_jd, p->window.start_jd) << what;
                EXPECT_LE(p->window.end_jd, sun.sunset_jd) << what;
            }
        }
    }
}

TEST(YearObservances, RefusesAQueryThatNamesNoEntryOrABadRule) {
    const Observer observer = test::new_delhi();
    const auto refused = [&](auto change, const std::string& words) {
        YearQuery q = sample::year_query(2025);
        change(q);
        try {
            compute_year_observances(q, observer);
            ADD_FAILURE() << "accepted: " << words;
        } catch (const InvalidValue& e) {
            EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
        }
    };
    refused([](YearQuery& q) { q.entries[0].rule = "tithi_at_dusk"; }, "unknown rule \"tithi_at_dusk\"");
    refused([](YearQuery& q) { q.entries.erase(q.entries.begin()); },
            "festival definition \"sankranti-0\": names no entry");
    refused([](YearQuery& q) { q.entries.push_back(q.entries[3]); }, "given twice");
    refused([](YearQuery& q) { q.entries.back().tithi = 12; }, "11 or 26");
    refused([](YearQuery& q) { q.entries[0].sankranti_index.reset(); }, "needs a sankranti_index");
    refused([](YearQuery& q) { q.entries[12].nakshatra = 28; }, "needs a nakshatra within 1..27");
    refused([](YearQuery& q) { q.ekadashis[0].shukla_name = "holi"; }, "its entry's rule is \"tithi_at_sunrise\"");
}

}  // namespace
}  // namespace almarind
