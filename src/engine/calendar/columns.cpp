#include "calendar/columns.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/limbs.hpp"
#include "calendar/lunar_month.hpp"
#include "civil/julian.hpp"
#include "civil/observer.hpp"
#include "civil/weekday.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

constexpr double kUnixEpochJd = 2440587.5;  // 1970-01-01 00:00 UT
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Seconds since 1970-01-01 00:00 of a date's 00:00 on a clock reading UT.
std::int64_t date_seconds(const CivilDate& d) {
    return static_cast<std::int64_t>(julday(d.year, d.month, d.day, 0.0) - kUnixEpochJd) * 86400;
}

double missing_as_nan(double jd) { return jd == 0.0 ? kNaN : jd; }

// The amanta months of the years around the UT year of `first_jd`, in time order, each once (the
// first found kept), extended by a year at a time until they hold first_jd .. last_jd.
std::vector<LunarMonth> months_over(double first_jd, double last_jd) {
    const double ordinal = std::trunc(first_jd - 1721424.5);
    const std::int32_t year = revjul_date(ordinal + 1721425.0).year;
    std::vector<LunarMonth> out;
    for (std::int32_t y = year - 1; y <= year + 1; ++y) {
        for (const LunarMonth& m : compute_lunar_months(y, false)) {
            const auto same_start = [&](const LunarMonth& k) { return k.start_jd == m.start_jd; };
            const bool known = std::any_of(out.begin(), out.end(), same_start);
            if (!known) out.push_back(m);
        }
        std::sort(out.begin(), out.end(),
                  [](const LunarMonth& a, const LunarMonth& b) { return a.start_jd < b.start_jd; });
        if (!out.empty() && out.front().start_jd <= first_jd && out.back().end_jd > last_jd) break;
    }
    return out;
}

}  // namespace

std::int32_t midnight_offset(const CivilTime& time, const CivilDate& date) {
    const auto& table = time.transitions();
    if (table.empty()) return time.offset_at(0.0);
    // Entry i holds the local clock readings before its successor's change, or before the end of
    // the gap or of the repeated hour that change opens: the first entry holding 00:00 gives it.
    const std::int64_t midnight = date_seconds(date);
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        const std::int64_t change = std::llround((table[i + 1].from_jd_ut - kUnixEpochJd) * 86400.0);
        const std::int32_t later = std::max(table[i].offset_seconds, table[i + 1].offset_seconds);
        if (midnight < change + later) {
            return table[i].offset_seconds;
        }
    }
    return table.back().offset_seconds;
}

bool unix_micros(double jd, std::int64_t& out) {
    if (jd == 0.0 || !std::isfinite(jd)) return false;
    // As jd_to_datetime rounds: once, on the time of day, halves up.
    const double day = std::floor(jd + 0.5);
    const double frac = (jd - day + 0.5) * 24.0 * 3600000000.0;
    double whole = std::floor(frac);
    if (frac - whole >= 0.5) whole += 1.0;
    out = (static_cast<std::int64_t>(day) - 2440588) * 86400000000LL + static_cast<std::int64_t>(whole);
    return true;
}

DayColumns compute_day_columns(const CivilDate& first, std::uint32_t count, const Place& place, const CivilTime& time,
                               unsigned groups) {
    if ((groups & ~static_cast<unsigned>(kColumnAll)) != 0) {
        throw InvalidValue("groups must be a bit set within 1 | 2 | 4 | 8, got " +
                           shortest_text(static_cast<double>(groups)));
    }
    if (count < 1 || count > 366) {
        throw InvalidValue("count must be between 1 and 366, got " + shortest_text(static_cast<double>(count)));
    }
    ensure_initialised();
    CallScope scope;

    DayColumns c;
    const double first_noon = julday(first.year, first.month, first.day, 12.0);
    std::vector<CivilDate> dates(count);
    std::vector<Observer> observers;
    observers.reserve(count);
    c.offset.resize(count);
    c.epoch_day.resize(count);
    c.weekday.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        dates[i] = revjul_date(first_noon + i);
        c.epoch_day[i] = static_cast<std::int32_t>(date_seconds(dates[i]) / 86400);
        c.weekday[i] = static_cast<std::int8_t>(weekday_of_date(dates[i]));
        c.offset[i] = midnight_offset(time, dates[i]);
        observers.push_back(Observer{place, CivilTime::fixed(c.offset[i])});
    }
    if (groups == 0) return c;
    const bool limbs = (groups & (kColumnLimbs | kColumnLimbEnds)) != 0;

    // Every day's sunrise and the positions there first, so that each day's searches find
    // interpolation nodes on both sides of their crossings (as a batch of days does).
    std::vector<double> moment(count);
    std::vector<SunData> sun(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        sun[i] = compute_sun_data(dates[i], observers[i]);
        moment[i] = limb_moment(sun[i], observers[i].time.local_midnight(dates[i]));
        if (limbs) note_anchor(moment[i]);
    }
    if (groups & kColumnSun) {
        c.sunrise_jd.resize(count);
        c.sunset_jd.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            c.sunrise_jd[i] = missing_as_nan(sun[i].sunrise_jd);
            c.sunset_jd[i] = missing_as_nan(sun[i].sunset_jd);
        }
    }
    if (groups & (kColumnLimbs | kColumnLimbEnds)) {
        for (auto& v : c.limb) v.resize(count);
        if (groups & kColumnLimbEnds) {
            for (auto& v : c.limb_end_jd) v.resize(count);
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const FiveLimbs f = compute(weekday_of_date(dates[i]), moment[i]);
            const std::uint32_t numbers[4] = {f.tithi.number, f.nakshatra.number, f.yoga.number, f.karana.number};
            const double ends[4] = {f.tithi.end_jd, f.nakshatra.end_jd, f.yoga.end_jd, f.karana.end_jd};
            for (std::size_t k = 0; k < 4; ++k) {
                c.limb[k][i] = static_cast<std::int8_t>(numbers[k]);
                if (groups & kColumnLimbEnds) c.limb_end_jd[k][i] = ends[k];
            }
        }
        if (!(groups & kColumnLimbs)) {
            for (auto& v : c.limb) v.clear();
        }
    }
    if (groups & kColumnLunarMonth) {
        // The month of a date is the one holding its limb moment.
        const auto [lo, hi] = std::minmax_element(moment.begin(), moment.end());
        const std::vector<LunarMonth> months = months_over(*lo, *hi);
        c.lunar_month.resize(count);
        c.adhika.resize(count);
        std::size_t k = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            while (k < months.size() && months[k].end_jd <= moment[i]) ++k;
            const bool found = k < months.size() && months[k].start_jd <= moment[i];
            c.lunar_month[i] = found ? static_cast<std::int8_t>(months[k].number) : std::int8_t{-1};
            c.adhika[i] = found && months[k].is_adhik ? 1 : 0;
        }
    }
    return c;
}

}  // namespace almarind
