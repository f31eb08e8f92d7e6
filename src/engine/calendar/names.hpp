// The almanac's vocabulary: fixed, ordered name tables (static UTF-8 texts), one copy for all.
// Index = number shown to the caller - 1, except sankranti (0..11 from Makar) and weekday
// (0 = Sunday).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace almarind {

// The 27 nakshatras divide the ecliptic into equal mansions of 13 deg 20 min, each of four padas.
inline constexpr double kNakshatraDegrees = 360.0 / 27.0;
inline constexpr double kPadaDegrees = 360.0 / 108.0;
static_assert(kNakshatraDegrees == 13.333333333333334 && kPadaDegrees == 3.3333333333333335);

extern const std::array<std::string_view, 30> TITHI_NAMES;
extern const std::array<std::string_view, 27> NAKSHATRA_NAMES;
extern const std::array<std::string_view, 27> NAKSHATRA_LORDS;
extern const std::array<std::string_view, 27> YOGA_NAMES;
extern const std::array<std::string_view, 11> KARANA_NAMES;
extern const std::array<std::string_view, 7> VARA_NAMES;
extern const std::array<std::string_view, 7> VARA_ENGLISH_NAMES;
extern const std::array<std::string_view, 12> LUNAR_MONTH_NAMES;
extern const std::array<std::string_view, 12> RASHI_NAMES;
extern const std::array<std::string_view, 12> SANKRANTI_NAMES;
extern const std::array<std::string_view, 7> CHOGHADIYA_NAMES;
// What almanacs print of each choghadiya, in CHOGHADIYA_NAMES order: "good" (Amrit, Shubh, Labh),
// "neutral" (Char, chala: the moving one, which counts as auspicious) or "bad" (Udveg, Kaal, Rog).
extern const std::array<std::string_view, 7> CHOGHADIYA_QUALITIES;

// A named window of the day: the key it is listed under, the name it is printed with, and whether
// almanacs count it auspicious.
struct WindowName {
    std::string_view key;
    std::string_view name;
    bool auspicious = false;
};

// The four windows of the day tables (muhurat), in their order.
enum DayWindow : std::size_t { kRahuKalam, kYamaGandam, kGulikaKalam, kAbhijitMuhurat };
extern const std::array<WindowName, 4> DAY_WINDOWS;

// The further periods of a day page (day_periods), and the sutak before a visible eclipse.
enum DayPeriod : std::size_t { kBrahmaMuhurta, kDurmuhurtam, kVarjyam, kAmritKalam, kPradosha, kSutak };
extern const std::array<WindowName, 6> DAY_PERIODS;

inline constexpr std::string_view kUnknownName = "Unknown";
inline constexpr std::string_view kShukla = "Shukla";
inline constexpr std::string_view kKrishna = "Krishna";

// "Shukla" for tithi numbers below 16, else "Krishna".
std::string_view paksha_name(std::uint32_t tithi_number);

// The paksha name, a blank and the tithi name ("Shukla Chaturthi") of tithi 1..30.
// Throws Panic for a number outside 1..30.
std::string tithi_label(std::uint32_t tithi_number);

// LUNAR_MONTH_NAMES[number - 1], or "Unknown" outside 1..12.
std::string_view lunar_month_name(std::uint32_t number);

// NAKSHATRA_NAMES[number - 1], or "Unknown" outside 1..27.
std::string_view nakshatra_name(std::uint32_t number);

}  // namespace almarind
