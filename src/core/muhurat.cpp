#include "muhurat.hpp"

#include <array>
#include <string>
#include <string_view>

#include "names.hpp"

namespace almarind {

namespace {

// The zero-based eighth of the daytime that each window occupies, by weekday (0 = Sunday).
constexpr std::array<std::uint32_t, 7> kRahuKalam = {7, 1, 6, 4, 5, 3, 2};
constexpr std::array<std::uint32_t, 7> kYamaGandam = {4, 3, 5, 6, 7, 1, 0};
constexpr std::array<std::uint32_t, 7> kGulikaKalam = {6, 5, 4, 3, 2, 1, 0};

// Position in CHOGHADIYA_NAMES of the first period of the day and of the night, by weekday.
constexpr std::array<std::uint32_t, 7> kFirstDayPeriod = {0, 3, 6, 2, 5, 1, 4};
constexpr std::array<std::uint32_t, 7> kFirstNightPeriod = {5, 1, 4, 6, 0, 3, 2};

TimeWindow eighth(std::string_view name, double sunrise_jd, double s, std::uint32_t k) {
    return TimeWindow{std::string(name), sunrise_jd + s * k, sunrise_jd + s * (k + 1), false};
}

bool auspicious_period(std::string_view name) {
    return name == "Amrit" || name == "Shubh" || name == "Labh" || name == "Char";
}

// Eight periods of `s` days from `from`, names walking the cycle from position `first`.
void append_periods(std::vector<TimeWindow>& out, double from, double s, std::uint32_t first) {
    for (std::uint32_t i = 0; i < 8; ++i) {
        const std::string_view name = CHOGHADIYA_NAMES[(first + i) % 7];
        out.push_back(
            TimeWindow{std::string(name), from + s * i, from + s * (i + 1), auspicious_period(name)});
    }
}

}  // namespace

MuhuratWindows muhurat(std::uint32_t weekday, double sunrise_jd, double day_duration_hours) {
    const std::uint32_t w = weekday % 7;
    const double s = (day_duration_hours * 0.125) / 24;
    MuhuratWindows r;
    r.rahu_kalam = eighth("Rahu Kalam", sunrise_jd, s, kRahuKalam[w]);
    r.yama_gandam = eighth("Yama Gandam", sunrise_jd, s, kYamaGandam[w]);
    r.gulika_kalam = eighth("Gulika Kalam", sunrise_jd, s, kGulikaKalam[w]);
    // Abhijit: the eighth of fifteen equal parts of the daytime, around local noon.
    const double m = (day_duration_hours / 15) / 24;
    const double start = sunrise_jd + 7 * m;
    r.abhijit_muhurat = TimeWindow{"Abhijit Muhurat", start, start + m, true};
    return r;
}

std::vector<TimeWindow> choghadiya(std::uint32_t weekday, double sunrise_jd, double sunset_jd,
                                   double day_duration_hours) {
    const std::uint32_t w = weekday % 7;
    std::vector<TimeWindow> out;
    out.reserve(16);
    append_periods(out, sunrise_jd, (day_duration_hours * 0.125) / 24, kFirstDayPeriod[w]);
    // The night is taken as 24 hours less the daytime, from sunset; the next sunrise is not used.
    append_periods(out, sunset_jd, ((24 - day_duration_hours) * 0.125) / 24, kFirstNightPeriod[w]);
    return out;
}

}  // namespace almarind
