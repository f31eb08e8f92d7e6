// A place on the Earth: geodetic latitude and longitude in degrees (north, east positive) and
// altitude in metres above sea level.
#pragma once

namespace almarind {

struct Place {
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
};

}  // namespace almarind
