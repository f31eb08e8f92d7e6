// Checks of the caller's date and place for the day extras: each failure is InvalidValue whose
// message names the argument and its value. The 25 functions of the almanac do not use them.
#pragma once

#include <cstdint>

#include "civil/observer.hpp"

namespace almarind {

// year in -9999..9999 (the ephemeris's comfortable range), month 1..12, day within the month.
void check_date(std::int32_t year, std::uint32_t month, std::uint32_t day);
// year alone, same range.
void check_year(std::int32_t year);
// lat in -90..90, lng in -180..180, alt in -500..10000 metres, all finite.
void check_place(const Place& place);
// A fixed offset within -18..+18 hours (named utc_offset_seconds).
void check_civil_time(const CivilTime& time);

// All of a local date at a place: check_date, check_place, check_civil_time.
void check_date_place(const CivilDate& date, const Observer& observer);

}  // namespace almarind
