#include "civil/julian.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <swephexp.h>

namespace almarind {

double julday(std::int32_t year, std::uint32_t month, std::uint32_t day, double hour) {
    // The library takes int fields; out-of-range unsigned values wrap as the C conversion does.
    return swe_julday(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), hour, SE_GREG_CAL);
}

double datetime_to_jd(std::int32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                      std::uint32_t minute, double second) {
    const double h = (static_cast<double>(minute) / 60.0 + static_cast<double>(hour)) + second / 3600.0;
    return julday(year, month, day, h);
}

namespace {

constexpr std::uint64_t kMicrosPerHour = 3'600'000'000ULL;
constexpr std::uint64_t kMicrosPerDay = 24 * kMicrosPerHour;

std::uint64_t hour_to_micros(double h) {
    const double t = std::round(h * 3600000000.0);  // halves away from zero
    if (!(t > 0.0)) return 0;                       // negative or NaN
    if (t >= 18446744073709551615.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(t);
}

}  // namespace

CivilDateTime jd_to_datetime(double jd) {
    int y = 0, m = 0, d = 0;
    double h = 0.0;
    swe_revjul(jd, SE_GREG_CAL, &y, &m, &d, &h);
    std::uint64_t t = hour_to_micros(h);
    if (t >= kMicrosPerDay) {
        // Within half a microsecond before midnight: the date that midnight begins, at 00:00:00.000000.
        // The date is read at that day's noon, clear of the library's own rounding near midnight
        // (which can already have moved the date on).
        t -= kMicrosPerDay;
        double h2 = 0.0;
        swe_revjul(jd + 0.5, SE_GREG_CAL, &y, &m, &d, &h2);
    }
    CivilDateTime r;
    r.year = y;
    r.month = static_cast<std::uint32_t>(m);
    r.day = static_cast<std::uint32_t>(d);
    r.hour = static_cast<std::uint32_t>(t / kMicrosPerHour);
    const std::uint64_t rest = t - static_cast<std::uint64_t>(r.hour) * kMicrosPerHour;
    r.minute = static_cast<std::uint32_t>(rest / 60'000'000ULL);
    const std::uint64_t rest2 = rest % 60'000'000ULL;
    r.second = static_cast<std::uint32_t>(rest2 / 1'000'000ULL);
    r.microsecond = static_cast<std::uint32_t>(rest2 % 1'000'000ULL);
    return r;
}

CivilDate revjul_date(double jd) {
    int y = 0, m = 0, d = 0;
    double h = 0.0;
    swe_revjul(jd, SE_GREG_CAL, &y, &m, &d, &h);
    return {y, static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(d)};
}

CivilDate date_after(const CivilDate& date, std::int32_t days) {
    return revjul_date(julday(date.year, date.month, date.day, 12.0) + days);
}

CivilDate date_of(const CivilDateTime& t) { return {t.year, t.month, t.day}; }

std::string shortest_text(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[48];
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
    const long exponent = std::strtol(std::strchr(buf, 'e') + 1, nullptr, 10);
    // Positional below 1e16, as repr writes it (1000, 625000.5); scientific beyond (1e+102).
    const int precision =
        exponent >= -4 && exponent < 16 ? std::max<int>(digits, static_cast<int>(exponent) + 1) : digits;
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    return buf;
}

std::string format_date(std::int32_t year, std::uint32_t month, std::uint32_t day) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d-%02u-%02u", static_cast<int>(year), month, day);
    return buf;
}

std::string format_date(const CivilDate& d) { return format_date(d.year, d.month, d.day); }

std::string format_date(const CivilDateTime& t) { return format_date(t.year, t.month, t.day); }

std::string format_time(const CivilDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u:%02u", t.hour, t.minute);
    return buf;
}

}  // namespace almarind
