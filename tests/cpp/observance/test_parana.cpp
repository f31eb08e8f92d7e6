// Ekadashi fasts and their parana windows against the sky and against each other, over a sample of
// years from 1900 to 2100 at places from the tropics to 60 N: every parana on the day after its fast,
// inside that day's daylight, its words ending with its own date; the Vaishnava fast never before
// the Smartha one; each tradition fasting once a fortnight.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/sun.hpp"
#include "catalogue.hpp"
#include "civil/julian.hpp"
#include "helpers.hpp"
#include "observance/ekadashi.hpp"
#include "observance/parana.hpp"
#include "observance/tithi.hpp"
#include "support/errors.hpp"

namespace almarind {
namespace {

using test::Site;

const Site kSites[] = {
    {"New Delhi", 28.6139, 77.2090, 216.0, 19800}, {"Chennai", 13.0827, 80.2707, 0.0, 19800},
    {"Edison NJ", 40.5187, -74.4121, 0.0, -18000}, {"London", 51.5074, -0.1278, 0.0, 0},
    {"Sydney", -33.8688, 151.2093, 0.0, 36000},    {"Helsinki", 60.1699, 24.9384, 0.0, 7200},
};

void expect_window_in_its_day(const CivilDate& fast, std::uint32_t tithi, bool vaishnava, const Observer& observer,
                              const std::string& what) {
    const std::optional<ParanaWindow> w = parana_window(fast, tithi, vaishnava, observer);
    const CivilDate day = date_after(fast, 1);
    const SunData sun = compute_visible_sun_data(day, observer);  // the parana's daytime
    const std::string absence = parana_absence(fast, tithi, observer);
    if (!w) {
        // Only where Hari Vasara (the first quarter of Dvadashi) lasts past that day's sunset.
        const auto dvadashi = arc_span_near(tithi_arc(tithi + 1, false), sun.sunrise_jd - 1.0);
        ASSERT_TRUE(dvadashi.has_value()) << what;
        EXPECT_GT(dvadashi->start + (dvadashi->end - dvadashi->start) / 4.0, sun.sunset_jd) << what;
        EXPECT_EQ(absence.find("Hari Vasara (the first quarter of Dvadashi) lasts to "), 0u) << what << ": " << absence;
        return;
    }
    EXPECT_EQ(absence, "") << what;
    EXPECT_LE(sun.sunrise_jd, w->start_jd) << what;
    EXPECT_LT(w->start_jd, w->end_jd) << what;
    EXPECT_LE(w->end_jd, sun.sunset_jd) << what << ": " << w->rule;
    EXPECT_TRUE(observer.time.local_date(w->start_jd) == day) << what;
    const std::string ending = " on " + format_date(day) + ".";
    EXPECT_EQ(w->rule.substr(w->rule.size() - ending.size()), ending) << what << ": " << w->rule;
}

double sunrise_jd_of(std::int32_t y, std::uint32_t m, std::uint32_t d, const Observer& observer) {
    return compute_sun_data(CivilDate{y, m, d}, observer).sunrise_jd;
}

TEST(EkadashiFasts, ParanaAndOrderAcrossYearsAndPlaces) {
    const std::vector<EkadashiDef> defs = sample::ekadashi_catalogue();
    for (const Site& site : kSites) {
        const Observer observer = site.observer();
        for (const std::int32_t year : {1900, 1957, 2022, 2026, 2100}) {
            const std::vector<EkadashiOccurrence> fasts = compute_ekadashis(defs, year, observer);
            ASSERT_GE(fasts.size(), 22u) << site.name << " " << year;
            double last_smartha = 0.0, last_vaishnava = 0.0;
            for (const EkadashiOccurrence& e : fasts) {
                const std::string what = std::string(site.name) + " " + e.name + " " +
                                         format_date(e.smartha_year, e.smartha_month, e.smartha_day);
                const std::uint32_t tithi = e.paksha == "Shukla" ? 11 : 26;
                const CivilDate smartha{e.smartha_year, e.smartha_month, e.smartha_day};
                const CivilDate vaishnava{e.vaishnava_year, e.vaishnava_month, e.vaishnava_day};
                const double s = sunrise_jd_of(smartha.year, smartha.month, smartha.day, observer);
                const double v = sunrise_jd_of(vaishnava.year, vaishnava.month, vaishnava.day, observer);
                EXPECT_GE(v, s) << what << ": the Vaishnava fast before the Smartha one";
                EXPECT_LE(v - s, 1.5) << what;
                // A fortnight apart, or three where an adhika month's two fortnights have none.
                const auto apart = [](double gap) { return (gap > 12.5 && gap < 16.5) || (gap > 41.0 && gap < 48.0); };
                if (last_smartha != 0.0) {
                    EXPECT_TRUE(apart(s - last_smartha)) << what << ": " << s - last_smartha << " days";
                    EXPECT_TRUE(apart(v - last_vaishnava)) << what << ": " << v - last_vaishnava << " days";
                }
                last_smartha = s;
                last_vaishnava = v;
                expect_window_in_its_day(smartha, tithi, false, observer, what + " smartha");
                expect_window_in_its_day(vaishnava, tithi, true, observer, what + " vaishnava");
            }
        }
    }
}

TEST(EkadashiFasts, OfTheFirstCandidateDayAreTheFortnightsFasts) {
    // The fasts asked from a day (as for an adhika month's ekadashi) are those of the fortnight.
    const Observer delhi = kSites[0].observer();
    int moved = 0;
    int before = 0;
    for (const std::int32_t year : {2024, 2025, 2026}) {
        for (const EkadashiOccurrence& e : compute_ekadashis(sample::ekadashi_catalogue(), year, delhi)) {
            const CivilDate smartha{e.smartha_year, e.smartha_month, e.smartha_day};
            const bool second = e.reasoning.find("so the Smartha fast moves to") != std::string::npos;
            // The Smartha fast of a Trisprsa is the day before the first candidate day.
            const bool first = e.reasoning.find("so the Smartha fast is kept on") != std::string::npos;
            moved += second;
            before += first;
            const std::int32_t shift = second ? -1 : (first ? 1 : 0);
            const auto f = ekadashi_fasts_of_day(date_after(smartha, shift), e.paksha == "Shukla" ? 11 : 26, delhi);
            ASSERT_TRUE(f.has_value()) << e.name;
            EXPECT_TRUE(f->smartha == smartha) << e.name << " " << year;
            EXPECT_TRUE((f->vaishnava == CivilDate{e.vaishnava_year, e.vaishnava_month, e.vaishnava_day})) << e.name;
            EXPECT_EQ(f->smartha_sunrise_jd, e.smartha_sunrise_jd) << e.name;
            EXPECT_EQ(e.reasoning.find(f->lead + f->rule), 0u) << e.name;
        }
    }
    EXPECT_GT(moved, 0) << "no Smartha fast moved to the second day in 2024-2026";
    EXPECT_GT(before, 0) << "no Smartha fast kept the day before a Trisprsa in 2024-2026";
    EXPECT_THROW(ekadashi_fasts_of_day(CivilDate{2025, 1, 10}, 12, delhi), InvalidValue);
}

TEST(Parana, AWindowNeverCrossesSunsetAndSaysItsDate) {
    // Edison NJ, Pausha Putrada 2022: Hari Vasara outlasts the pratah kaala; the window lies in the
    // aparahna of 13 January, not from 15:44 into the next day.
    const Observer edison = kSites[2].observer();
    const auto w = parana_window(CivilDate{2022, 1, 12}, 11, false, edison);
    ASSERT_TRUE(w.has_value());
    const SunData sun = compute_visible_sun_data(CivilDate{2022, 1, 13}, edison);
    EXPECT_LE(w->end_jd, sun.sunset_jd) << w->rule;
    EXPECT_NE(w->rule.find("on 2022-01-13."), std::string::npos) << w->rule;
}

// Minutes of the local clock (IST) of a Julian Day, for comparing with printed windows.
double ist_minutes(double jd) {
    const double local = (jd + 0.5 + 19800.0 / 86400.0) * 1440.0;
    return local - 1440.0 * std::floor(local / 1440.0);
}

TEST(Parana, TheDaytimeOfThePrintedWindowsIsTheVisibleOne) {
    // New Delhi, as the almanacs print these windows: each end within a minute of the printed one
    // (rounded to the minute), by the visible sunrise and sunset; the centre of the disc opens a
    // window from sunrise about four minutes later.
    struct Printed {
        CivilDate fast;
        std::uint32_t tithi;
        bool vaishnava;
        double start, end;  // minutes of the day, IST
        bool from_sunrise;
    };
    const Printed printed[] = {
        {{2025, 2, 8}, 11, false, 7 * 60 + 4, 9 * 60 + 17, true},        // Jaya: from sunrise, the pratah kaala
        {{2025, 6, 6}, 11, false, 13 * 60 + 43, 16 * 60 + 30, false},    // Nirjala: the aparahna
        {{2025, 12, 30}, 11, false, 13 * 60 + 26, 15 * 60 + 31, false},  // Vaikuntha: the aparahna
        {{2025, 1, 25}, 26, true, 7 * 60 + 12, 10 * 60 + 47, true},      // Shat Tila (GCal): a third of the day
        {{2025, 2, 8}, 11, true, 7 * 60 + 4, 10 * 60 + 45, true},        // Bhaimi (GCal)
    };
    const Observer delhi = kSites[0].observer();
    for (const Printed& p : printed) {
        const std::string what = format_date(p.fast) + (p.vaishnava ? " vaishnava" : " smartha");
        const auto w = parana_window(p.fast, p.tithi, p.vaishnava, delhi);
        ASSERT_TRUE(w.has_value()) << what;
        EXPECT_NEAR(ist_minutes(w->start_jd), p.start + 0.5, 1.0) << what << ": " << w->rule;
        EXPECT_NEAR(ist_minutes(w->end_jd), p.end + 0.5, 1.0) << what << ": " << w->rule;
        EXPECT_NE(w->rule.find("the visible daytime"), std::string::npos) << w->rule;
        const auto centre = parana_window(p.fast, p.tithi, p.vaishnava, delhi, Rising::Centre);
        ASSERT_TRUE(centre.has_value()) << what;
        if (p.from_sunrise) {
            EXPECT_GT(ist_minutes(centre->start_jd) - ist_minutes(w->start_jd), 2.0) << what << ": " << centre->rule;
        }
        EXPECT_NE(centre->rule.find("the centre of the disc"), std::string::npos) << centre->rule;
    }
}

TEST(Parana, OnlyAnEkadashiHasAParana) {
    for (const std::uint32_t tithi : {0u, 10u, 12u, 25u, 30u}) {
        EXPECT_THROW(parana_window(CivilDate{2025, 1, 10}, tithi, false, kSites[0].observer()), InvalidValue);
    }
}

}  // namespace
}  // namespace almarind
