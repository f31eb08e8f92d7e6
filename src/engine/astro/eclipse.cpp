#include "astro/eclipse.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include <swephexp.h>

#include "astro/ephemeris.hpp"
#include "civil/civil_date.hpp"
#include "civil/julian.hpp"
#include "civil/observer.hpp"
#include "civil/validate.hpp"
#include "support/errors.hpp"

namespace almarind {

namespace {

constexpr double kSolarSutakDays = 12.0 / 24.0;
constexpr double kLunarSutakDays = 9.0 / 24.0;
// Days after its start within which a search finds the next eclipse of a kind: they come every
// five to seven lunations.
constexpr double kEclipseReachDays = 220.0;

std::string_view solar_type(std::int32_t f) {
    if (f & SE_ECL_TOTAL) return "total";
    if (f & SE_ECL_ANNULAR_TOTAL) return "hybrid";
    if (f & SE_ECL_ANNULAR) return "annular";
    return "partial";
}

std::string_view lunar_type(std::int32_t f) {
    if (f & SE_ECL_TOTAL) return "total";
    if (f & SE_ECL_PARTIAL) return "partial";
    return "penumbral";
}

// The body's rising or setting between the contacts (the library leaves 0 when there is none).
double clip_begin(double begin, double rise) { return rise > begin ? rise : begin; }
double clip_end(double end, double set) { return set > 0.0 && set < end ? set : end; }

void solar_at_place(Eclipse& e, double* geopos) {
    double tret[10] = {0.0}, attr[20] = {0.0};
    char serr[256];
    std::memset(serr, 0, sizeof serr);
    const std::int32_t f = swe_sol_eclipse_when_loc(e.begin_jd - 1.0, SEFLG_MOSEPH, geopos, tret, attr, 0, serr);
    // The next eclipse seen at the place must be this one, not a later one.
    if (f <= 0 || !(f & SE_ECL_VISIBLE) || std::fabs(tret[0] - e.max_jd) > 0.5) return;
    EclipseAtPlace p;
    p.max_jd = tret[0];
    p.begin_jd = tret[1];
    p.end_jd = tret[4];
    p.visible_begin_jd = clip_begin(p.begin_jd, tret[5]);
    p.visible_end_jd = clip_end(p.end_jd, tret[6]);
    p.max_visible = (f & SE_ECL_MAX_VISIBLE) != 0;
    e.at_place = p;
}

void lunar_at_place(Eclipse& e, double* geopos) {
    double tret[10] = {0.0}, attr[20] = {0.0};
    char serr[256];
    std::memset(serr, 0, sizeof serr);
    const std::int32_t f = swe_lun_eclipse_when_loc(e.begin_jd - 1.0, SEFLG_MOSEPH, geopos, tret, attr, 0, serr);
    if (f <= 0 || !(f & SE_ECL_VISIBLE) || std::fabs(tret[0] - e.max_jd) > 0.5) return;
    const bool penumbral = e.type == "penumbral";
    EclipseAtPlace p;
    p.max_jd = tret[0];
    p.begin_jd = penumbral ? tret[6] : tret[2];
    p.end_jd = penumbral ? tret[7] : tret[3];
    // The library gives 0 for a contact while the Moon is below the horizon. A lunar eclipse's
    // contacts are the same instants wherever the Moon is up, so the part seen runs from the global
    // begin or the moonrise to the global end or the moonset: the Moon that sets eclipsed is seen
    // until it sets, as the one that rises eclipsed is seen from its rising.
    p.visible_begin_jd = clip_begin(e.begin_jd, tret[8]);
    p.visible_end_jd = clip_end(e.end_jd, tret[9]);
    p.max_visible = (f & SE_ECL_MAX_VISIBLE) != 0;
    // Visible only in the penumbral phase, outside the umbral contacts: not seen as an eclipse.
    if (p.visible_begin_jd >= p.visible_end_jd) return;
    e.at_place = p;
}

}  // namespace

std::vector<Eclipse> compute_eclipses(std::int32_t year, const Place& place) {
    check_year(year);
    check_place(place);
    ensure_initialised();
    const double from = julday(year, 1, 1, 0.0);
    const double to = julday(year + 1, 1, 1, 0.0);
    double geopos[3] = {place.longitude, place.latitude, place.altitude};
    std::vector<Eclipse> out;
    char serr[256];
    for (int kind = 0; kind < 2; ++kind) {
        // Start a little before the year so that an eclipse straddling new year's midnight is kept
        // when its maximum falls in the year.
        double t = from - 1.0;
        while (true) {
            double tret[10] = {0.0};
            std::memset(serr, 0, sizeof serr);
            const std::int32_t f = kind == 0 ? swe_sol_eclipse_when_glob(t, SEFLG_MOSEPH, 0, tret, 0, serr)
                                             : swe_lun_eclipse_when(t, SEFLG_MOSEPH, 0, tret, 0, serr);
            if (f <= 0) {
                // The library finds no eclipse beyond its ephemeris: the year lies too near its end.
                const JdRange& r = ephemeris_range();
                if (t < r.lo || t + kEclipseReachDays > r.hi) {
                    throw InvalidValue("the eclipse search from Julian Day " + shortest_text(t) + " reaches outside " +
                                       range_text());
                }
                throw Panic(std::string("the eclipse search failed: ") + serr);
            }
            if (tret[0] >= to) break;
            t = tret[0] + 20.0;  // eclipses of one kind are at least a lunation apart
            if (tret[0] < from) continue;
            Eclipse e;
            e.kind = kind == 0 ? "solar" : "lunar";
            e.type = kind == 0 ? solar_type(f) : lunar_type(f);
            e.max_jd = tret[0];
            e.begin_jd = kind == 0 ? tret[2] : (e.type == "penumbral" ? tret[6] : tret[2]);
            e.end_jd = kind == 0 ? tret[3] : (e.type == "penumbral" ? tret[7] : tret[3]);
            if (kind == 0) {
                solar_at_place(e, geopos);
            } else {
                lunar_at_place(e, geopos);
            }
            if (e.at_place && e.type != "penumbral") {
                const double lead = kind == 0 ? kSolarSutakDays : kLunarSutakDays;
                e.sutak = std::make_pair(e.at_place->visible_begin_jd - lead, e.at_place->visible_end_jd);
            }
            out.push_back(std::move(e));
        }
    }
    std::sort(out.begin(), out.end(), [](const Eclipse& a, const Eclipse& b) { return a.max_jd < b.max_jd; });
    return out;
}

}  // namespace almarind
