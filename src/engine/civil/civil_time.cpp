#include "civil/civil_time.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "civil/julian.hpp"
#include "civil/units.hpp"
#include "support/errors.hpp"

namespace almarind {

namespace {

// The fixed-offset formula of a local midnight, kept in its order of operations.
double midnight_at_offset(const CivilDate& d, std::int32_t offset_seconds) {
    const double jd0 = julday(d.year, d.month, d.day, 0.0);
    const double q = static_cast<double>(offset_seconds) / -3600.0;
    return q / 24.0 + jd0;
}

// A date's first instant under a table and the offset that reads it as 00:00 of the date.
struct Midnight {
    double jd;
    std::int32_t offset_seconds;
};

Midnight table_midnight(const CivilTime& time, const CivilDate& date) {
    const std::vector<CivilTime::Transition>& transitions = time.transitions();
    // A candidate for each offset in force within two days of the date: the first whose offset is
    // the one in force at it.
    const double jd0 = julday(date.year, date.month, date.day, 0.0);
    Midnight best{0.0, 0};
    bool found = false;
    for (const CivilTime::Transition& t : transitions) {
        const double m = midnight_at_offset(date, t.offset_seconds);
        if (std::fabs(m - jd0) > 2.0 || time.offset_at(m) != t.offset_seconds) continue;
        if (!found || m < best.jd) best = {m, t.offset_seconds};
        found = true;
    }
    if (found) return best;
    // Midnight skipped: the change at which the local clock enters the date, read with the offset
    // before it.
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const CivilTime::Transition& t = transitions[i];
        if (std::fabs(t.from_jd_ut - jd0) > 2.0) continue;
        const CivilDate d = time.local_date(t.from_jd_ut);
        if (d.year == date.year && d.month == date.month && d.day == date.day) {
            return {t.from_jd_ut, transitions[i == 0 ? 0 : i - 1].offset_seconds};
        }
    }
    const std::int32_t offset = time.offset_at(jd0);
    return {midnight_at_offset(date, offset), offset};
}

}  // namespace

CivilTime CivilTime::fixed(std::int32_t offset_seconds) { return CivilTime(offset_seconds); }

CivilTime CivilTime::zone(std::vector<Transition> transitions) {
    if (transitions.empty()) throw InvalidValue("zone transitions must hold at least one entry");
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const double jd = transitions[i].from_jd_ut;
        if (!std::isfinite(jd) || (i > 0 && !(jd > transitions[i - 1].from_jd_ut))) {
            throw InvalidValue("zone transition " + std::to_string(i) +
                               ": from_jd_ut must be finite and later than "
                               "the entry before, got " +
                               shortest_text(jd));
        }
    }
    CivilTime t(transitions.front().offset_seconds);
    if (transitions.size() > 1) t.transitions_ = std::move(transitions);
    return t;
}

std::int32_t CivilTime::offset_at(double jd_ut) const {
    if (transitions_.empty()) return fixed_offset_;
    // The last entry applying at or before jd_ut; the first one applies before it too.
    auto it = std::upper_bound(transitions_.begin(), transitions_.end(), jd_ut,
                               [](double jd, const Transition& t) { return jd < t.from_jd_ut; });
    if (it != transitions_.begin()) --it;
    return it->offset_seconds;
}

double CivilTime::local_midnight(const CivilDate& date) const {
    if (transitions_.empty()) return midnight_at_offset(date, fixed_offset_);
    return table_midnight(*this, date).jd;
}

std::int32_t CivilTime::midnight_offset(const CivilDate& date) const {
    if (transitions_.empty()) return fixed_offset_;
    return table_midnight(*this, date).offset_seconds;
}

CivilDateTime CivilTime::local_datetime(double jd_ut) const {
    return jd_to_datetime(jd_ut + static_cast<double>(offset_at(jd_ut)) / kSecondsPerDay);
}

CivilDate CivilTime::local_date(double jd_ut) const {
    return revjul_date(jd_ut + static_cast<double>(offset_at(jd_ut)) / kSecondsPerDay);
}

}  // namespace almarind
