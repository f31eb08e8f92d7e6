// Parana: the window on the day after an ekadashi fast in which the fast is broken.
//
// The fast is broken within Dvadashi and never in Hari Vasara, the first quarter of Dvadashi
// (Hari Bhakti Vilasa 13, on parana; Dharmasindhu, pariccheda 1, ekadashi-nirnaya):
// - Smartha: in the pratah kaala, the first fifth of the daytime (observance/kaala), from sunrise
//   or from the end of Hari Vasara if that is later, to the end of the pratah kaala or of Dvadashi
//   if that comes first; where Hari Vasara outlasts the pratah kaala, midday is passed over and the
//   window is the aparahna, the fourth fifth (from the end of Hari Vasara if that is later, to the
//   end of Dvadashi if that comes first) (Dharmasindhu: "madhyahne na paranam"; as the almanacs
//   publish it). Where Dvadashi ended before sunrise, the pratah kaala.
// - Vaishnava: from sunrise or the end of Hari Vasara to one third of the daytime or the end of
//   Dvadashi if that comes first (the Vaishnava calendars' published method); where Hari Vasara
//   outlasts that third, from its end.
// A window lies inside the daytime of the parana day: it never crosses sunset. Its words name the
// bounds, with the date of the end, and why a window is shorter than its kaala.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "civil/civil_date.hpp"
#include "civil/observer.hpp"

namespace almarind {

struct ParanaWindow {
    double start_jd = 0.0;
    double end_jd = 0.0;
    std::string rule;
};

// The window on the day after `fast` (the local civil date of the fast) for the ekadashi tithi
// `ekadashi` (11 or 26), by the Vaishnava or the Smartha rule; none where that day has no sunrise
// or no sunset, or no Dvadashi is found. Another tithi throws InvalidValue naming it.
std::optional<ParanaWindow> parana_window(const CivilDate& fast, std::uint32_t ekadashi, bool vaishnava,
                                          const Observer& observer);

}  // namespace almarind
