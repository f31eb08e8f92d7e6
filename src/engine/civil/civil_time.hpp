// The civil time of an observer: how a UT instant reads on the local clock and calendar.
//
// Either a fixed offset from UTC (what every almanac function takes today), or a table of zone
// transitions: from each UTC Julian Day on, an offset in seconds east of UTC, the first entry
// applying before its instant as well. Every local-time computation of the engine goes through
// this one type. With a fixed offset each method keeps the formulas the almanac has always used,
// so that results stay bit for bit; a table of one entry gives exactly the fixed results.
#pragma once

#include <cstdint>
#include <vector>

#include "civil/civil_date.hpp"

namespace almarind {

class CivilTime {
public:
    // From `from_jd_ut` (UT Julian Day) on, local time is UT + offset_seconds.
    struct Transition {
        double from_jd_ut = 0.0;
        std::int32_t offset_seconds = 0;
    };

    // A fixed offset, seconds east of UTC.
    static CivilTime fixed(std::int32_t offset_seconds);
    // A table of transitions in increasing, finite `from_jd_ut`; at least one entry
    // (InvalidValue otherwise, naming the entry).
    static CivilTime zone(std::vector<Transition> transitions);

    bool is_fixed() const { return transitions_.empty(); }
    // The table of a zone (empty for a fixed offset).
    const std::vector<Transition>& transitions() const { return transitions_; }

    // The offset in force at a UT instant (binary search of the table).
    std::int32_t offset_at(double jd_ut) const;

    // The UT instant at which the local clock reads 00:00 on the date: fixed,
    // (offset / -3600.0) / 24.0 + julday(date, 0h), in that order of operations. Under a table,
    // the first such instant; for a date whose midnight a change skips, the first instant of the
    // date (the change itself).
    double local_midnight(const CivilDate& date) const;

    // The fixed offset whose midnight formula gives the date's first instant: the offset in force
    // at local 00:00 (the earlier one where 00:00 comes twice), the offset before the change where
    // a change skips midnight. A fixed offset's own.
    std::int32_t midnight_offset(const CivilDate& date) const;

    // The local date-time of a UT instant: jd_to_datetime(jd + offset / 86400), the offset the one
    // in force at the instant.
    CivilDateTime local_datetime(double jd_ut) const;

    // The local date of a UT instant: revjul_date(jd + offset / 86400), the time of day dropped
    // without rounding.
    CivilDate local_date(double jd_ut) const;

private:
    explicit CivilTime(std::int32_t offset) : fixed_offset_(offset) {}

    std::int32_t fixed_offset_ = 0;
    std::vector<Transition> transitions_;  // empty for a fixed offset
};

}  // namespace almarind
