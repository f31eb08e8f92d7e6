#include "calendar/day_periods.hpp"

#include "calendar/names.hpp"

#include <array>
#include <cmath>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/day_spans.hpp"
#include "civil/observer.hpp"
#include "civil/validate.hpp"
#include "civil/weekday.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

// Durmuhurtam: the inauspicious muhurtas of each weekday, numbered 1..15 in the daytime and
// 16..30 in the night (a muhurta is a fifteenth of the daytime or of the night), as almanacs print
// them: Sunday the 14th; Monday the 9th and 12th; Tuesday the 4th and the 7th of the night;
// Wednesday the 8th; Thursday the 6th and 12th; Friday the 4th and 9th; Saturday the 1st and 2nd.
constexpr std::array<std::array<std::uint32_t, 2>, 7> kDurmuhurta = {{
    {14, 0},
    {9, 12},
    {4, 22},
    {8, 0},
    {6, 12},
    {4, 9},
    {1, 2},
}};

// Varjyam (tyajya) and Amrit Kalam: the ghatika (a sixtieth of the nakshatra's span, from its
// start) at which the window begins, four ghatikas long, Ashwini..Revati. The traditional table
// reproduced in South Indian almanacs (tyajya and amrita ghatikas of the nakshatras, as in
// B. V. Raman, Muhurtha); amrita is tyajya + 24 except for Ashwini and Rohini.
constexpr std::array<double, 27> kVarjyaGhati = {50, 24, 30, 40, 14, 11, 30, 20, 32, 30, 20, 18, 21, 20,
                                                 14, 14, 10, 14, 20, 24, 20, 10, 10, 18, 16, 24, 30};
constexpr std::array<double, 27> kAmritaGhati = {42, 48, 54, 52, 38, 35, 54, 44, 56, 54, 44, 42, 45, 44,
                                                 38, 38, 34, 38, 44, 48, 44, 34, 34, 42, 40, 48, 54};
constexpr double kWindowGhatis = 4.0;

// Planetary hours: the first hora of a day belongs to the weekday's lord; each next one to the
// planet after it in the descending order of their periods.
constexpr std::array<std::string_view, 7> kHoraOrder = {"Sun", "Venus", "Mercury", "Moon", "Saturn", "Jupiter", "Mars"};
constexpr std::array<std::uint32_t, 7> kWeekdayLordPosition = {0, 3, 6, 2, 5, 1, 4};

bool has(double jd, double midnight) { return jd > 0.0 && jd > midnight - 1.5 && jd < midnight + 2.5; }

TimeWindow window(DayPeriod kind, double start, double end) {
    const WindowName& w = DAY_PERIODS[kind];
    return {std::string(w.name), start, end, w.auspicious};
}

// The span of the nakshatra in progress at jd: [start, end].
std::pair<double, double> nakshatra_span(double jd, std::uint32_t k) {
    const auto start = find_crossing_backward(Angle::SiderealMoon, jd, k * kNakshatraDegrees, 2.0);
    const auto end = find_crossing_forward(Angle::SiderealMoon, jd, ((k + 1) % 27) * kNakshatraDegrees, 2.0);
    if (!start || !end) throw Panic("a nakshatra's span was not found within two days");
    return {*start, *end};
}

// The varjyam and amrit kalam of a nakshatra's span that overlap [from, to).
void add_windows(double start, double end, std::uint32_t k, double from, double to, DayPeriods& r) {
    const double ghati = (end - start) / 60.0;
    const auto add = [&](std::vector<NakshatraWindow>& out, double g) {
        const double s = start + g * ghati;
        const double e = s + kWindowGhatis * ghati;
        if (e > from && s < to) out.push_back({s, e, k + 1});
    };
    add(r.varjyam, kVarjyaGhati[k]);
    add(r.amrit_kalam, kAmritaGhati[k]);
}

// Without two sunrises to bound the day: the spans in progress from `from` to `to`, each searched
// around an instant within it.
void nakshatra_windows(double from, double to, DayPeriods& r) {
    double jd = from;
    std::uint32_t k =
        static_cast<std::uint32_t>(std::floor(angle_at(Angle::SiderealMoon, from) / kNakshatraDegrees)) % 27;
    for (int guard = 0; guard < 4 && jd < to; ++guard) {
        const auto [start, end] = nakshatra_span(jd, k);
        add_windows(start, end, k, from, to, r);
        // The next nakshatra, evaluated just after this one's end.
        jd = end + 1.0 / 86400.0;
        k = (k + 1) % 27;
    }
}

DayPeriods periods(const CivilDate& date, const Observer& observer, const DaySpans* day) {
    check_date_place(date, observer);
    ensure_initialised();
    CallScope scope;
    const double m = observer.time.local_midnight(date);
    DayPeriods r;
    r.weekday = weekday_of_date(date);
    // The sunrise and sunset of the date, the one before and the one after, by the almanac's rule.
    const CivilDate before = observer.time.local_date(m - 0.5);
    const CivilDate after = observer.time.local_date(m + 1.5);
    const SunData today = compute_sun_data(date, observer);
    r.sunrise_jd = today.sunrise_jd;
    r.sunset_jd = today.sunset_jd;
    r.next_sunrise_jd = compute_sun_data(after, observer).sunrise_jd;
    r.previous_sunset_jd = compute_sun_data(before, observer).sunset_jd;
    // Near the polar circles the neighbouring events may be days away: no periods from them.
    const bool day_ok =
        has(r.sunrise_jd, m) && has(r.sunset_jd, m) && r.sunrise_jd < r.sunset_jd && r.sunset_jd < r.sunrise_jd + 1.0;
    const bool night_ok =
        day_ok && has(r.next_sunrise_jd, m) && r.sunset_jd < r.next_sunrise_jd && r.next_sunrise_jd < r.sunset_jd + 1.0;
    const bool before_ok = day_ok && has(r.previous_sunset_jd, m) && r.previous_sunset_jd < r.sunrise_jd &&
                           r.previous_sunset_jd > r.sunrise_jd - 1.0;
    if (!day_ok) r.sunset_jd = r.next_sunrise_jd = 0.0;
    if (!night_ok) r.next_sunrise_jd = 0.0;
    if (!before_ok) r.previous_sunset_jd = 0.0;

    if (before_ok) {
        // Brahma muhurta: the fourteenth muhurta of the night before, the two before sunrise's
        // last one: from two fifteenths of the night before sunrise to one fifteenth before it.
        const double m15 = (r.sunrise_jd - r.previous_sunset_jd) / 15.0;
        r.brahma_muhurta = window(kBrahmaMuhurta, r.sunrise_jd - 2.0 * m15, r.sunrise_jd - m15);
    }
    if (day_ok) {
        const double d15 = (r.sunset_jd - r.sunrise_jd) / 15.0;
        const double n15 = night_ok ? (r.next_sunrise_jd - r.sunset_jd) / 15.0 : 0.0;
        for (std::uint32_t n : kDurmuhurta[r.weekday]) {
            if (n == 0) continue;
            if (n <= 15) {
                r.durmuhurtam.push_back(window(kDurmuhurtam, r.sunrise_jd + (n - 1) * d15, r.sunrise_jd + n * d15));
            } else if (night_ok) {
                const double s = r.sunset_jd + (n - 16) * n15;
                r.durmuhurtam.push_back(window(kDurmuhurtam, s, s + n15));
            }
        }
        r.pradosha = window(kPradosha, r.sunset_jd, r.sunset_jd + kPradoshaDays);
    }
    if (night_ok) {
        const double d12 = (r.sunset_jd - r.sunrise_jd) / 12.0;
        const double n12 = (r.next_sunrise_jd - r.sunset_jd) / 12.0;
        const std::uint32_t first = kWeekdayLordPosition[r.weekday];
        for (std::uint32_t i = 0; i < 24; ++i) {
            const bool is_day = i < 12;
            const double s = is_day ? r.sunrise_jd + i * d12 : r.sunset_jd + (i - 12) * n12;
            const double e = is_day ? (i == 11 ? r.sunset_jd : s + d12) : (i == 23 ? r.next_sunrise_jd : s + n12);
            r.horas.push_back({s, e, kHoraOrder[(first + i) % 7], i + 1, is_day});
        }
    }
    if (night_ok) {
        // From sunrise to the next: the day's nakshatra spans as whole days list them (the call's
        // own where it computed them for these sunrises).
        const bool known = day != nullptr && day->limbs.sun.sunrise_jd == r.sunrise_jd &&
                           day->next_sunrise_jd == r.next_sunrise_jd && !day->nakshatras.empty();
        std::vector<LimbSpan> own;
        const std::vector<LimbSpan>& spans =
            known ? day->nakshatras : (own = nakshatra_spans(r.sunrise_jd, r.next_sunrise_jd));
        for (const LimbSpan& s : spans) {
            add_windows(s.start_jd, s.end_jd, s.number - 1, r.sunrise_jd, r.next_sunrise_jd, r);
        }
    } else {
        const double from = r.sunrise_jd != 0.0 ? r.sunrise_jd : m;
        nakshatra_windows(from, from + 1.0, r);
    }
    return r;
}

}  // namespace

DayPeriods compute_day_periods(const CivilDate& date, const Observer& observer) {
    return periods(date, observer, nullptr);
}

DayPeriods day_periods_in_day(const CivilDate& date, const Observer& observer, const DaySpans& day) {
    return periods(date, observer, &day);
}

}  // namespace almarind
