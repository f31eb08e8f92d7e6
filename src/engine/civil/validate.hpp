// The validation of the civil values (dates, places, civil times): each failure is InvalidValue
// in the boundary's message style, "<name> must be between <lo> and <hi>, got <value>" (a latitude:
// "lat must be a latitude between -90 and 90, got <value>"). The day extras check their arguments
// here; the 25 functions of the almanac keep their own checks at the boundary.
#pragma once

#include <cstdint>

#include "civil/observer.hpp"

namespace almarind {

// year in -9999..9999 (the ephemeris's comfortable range), month 1..12, day within the month.
void check_date(const CivilDate& date);
// check_date with each field's name prefixed ("start_" gives start_year, start_month, ...).
void check_date_as(const char* prefix, const CivilDate& date);
// year alone, same range.
void check_year(std::int32_t year);
// lat in -90..90, lng in -180..180, alt in -500..10000 metres, all finite.
void check_place(const Place& place);
// A fixed offset within -18..+18 hours (named utc_offset_seconds).
void check_civil_time(const CivilTime& time);

// The most days one call computes as a list: a century and a few days. A longer range would be
// a result of gigabytes built for many minutes; it is asked for in parts (or as a table).
inline constexpr std::uint64_t kMaxRangeDays = 36600;
// A range of at most kMaxRangeDays dates (an empty range, end before start, passes).
void check_day_count(const CivilDate& start, const CivilDate& end);

// All of a local date at a place: check_date, check_place, check_civil_time.
void check_date_place(const CivilDate& date, const Observer& observer);
// A range of local dates at a place: start_* and end_* fields, check_day_count, check_place,
// check_civil_time.
void check_date_range_place(const CivilDate& start, const CivilDate& end, const Observer& observer);

}  // namespace almarind
