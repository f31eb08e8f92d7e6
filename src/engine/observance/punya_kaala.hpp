// The day of a sankranti's punya kaala: the civil day on whose daytime the merit of the ingress
// is taken (the bath, the charity, the shraddha of the sankranti), which is the day the almanacs
// and holiday lists keep for the sankranti's observance.
//
// An ingress between sunrise and sunset gives its punya kaala to that day. An ingress at night,
// between a sunset and the next sunrise, gives it to one of the two days around the night, by the
// rule the Nirnayasindhu (pariccheda 1, sankranti-nirnaya, after Hemadri and the Devi Purana) and
// the Dharmasindhu (pariccheda 1, on the sankranti punya kaala) state:
//   - Makara (the Uttarayana sankranti): the next day, wherever in the night the ingress falls;
//   - Karka (the Dakshinayana sankranti): the day before, wherever in the night it falls;
//   - every other sankranti: by the half of the night that holds the ingress, the afternoon of
//     the day before for the first half (sunset to the middle of the night), the forenoon of the
//     next day for the second half (the middle of the night to sunrise); at the middle of the
//     night itself the texts give both days, and the earlier is kept.
// "Night" is the Hindu night, from sunset to sunrise (the almanac's own sunrise and sunset), and
// its middle is halfway between them, not the clock's midnight.
#pragma once

#include <cstdint>
#include <string>

#include "civil/civil_date.hpp"
#include "civil/observer.hpp"

namespace almarind {

struct PunyaKaalaDay {
    CivilDate date;     // the civil day of the punya kaala
    std::string words;  // why, in a sentence: where the ingress fell and the rule that placed it
};

// The day of the punya kaala of the ingress of sankranti index `index` (0 = Makara .. 11 = Dhanu,
// 6 = Karka) at `ingress_jd` (UT). Where the Sun does not rise or set around the ingress (polar
// day or night) there is no day and night to tell apart: the ingress's civil day, and the words
// say so. The session must be started.
PunyaKaalaDay punya_kaala_day(std::uint32_t index, double ingress_jd, const Observer& observer);

}  // namespace almarind
