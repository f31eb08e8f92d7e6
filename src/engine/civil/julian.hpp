// Julian Days and civil dates (proleptic Gregorian, through the Swiss Ephemeris's calendar
// arithmetic) and the texts that write them.
#pragma once

#include <cstdint>
#include <string>

#include "civil/civil_date.hpp"

namespace almarind {

// swe_julday with the Gregorian flag: the JD of the given UT date and decimal hour. No field is
// range-checked; the library's arithmetic extends them.
double julday(std::int32_t year, std::uint32_t month, std::uint32_t day, double hour);

// py_datetime_to_jd: hour H = (min / 60 + hour) + sec / 3600, read as UT.
double datetime_to_jd(std::int32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                      std::uint32_t minute, double second);

// swe_revjul (Gregorian) of jd, the fractional hour rounded once to whole microseconds
// (halves away from zero; NaN or negative gives 0). A time that rounds up to 24:00 is carried
// into 00:00:00.000000 of the next date: a clock never shows hour 24.
CivilDateTime jd_to_datetime(double jd);

// The calendar date (year, month, day) that swe_revjul gives for jd, ignoring the time of day.
CivilDate revjul_date(double jd);

// The civil date `days` calendar days after `date` (before it when negative), counted from its
// noon, clear of any rounding at midnight.
CivilDate date_after(const CivilDate& date, std::int32_t days);

// The date of a date-time.
CivilDate date_of(const CivilDateTime& t);

// The shortest text that reads back as v (as Python's repr gives it: 1e+102, nan, inf).
std::string shortest_text(double v);

// year-MM-DD (year unpadded, month and day two digits) and HH:MM (seconds dropped).
std::string format_date(std::int32_t year, std::uint32_t month, std::uint32_t day);
std::string format_date(const CivilDate& d);
std::string format_date(const CivilDateTime& t);
std::string format_time(const CivilDateTime& t);

}  // namespace almarind
