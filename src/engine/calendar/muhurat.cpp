#include "calendar/muhurat.hpp"

#include <array>
#include <string>
#include <string_view>

#include "calendar/names.hpp"

namespace almarind {

namespace {

// The zero-based eighth of the daytime that each window occupies, by weekday (0 = Sunday).
constexpr std::array<std::uint32_t, 7> kRahuKalamEighth = {7, 1, 6, 4, 5, 3, 2};
constexpr std::array<std::uint32_t, 7> kYamaGandamEighth = {4, 3, 5, 6, 7, 1, 0};
constexpr std::array<std::uint32_t, 7> kGulikaKalamEighth = {6, 5, 4, 3, 2, 1, 0};

// Position in CHOGHADIYA_NAMES of the first period of the day and of the night, by weekday.
constexpr std::array<std::uint32_t, 7> kFirstDayPeriod = {0, 3, 6, 2, 5, 1, 4};
constexpr std::array<std::uint32_t, 7> kFirstNightPeriod = {5, 1, 4, 6, 0, 3, 2};
constexpr std::uint32_t kClassicNightStep = 1;  // the night walks the day's cycle

// The published tables follow the planetary lords. The eighths of the daytime are given to the
// seven planets in weekday order (Sun, Moon, Mars, Mercury, Jupiter, Venus, Saturn) from the
// lord of the weekday, the last eighth to none; Yama Gandam is the eighth of Jupiter (the
// upagraha Yamaghantaka is the son of Jupiter, as Gulika is of Saturn), Gulika Kalam that of
// Saturn. So Sunday's Yama Gandam is the fifth eighth (Sun, Moon, Mars, Mercury, Jupiter) and
// Thursday's the first: one-based 5, 4, 3, 2, 1, 7, 6 from Sunday, zero-based below.
constexpr std::array<std::uint32_t, 7> kPublishedYamaGandamEighth = {4, 3, 2, 1, 0, 6, 5};
// The choghadiya names carry the lords Udveg Sun, Char Venus, Labh Mercury, Amrit Moon, Kaal
// Saturn, Shubh Jupiter, Rog Mars: CHOGHADIYA_NAMES is the hora (Chaldean) order from the Sun.
// The day starts with the period of the weekday's lord and walks that order (the table above).
// The night starts with the lord of the fifth weekday counted from the day's (Sunday: Thursday,
// Jupiter, Shubh) and each next night period is again the lord of the fifth weekday from the
// current one's (Shubh, Jupiter, Thursday -> Monday, Moon, Amrit), which is five steps on in the
// day's order: Sunday's night runs Shubh, Amrit, Char, Rog, Kaal, Labh, Udveg, Shubh.
constexpr std::array<std::uint32_t, 7> kPublishedFirstNightPeriod = {5, 1, 4, 0, 3, 6, 2};
constexpr std::uint32_t kPublishedNightStep = 5;

TimeWindow eighth(std::string_view name, double sunrise_jd, double s, std::uint32_t k) {
    return TimeWindow{std::string(name), sunrise_jd + s * k, sunrise_jd + s * (k + 1), false};
}

TimeWindow eighth(DayWindow which, double sunrise_jd, double s, std::uint32_t k) {
    return eighth(DAY_WINDOWS[which].name, sunrise_jd, s, k);
}

// Eight periods of `s` days from `from`, names walking the cycle from position `first`, `step`
// positions at a time.
void append_periods(std::vector<TimeWindow>& out, double from, double s, std::uint32_t first, std::uint32_t step) {
    for (std::uint32_t i = 0; i < 8; ++i) {
        const std::size_t k = (first + i * step) % 7;
        out.push_back(TimeWindow{std::string(CHOGHADIYA_NAMES[k]), from + s * i, from + s * (i + 1),
                                 CHOGHADIYA_QUALITIES[k] != "bad"});
    }
}

}  // namespace

MuhuratWindows muhurat(std::uint32_t weekday, double sunrise_jd, double day_duration_hours, DayTables tables) {
    const std::uint32_t w = weekday % 7;
    const double s = (day_duration_hours * 0.125) / 24;
    MuhuratWindows r;
    r.rahu_kalam = eighth(kRahuKalam, sunrise_jd, s, kRahuKalamEighth[w]);
    r.yama_gandam = eighth(kYamaGandam, sunrise_jd, s,
                           (tables == DayTables::Published ? kPublishedYamaGandamEighth : kYamaGandamEighth)[w]);
    r.gulika_kalam = eighth(kGulikaKalam, sunrise_jd, s, kGulikaKalamEighth[w]);
    // Abhijit: the eighth of fifteen equal parts of the daytime, around local noon.
    const double m = (day_duration_hours / 15) / 24;
    const double start = sunrise_jd + 7 * m;
    const WindowName& abhijit = DAY_WINDOWS[kAbhijitMuhurat];
    r.abhijit_muhurat = TimeWindow{std::string(abhijit.name), start, start + m, abhijit.auspicious};
    return r;
}

std::vector<TimeWindow> choghadiya(std::uint32_t weekday, double sunrise_jd, double sunset_jd,
                                   double day_duration_hours, DayTables tables) {
    const std::uint32_t w = weekday % 7;
    std::vector<TimeWindow> out;
    out.reserve(16);
    const bool published = tables == DayTables::Published;
    append_periods(out, sunrise_jd, (day_duration_hours * 0.125) / 24, kFirstDayPeriod[w], 1);
    // The night is taken as 24 hours less the daytime, from sunset; the next sunrise is not used.
    append_periods(out, sunset_jd, ((24 - day_duration_hours) * 0.125) / 24,
                   (published ? kPublishedFirstNightPeriod : kFirstNightPeriod)[w],
                   published ? kPublishedNightStep : kClassicNightStep);
    return out;
}

}  // namespace almarind
