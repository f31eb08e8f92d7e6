// The Sun's sign, ayana and ritu of a date, and the regional solar calendars (Tamil, Malayalam,
// Bengali, Odia) whose months begin at the sankrantis (sidereal, Lahiri), each by its own rule for the
// civil day on which a month begins.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "civil/observer.hpp"

namespace almarind {

struct SunSign {
    double moment_jd = 0.0;         // the date's sunrise (06:00 local where the Sun does not rise)
    std::uint32_t rasi = 0;         // 1..12 (Mesha..Meena) at moment_jd
    double rasi_end_jd = 0.0;       // UT: the next sankranti
    std::string_view ayana;         // "Uttarayana" (Sun in Makara..Mithuna) or "Dakshinayana"
    std::string_view ritu;          // Shishira, Vasanta, Grishma, Varsha, Sharad, Hemanta
    std::uint32_t ritu_number = 0;  // 1..6 from Vasanta
};

// The Sun of one local date at a place. Validates its inputs. Starts the session.
SunSign compute_sun_sign(const CivilDate& date, const Observer& observer);

enum class SolarCalendar { Tamil, Malayalam, Bengali, Odia };

// The calendars' labels, in the order of the enum: "tamil", "malayalam", "bengali", "odia".
extern const std::array<std::string_view, 4> SOLAR_CALENDAR_LABELS;

// The calendar of a label of SOLAR_CALENDAR_LABELS (exactly); none for any other text.
std::optional<SolarCalendar> solar_calendar_from_label(std::string_view label);

// The regional month's name for the Sun's rasi (0 = Mesha).
std::string_view solar_month_name(SolarCalendar calendar, std::uint32_t rasi);

// The local midnight (UT JD) of the civil day on which the month opened by the sankranti at
// `sankranti_jd` begins, by the calendar's own cut-off (see solar_calendar.cpp). The session must
// be started.
double solar_month_first_midnight(SolarCalendar calendar, double sankranti_jd, const Observer& observer);

struct SolarDate {
    std::string_view month;          // the regional month name
    std::uint32_t month_number = 0;  // 1 = the first month of the regional year
    std::uint32_t day = 0;           // 1..32
    std::int64_t year = 0;           // Kollam era (Malayalam), Bangabda (Bengali); 0 for Tamil, Odia
    std::string_view samvatsara;     // Tamil: the year's name in the 60-year cycle; empty otherwise
    std::uint32_t rasi = 0;          // the Sun's rasi that names the month, 1..12 from Mesha
    double sankranti_jd = 0.0;       // UT: the ingress that began the month
};

// The solar date of one local date. Validates its inputs. Starts the session.
SolarDate compute_solar_date(const CivilDate& date, const Observer& observer, SolarCalendar calendar);

}  // namespace almarind
