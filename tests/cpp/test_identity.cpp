// Whole results computed with the fast search and per-call memoisation equal, bit for bit, the
// results of the literal search without any cache.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "calendar/batch.hpp"
#include "calendar/day_spans.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/sankranti.hpp"
#include "catalogue.hpp"
#include "civil/observer.hpp"
#include "helpers.hpp"
#include "observance/ekadashi.hpp"
#include "observance/festival.hpp"
#include "observance/shraddha.hpp"
#include "observance/vrat.hpp"
#include "support/memo.hpp"

namespace almarind {
namespace {

using test::Site;

const Site kPlaces[] = {
    {"New Delhi", 28.6139, 77.2090, 216.0, 19800},
    {"Reykjavik", 64.1466, -21.9426, 0.0, 0},
    {"Sydney", -33.8688, 151.2093, 0.0, 36000},
    {"New York", 40.7128, -74.0060, 0.0, -18000},
};

// Flattens a record into text with every double written by its bits, so that equal texts mean
// equal results to the last bit.
class Flat {
public:
    Flat& operator<<(double v) {
        out_ += std::to_string(double_bits(v)) + ' ';
        return *this;
    }
    Flat& operator<<(std::int64_t v) {
        out_ += std::to_string(v) + ' ';
        return *this;
    }
    Flat& operator<<(std::int32_t v) { return *this << static_cast<std::int64_t>(v); }
    Flat& operator<<(std::uint32_t v) { return *this << static_cast<std::int64_t>(v); }
    Flat& operator<<(bool v) { return *this << static_cast<std::int64_t>(v); }
    Flat& operator<<(std::string_view v) {
        out_.append(v);
        out_ += '|';
        return *this;
    }
    Flat& operator<<(const std::string& v) { return *this << std::string_view(v); }
    const std::string& str() const { return out_; }

private:
    std::string out_;
};

Flat& operator<<(Flat& f, const FiveLimbs& l) {
    return f << l.tithi.label << l.tithi.paksha << l.tithi.start_jd << l.tithi.end_jd << l.tithi.number << l.vara.name
             << l.vara.english << l.vara.number << l.nakshatra.name << l.nakshatra.lord << l.nakshatra.start_jd
             << l.nakshatra.end_jd << l.nakshatra.number << l.nakshatra.pada << l.yoga.name << l.yoga.start_jd
             << l.yoga.end_jd << l.yoga.number << l.karana.name << l.karana.start_jd << l.karana.end_jd
             << l.karana.number << l.sun.sunrise_jd << l.sun.sunset_jd << l.sun.day_duration_hours;
}
Flat& operator<<(Flat& f, const BatchDayResult& r) { return f << r.limbs << r.year << r.month << r.day; }
Flat& operator<<(Flat& f, const LunarMonth& m) {
    return f << m.name << m.start_jd << m.end_jd << m.number << m.is_adhik << m.is_kshaya;
}
Flat& operator<<(Flat& f, const SankrantiEvent& s) {
    return f << s.name << s.rashi << s.target_longitude << s.jd << s.index;
}
Flat& operator<<(Flat& f, const FestivalOccurrence& o) {
    f << o.festival_id << o.festival_name << o.reasoning << o.lunar_month_name << o.priority_applied << o.kaala_applied
      << o.sunrise_jd << o.year << o.month << o.day << o.tithi_at_sunrise << o.is_adhik_month;
    if (o.alternate) {
        const FestivalAlternate& a = *o.alternate;
        f << a.reasoning << a.priority << a.sunrise_jd << a.year << a.month << a.day;
    }
    return f;
}
Flat& operator<<(Flat& f, const EkadashiOccurrence& e) {
    return f << e.name << e.lunar_month << e.lunar_month_name << e.paksha << e.smartha_year << e.smartha_month
             << e.smartha_day << e.smartha_sunrise_jd << e.vaishnava_year << e.vaishnava_month << e.vaishnava_day
             << e.vaishnava_sunrise_jd << e.reasoning;
}
Flat& operator<<(Flat& f, const VratOccurrence& v) {
    return f << v.vrat_type << v.name << v.year << v.month << v.day << v.sunrise_jd << v.lunar_month_name << v.paksha;
}
Flat& operator<<(Flat& f, const TithiOccurrence& o) {
    return f << o.tithi_name << o.paksha << o.nakshatra_name << o.masa << o.vara << o.jd << o.year << o.month << o.day
             << o.tithi_number;
}
Flat& operator<<(Flat& f, const ShraddhaTimeline& t) {
    f << t.death_date << t.death_tithi << t.death_tithi_number << t.death_paksha << t.death_nakshatra << t.death_masa
      << t.teesra << t.dashama << t.terahvin;
    for (const auto* list : {&t.monthly_shraddhas, &t.annual_shraddhas, &t.pitru_paksha_dates}) {
        f << static_cast<std::int64_t>(list->size());
        for (const TithiOccurrence& o : *list) f << o;
    }
    return f;
}
template <class T>
Flat& operator<<(Flat& f, const std::vector<T>& items) {
    f << static_cast<std::int64_t>(items.size());
    for (const T& item : items) f << item;
    return f;
}
template <class T>
Flat& operator<<(Flat& f, const std::optional<T>& item) {
    if (!item) return f << std::string_view("absent");
    return f << *item;
}
Flat& operator<<(Flat& f, const LimbSpan& s) { return f << s.number << s.name << s.start_jd << s.end_jd; }
Flat& operator<<(Flat& f, const TimeWindow& w) { return f << w.name << w.start_jd << w.end_jd << w.is_auspicious; }
Flat& operator<<(Flat& f, const MuhuratWindows& w) {
    return f << w.rahu_kalam << w.yama_gandam << w.gulika_kalam << w.abhijit_muhurat;
}
Flat& operator<<(Flat& f, const DaySpans& d) {
    return f << d.limbs << d.weekday << d.next_sunrise_jd << d.tithis << d.nakshatras << d.yogas << d.karanas
             << d.windows << d.choghadiya;
}
Flat& operator<<(Flat& f, const ShraddhaResult& r) {
    return f << r.tithi << r.lunar_month << r.lunar_month_name << r.year << r.month << r.day << r.sunrise_jd
             << r.reasoning;
}

// The flattened result under each mode, and how many ephemeris evaluations each took.
template <class F>
void expect_identical(const char* what, F&& compute) {
    std::string reference, fast;
    const auto r0 = ephemeris_evaluations();
    {
        SearchModeScope literal(SearchMode::Reference);
        Flat f;
        f << compute();
        reference = f.str();
    }
    const auto r1 = ephemeris_evaluations();
    {
        Flat f;
        f << compute();
        fast = f.str();
    }
    const auto r2 = ephemeris_evaluations();
    EXPECT_EQ(fast, reference) << what;
    std::printf("%-44s reference %9llu evaluations, fast %8llu\n", what, static_cast<unsigned long long>(r1 - r0),
                static_cast<unsigned long long>(r2 - r1));
}

TEST(Identity, BatchYears) {
    ensure_initialised();
    for (const Site& p : kPlaces) {
        for (std::int32_t year : {2024, 2025}) {
            const std::string what = std::string("batch ") + std::to_string(year) + " " + p.name;
            expect_identical(what.c_str(), [&] {
                return compute_range(CivilDate{year, 1, 1}, CivilDate{year, 12, 31}, p.observer());
            });
        }
    }
}

// Whole days asked one date at a time (as day() asks them) and a few at a time: the searches
// beyond the first and the last sunrise of such a call start from the cubic of its outer anchors.
TEST(Identity, WholeDaysOfSingleDatesAndShortRanges) {
    ensure_initialised();
    for (const Site& p : kPlaces) {
        for (std::uint32_t month = 1; month <= 12; ++month) {
            const CivilDate d{2025, month, 1 + (month * 5) % 28};
            const std::string what = std::string("one day 2025-") + std::to_string(month) + " " + p.name;
            expect_identical(what.c_str(), [&] { return compute_days(d, d, p.observer()); });
        }
        const std::string what = std::string("four days over the year's end ") + p.name;
        expect_identical(what.c_str(), [&] { return compute_days({2024, 12, 30}, {2025, 1, 2}, p.observer()); });
    }
}

TEST(Identity, LunarMonthsEverySeventhYear) {
    ensure_initialised();
    for (std::int32_t year = 1900; year <= 2100; year += 7) {
        for (bool purnimant : {false, true}) {
            const std::string what = "lunar months " + std::to_string(year) + (purnimant ? " purnimant" : " amant");
            expect_identical(what.c_str(), [&] { return compute_lunar_months(year, purnimant); });
        }
        expect_identical(("sankrantis " + std::to_string(year)).c_str(), [&] { return compute_sankrantis(year); });
    }
}

TEST(Identity, FestivalCatalogue) {
    ensure_initialised();
    const auto defs = sample::catalogue();
    for (const Site& p : {kPlaces[0], kPlaces[3]}) {
        for (std::int32_t year : {2023, 2025}) {
            const std::string what = std::string("festivals ") + std::to_string(year) + " " + p.name;
            expect_identical(what.c_str(), [&] { return compute_festivals(defs, year, p.observer(), false); });
        }
    }
}

TEST(Identity, EkadashisAndVrats) {
    ensure_initialised();
    const auto defs = sample::ekadashi_catalogue();
    for (const Site& p : {kPlaces[0], kPlaces[2]}) {
        const std::string e = std::string("ekadashis 2025 ") + p.name;
        expect_identical(e.c_str(), [&] { return compute_ekadashis(defs, 2025, p.observer()); });
        const std::string v = std::string("vrats 2025 ") + p.name;
        expect_identical(v.c_str(), [&] { return compute_vrat_dates(2025, p.observer()); });
    }
}

TEST(Identity, ShraddhaDateAndTimeline) {
    ensure_initialised();
    const Site& p = kPlaces[0];
    expect_identical("shraddha timeline 2024-09-20",
                     [&] { return compute_shraddha_timeline(CivilDate{2024, 9, 20}, p.observer(), 12, 10, 10); });
    expect_identical("shraddha 2020-03-05 for 2025",
                     [&] { return compute_shraddha(CivilDate{2020, 3, 5}, 2025, p.observer()); });
}

}  // namespace
}  // namespace almarind
