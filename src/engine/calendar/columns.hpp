// The columns of a table of days: one place, consecutive local dates, plain buffers per quantity.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "civil/civil_date.hpp"
#include "civil/civil_time.hpp"
#include "civil/place.hpp"

namespace almarind {

// The work a caller asks for, as bits.
enum ColumnGroup : unsigned {
    kColumnSun = 1,         // sunrise, sunset
    kColumnLimbs = 2,       // the four limbs' numbers at the limb moment
    kColumnLimbEnds = 4,    // the end of each of those limbs
    kColumnLunarMonth = 8,  // the amanta month holding the limb moment, its adhika flag
    kColumnAll = 15,
};

// Each vector holds one entry per date, or none for a group not asked for (the dates, weekdays
// and offsets always). Order of the limbs:
// tithi, nakshatra, yoga, karana.
struct DayColumns {
    std::vector<std::int32_t> epoch_day;             // days since 1970-01-01
    std::vector<std::int8_t> weekday;                // 0 = Sunday .. 6 = Saturday
    std::vector<std::int32_t> offset;                // the fixed offset the date is reckoned with (seconds)
    std::vector<double> sunrise_jd;                  // UT; NaN where the Sun does not rise
    std::vector<double> sunset_jd;                   // UT; NaN where it does not set
    std::array<std::vector<std::int8_t>, 4> limb;    // 1..30, 1..27, 1..27, 1..11
    std::array<std::vector<double>, 4> limb_end_jd;  // UT
    std::vector<std::int8_t> lunar_month;            // 1 = Chaitra .. 12; 0 the month no ingress names; -1 none found
    std::vector<std::int8_t> adhika;                 // 1 where that month is adhika
};

// The offset a date is reckoned with under a civil time: the one in force at its local 00:00,
// and where the clocks skip or repeat midnight, the one in force before the change (what
// zoneinfo gives 00:00 with fold 0). The table's changes are taken at their whole second.
std::int32_t midnight_offset(const CivilTime& time, const CivilDate& date);

// Microseconds since 1970-01-01 00:00 UT of a UT Julian Day, rounded as jd_to_datetime rounds
// (once, on the time of day); false for a missing event (0.0 or not finite).
bool unix_micros(double jd, std::int64_t& out);

// The columns of `count` consecutive dates from `first` at the place. Every date is computed as
// the almanac of that date at the fixed offset `midnight_offset` gives (bit for bit), all dates
// in one call (one memo: the lunar months found once). Groups outside kColumnAll or a count
// outside 1..366 throw InvalidValue naming them. Starts the session.
DayColumns compute_day_columns(const CivilDate& first, std::uint32_t count, const Place& place, const CivilTime& time,
                               unsigned groups);

}  // namespace almarind
