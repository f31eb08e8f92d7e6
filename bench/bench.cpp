// Benchmarks: the fast search with per-call memoisation against the literal reference, measured
// side by side in one run, with the count of ephemeris evaluations of each. Not a test: nothing
// here fails on a timing. The machine is shared and noisy; read the ratios, not the seconds.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>

#include "astro/eclipse.hpp"
#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/batch.hpp"
#include "calendar/day_extras.hpp"
#include "calendar/day_periods.hpp"
#include "calendar/day_spans.hpp"
#include "calendar/limbs.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/moon.hpp"
#include "calendar/samvat.hpp"
#include "calendar/sankranti.hpp"
#include "calendar/solar_calendar.hpp"
#include "catalogue.hpp"
#include "civil/observer.hpp"
#include "civil/weekday.hpp"
#include "observance/ekadashi.hpp"
#include "observance/festival.hpp"
#include "observance/shraddha.hpp"
#include "observance/tithi.hpp"
#include "observance/vrat.hpp"
#include "support/memo.hpp"

using namespace almarind;

namespace {

constexpr double kLat = 28.6139, kLng = 77.2090, kAlt = 216.0;
constexpr std::int32_t kOffset = 19800;

struct Measure {
    double seconds = 0;
    std::uint64_t positions = 0;  // swe_calc_ut calls
    std::uint64_t rise_sets = 0;  // swe_rise_trans calls
};

// Best of `runs` timings; counts from the last run (they are the same every run).
Measure measure(const std::function<void()>& work, int runs) {
    Measure best;
    best.seconds = 1e300;
    for (int r = 0; r < runs; ++r) {
        const auto p0 = ephemeris_evaluations();
        const auto s0 = rise_set_evaluations();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (dt < best.seconds) best.seconds = dt;
        best.positions = ephemeris_evaluations() - p0;
        best.rise_sets = rise_set_evaluations() - s0;
    }
    return best;
}

void report(const char* name, const std::function<void()>& work, int fast_runs = 3) {
    Measure ref;
    {
        SearchModeScope literal(SearchMode::Reference);
        ref = measure(work, 1);
    }
    const Measure fast = measure(work, fast_runs);
    std::printf("%-34s %9.4f s %9.4f s %8.1fx   %9llu + %6llu  %9llu + %6llu\n", name, ref.seconds, fast.seconds,
                ref.seconds / fast.seconds, static_cast<unsigned long long>(ref.positions),
                static_cast<unsigned long long>(ref.rise_sets), static_cast<unsigned long long>(fast.positions),
                static_cast<unsigned long long>(fast.rise_sets));
}

// Resident set size of the process, in KiB (0 where /proc is not there).
long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * 4;
}

}  // namespace

int main() {
    ensure_initialised();
    std::printf("%-34s %11s %11s %9s   %17s  %17s\n", "", "reference", "fast", "ratio", "ref evaluations",
                "fast evaluations");
    std::printf("%-34s %11s %11s %9s   %17s  %17s\n", "", "", "", "", "positions + rises", "positions + rises");

    const auto batch = [] {
        compute_range(CivilDate{2025, 1, 1}, CivilDate{2025, 12, 31},
                      Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)});
    };
    report("batch year (New Delhi 2025)", batch);
    report("sankrantis (2025)", [] { compute_sankrantis(2025); });
    report("lunar months (2025, amant)", [] { compute_lunar_months(2025, false); });
    const auto defs = sample::catalogue();
    const std::string festivals_label = "festival catalogue (" + std::to_string(defs.size()) + " defs)";
    report(festivals_label.c_str(),
           [&] { compute_festivals(defs, 2025, Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)}, false); });
    const auto ekadashis = sample::ekadashi_catalogue();
    report("ekadashis (2025, 12 months)",
           [&] { compute_ekadashis(ekadashis, 2025, Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)}); });
    report("vrats (2025)",
           [] { compute_vrat_dates(2025, Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)}); });
    report("shraddha timeline (12/10/10)", [] {
        compute_shraddha_timeline(CivilDate{2024, 9, 20}, Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)},
                                  12, 10, 10);
    });

    // The floor of a batch year: the calls no design can avoid, 730 rises and sets and one set of
    // positions (Sun, Moon, ayanamsa) per sunrise.
    const Measure floor = measure(
        [] {
            for (int day = 0; day < 365; ++day) {
                const double m = CivilTime::fixed(kOffset).local_midnight(CivilDate{2025, 1, 1}) + day;
                const double rise = sunrise_after(m, Place{kLat, kLng, kAlt});
                sunset_after(m + 0.5, Place{kLat, kLng, kAlt});
                calc_body(rise, 0);
                calc_body(rise, 1);
                ayanamsa(rise);
            }
        },
        3);
    const Measure fast_batch = measure(batch, 3);

    // What a batch keeps while it runs (its call's cache, read from an enclosing call), and the
    // process's size over repeated calls: nothing is kept once a call returns.
    std::size_t entries = 0, days = 0;
    {
        CallScope outer;
        days = compute_range(CivilDate{2025, 1, 1}, CivilDate{2025, 12, 31},
                             Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)})
                   .size();
        entries = current_call_memo()->entries();
    }
    const long rss_before = resident_kib();
    for (int i = 0; i < 5; ++i) batch();
    const long rss_after = resident_kib();
    std::printf(
        "\nbatch call cache: %zu entries for %zu days (%.1f per day), released with the call; "
        "process %ld KiB before and %ld KiB after 5 more batch years\n",
        entries, days, static_cast<double>(entries) / static_cast<double>(days), rss_before, rss_after);
    std::printf("batch year floor (730 rises/sets, positions at 365 sunrises): %.4f s; fast batch = %.2fx the floor\n",
                floor.seconds, fast_batch.seconds / floor.seconds);

    // The cancellation check on a batch year: a check that takes a lock for a moment, as the
    // module's does, against none. Interleaved, best of each.
    struct Check {
        std::mutex lock;
        long calls = 0;
        static bool run(void* self) {
            auto* c = static_cast<Check*>(self);
            std::lock_guard<std::mutex> held(c->lock);
            ++c->calls;
            return false;
        }
    } check;
    double checked = 1e300, unchecked = 1e300;
    for (int r = 0; r < 5; ++r) {
        unchecked = std::min(unchecked, measure(batch, 1).seconds);
        CancellationScope scope(&Check::run, &check);
        checked = std::min(checked, measure(batch, 1).seconds);
    }
    std::printf(
        "cancellation check on a batch year: %.4f s checked (%ld checks in 5 years), %.4f s unchecked: "
        "cost %+.2f %%\n",
        checked, check.calls, unchecked, 100.0 * (checked / unchecked - 1.0));

    // The day extras for every day of a year, each computed on its own (one call a day, as a page
    // asks for them), against the batch year of the five limbs in the same run.
    std::printf("\nday extras for each day of 2025 at New Delhi (fast search), against the batch year:\n");
    std::vector<CivilDate> dates;
    for (const BatchDayResult& d : compute_range(CivilDate{2025, 1, 1}, CivilDate{2025, 12, 31},
                                                 Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)})) {
        dates.push_back({d.year, d.month, d.day});
    }
    const auto each_day = [&dates](const std::function<void(std::int32_t, std::uint32_t, std::uint32_t)>& f) {
        return [f, &dates] {
            for (const CivilDate& d : dates) f(d.year, d.month, d.day);
        };
    };
    const double batch_s = measure(batch, 3).seconds;
    struct Extra {
        const char* name;
        std::function<void(std::int32_t, std::uint32_t, std::uint32_t)> f;
    };
    const Extra extras[] = {
        {"moon_day",
         [](auto y, auto m, auto d) {
             compute_moon_day(CivilDate{y, m, d}, Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)},
                              Rising::Visible);
         }},
        {"sun_sign",
         [](auto y, auto m, auto d) {
             compute_sun_sign(CivilDate{y, m, d}, Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)});
         }},
        {"samvat",
         [](auto y, auto m, auto d) {
             compute_samvat(CivilDate{y, m, d}, Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)});
         }},
        {"solar_date (tamil)",
         [](auto y, auto m, auto d) {
             compute_solar_date(CivilDate{y, m, d}, Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)},
                                SolarCalendar::Tamil);
         }},
        {"day_periods",
         [](auto y, auto m, auto d) {
             compute_day_periods(CivilDate{y, m, d}, Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)});
         }},
    };
    double all = 0.0;
    for (const Extra& e : extras) {
        const double t = measure(each_day(e.f), 3).seconds;
        all += t;
        std::printf("  %-22s %9.4f s  = %5.2fx the batch year\n", e.name, t, t / batch_s);
    }
    std::printf("  %-22s %9.4f s  = %5.2fx the batch year\n", "all of them", all, all / batch_s);
    // All of them for the year in one call (day_extras): sunrises, sankrantis and crossings shared
    // by neighbouring days.
    const double shared = measure(
                              [] {
                                  compute_day_extras({2025, 1, 1}, {2025, 12, 31},
                                                     Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)});
                              },
                              3)
                              .seconds;
    std::printf("  %-22s %9.4f s  = %5.2fx the batch year\n", "day_extras (one call)", shared, shared / batch_s);
    // Whole days (every span between two sunrises, the windows and choghadiya) in one call.
    const double whole = measure(
                             [] {
                                 compute_days({2025, 1, 1}, {2025, 12, 31},
                                              Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)});
                             },
                             3)
                             .seconds;
    std::printf("  %-22s %9.4f s  = %5.2fx the batch year\n", "days (one call)", whole, whole / batch_s);
    // Whole days with every extra in one call, and the part of it that the Moon's risings and
    // settings take on their own (two geocentric places of the Moon a day for the model, one
    // topocentric one an event): the sunrises and positions of the days are shared, those are not.
    const double with_extras =
        measure(
            [] {
                compute_days_with_extras({2025, 1, 1}, {2025, 12, 31},
                                         Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)});
            },
            3)
            .seconds;
    std::printf("  %-22s %9.4f s  = %5.2fx the days\n", "days with extras", with_extras, with_extras / whole);
    // The same two calls as the package makes them: the engine's own sunrises and sunsets (astro/sun.hpp).
    const double whole_quick = measure(
                                   [] {
                                       QuickRiseSearch quick;
                                       compute_days({2025, 1, 1}, {2025, 12, 31},
                                                    Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)});
                                   },
                                   3)
                                   .seconds;
    const double extras_quick =
        measure(
            [] {
                QuickRiseSearch quick;
                compute_days_with_extras({2025, 1, 1}, {2025, 12, 31},
                                         Observer{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)});
            },
            3)
            .seconds;
    std::printf(
        "  with the engine's own sunrises (as the package calls them): days %.4f s = %.2fx, with extras %.4f s = "
        "%.2fx the batch year\n",
        whole_quick, whole_quick / batch_s, extras_quick, extras_quick / batch_s);
    // Where the time of the days with extras goes: the days, then each extra of every day in turn,
    // in one call (as compute_days_with_extras shares its work), each part's time and library calls.
    {
        const Observer o{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)};
        struct Part {
            const char* name;
            std::function<void(const DaySpans&)> f;
            Measure m;
        };
        Part parts[] = {
            {"visible sunrise/sunset", [&](const DaySpans& d) { compute_visible_sun_data(d.date, o); }, {}},
            {"moon (rise, set, rasi)", [&](const DaySpans& d) { compute_moon_day(d.date, o, Rising::Visible); }, {}},
            {"sun sign", [&](const DaySpans& d) { compute_sun_sign(d.date, o); }, {}},
            {"samvat", [&](const DaySpans& d) { compute_samvat(d.date, o); }, {}},
            {"four solar dates",
             [&](const DaySpans& d) {
                 for (SolarCalendar c :
                      {SolarCalendar::Tamil, SolarCalendar::Malayalam, SolarCalendar::Bengali, SolarCalendar::Odia}) {
                     compute_solar_date(d.date, o, c);
                 }
             },
             {}},
            {"day periods", [&](const DaySpans& d) { day_periods_in_day(d.date, o, d); }, {}},
        };
        for (const bool quick_rises : {false, true}) {
            Measure days_part;
            days_part.seconds = 1e300;
            for (Part& p : parts) p.m.seconds = 1e300;
            for (int run = 0; run < 3; ++run) {
                QuickRiseSearch rises(quick_rises);
                CallScope scope;
                std::vector<DaySpans> year;
                const Measure d = measure([&] { year = compute_days({2025, 1, 1}, {2025, 12, 31}, o); }, 1);
                if (d.seconds < days_part.seconds) days_part = d;
                for (Part& p : parts) {
                    const Measure m = measure(
                        [&] {
                            for (const DaySpans& day : year) p.f(day);
                        },
                        1);
                    if (m.seconds < p.m.seconds) p.m = m;
                }
            }
            std::printf("  where the days with extras go, %s (each part in one call, after the days; best of 3):\n",
                        quick_rises ? "with the engine's own sunrises, as the package runs"
                                    : "with the library's sunrises, as the specified functions");
            std::printf("    %-24s %9.4f s  %5.2fx the batch year  %7llu positions + %4llu rises\n", "days",
                        days_part.seconds, days_part.seconds / batch_s,
                        static_cast<unsigned long long>(days_part.positions),
                        static_cast<unsigned long long>(days_part.rise_sets));
            for (const Part& p : parts) {
                std::printf("    %-24s %9.4f s  %5.2fx the batch year  %7llu positions + %4llu rises\n", p.name,
                            p.m.seconds, p.m.seconds / batch_s, static_cast<unsigned long long>(p.m.positions),
                            static_cast<unsigned long long>(p.m.rise_sets));
            }
        }
    }
    // One day as day() asks it: the date and the next one (whose sunrise and limbs close the spans),
    // against the date's own limbs (compute_almarind), per date over every third day of 2025.
    {
        const Observer o{Place{kLat, kLng, kAlt}, CivilTime::fixed(kOffset)};
        std::vector<CivilDate> some;
        for (std::size_t i = 0; i < dates.size(); i += 3) some.push_back(dates[i]);
        const auto per_date = [&](const std::function<void(const CivilDate&)>& f) {
            const Measure m = measure(
                [&] {
                    for (const CivilDate& d : some) f(d);
                },
                5);
            const double n = static_cast<double>(some.size());
            return std::array<double, 3>{m.seconds / n * 1e3, static_cast<double>(m.positions) / n,
                                         static_cast<double>(m.rise_sets) / n};
        };
        const auto one = per_date([&](const CivilDate& d) { compute_days(d, d, o); });
        const auto quick = per_date([&](const CivilDate& d) {
            QuickRiseSearch rises;
            compute_days(d, d, o);
        });
        const auto own = per_date([&](const CivilDate& d) { compute_almarind(d, o, weekday_of_date(d)); });
        // rises: swe_rise_trans calls; the engine's own events take one position each instead.
        std::printf(
            "\none day (compute_days of one date, as day() asks it), a date:\n"
            "  with the engine's own sunrises (as day() runs): %.3f ms, %.1f positions + %.1f rises (x%.2f)\n"
            "  with the library's sunrises:                    %.3f ms, %.1f positions + %.1f rises (x%.2f)\n"
            "  compute_almarind of the date alone:            %.3f ms, %.1f positions + %.1f rises\n",
            quick[0], quick[1], quick[2], quick[0] / own[0], one[0], one[1], one[2], one[0] / own[0], own[0], own[1],
            own[2]);
    }
    const double ecl = measure([] { compute_eclipses(2025, Place{kLat, kLng, kAlt}); }, 3).seconds;
    std::printf("  %-22s %9.4f s  = %5.2fx the batch year\n", "eclipses of the year", ecl, ecl / batch_s);
    return 0;
}
