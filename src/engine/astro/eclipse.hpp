// Solar and lunar eclipses of a year, and how they are seen from a place (Swiss Ephemeris,
// Moshier ephemeris).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "civil/observer.hpp"

namespace almarind {

// What a place sees of an eclipse: the contacts at the place (UT) and the part above the horizon.
struct EclipseAtPlace {
    double begin_jd = 0.0;  // first contact (solar), umbral first contact (lunar; penumbral for a
                            // penumbral eclipse)
    double max_jd = 0.0;
    double end_jd = 0.0;            // last contact, same rule
    double visible_begin_jd = 0.0;  // begin, or the rising of the body when it rises eclipsed
    double visible_end_jd = 0.0;    // end, or the setting of the body when it sets eclipsed
    bool max_visible = false;
};

struct Eclipse {
    std::string_view kind;  // "solar" or "lunar"
    std::string_view type;  // total, annular, hybrid, partial (solar); total, partial, penumbral (lunar)
    double max_jd = 0.0;    // greatest eclipse, UT
    double begin_jd = 0.0;  // global first contact of the partial phase (penumbral for a penumbral
                            // lunar eclipse), UT
    double end_jd = 0.0;
    std::optional<EclipseAtPlace> at_place;  // absent when no part is above the place's horizon
    // Sutak, the period before a visible eclipse that almanacs publish: from 12 hours (solar) or
    // 9 hours (lunar) before the eclipse begins at the place (its visible begin) to its visible end.
    // Absent for an eclipse not visible at the place and for penumbral lunar eclipses, which
    // almanacs do not observe.
    std::optional<std::pair<double, double>> sutak;
};

// The eclipses whose greatest phase falls in the Gregorian year (UT), in time order, with their
// visibility at the place. Validates year and place. Starts the session.
std::vector<Eclipse> compute_eclipses(std::int32_t year, const Place& place);

}  // namespace almarind
