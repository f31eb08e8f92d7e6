// The observer of an almanac: where (the place of its sunrises) and by which civil time (its
// dates, midnights and clock readings).
#pragma once

#include "civil/civil_time.hpp"
#include "civil/place.hpp"

namespace almarind {

struct Observer {
    Place place;
    CivilTime time = CivilTime::fixed(0);
};

}  // namespace almarind
