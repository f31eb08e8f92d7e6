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
// After a Mahadvadashi fast (observance/mahadvadashi) the parana is the next day's, by the same
// window; where Dvadashi ended before that sunrise (always after a Trisprsa, often after a
// Vyanjuli read by the Arunodayas) it falls in Trayodashi, as the texts allow after a Mahadvadashi
// (Hari Bhakti Vilasa 13). By the tithis' least length (about 19.6 hours) such a Trayodashi ends
// at least nine hours after the parana's sunrise, past the window's end: no bound of it is needed.
// A window lies inside the daytime of the parana day: it never crosses sunset. Its words name the
// bounds, with the date of the end, and why a window is shorter than its kaala.
//
// The daytime of the parana (its sunrise, its fifths and thirds, its sunset) is the visible one by
// default: the Sun's upper limb on the horizon with standard refraction (astro/rising). That is how
// the almanacs that print parana times reckon it: the Smartha almanac the news and temple pages
// quote states its sunrise as the upper limb with refraction (its windows open at that sunrise and
// its fifths are of that daytime: Jaya Ekadashi 2025 at New Delhi 07:04-09:17, Nirjala 2025
// 13:43-16:30, London 2024-10-28 12:43-14:42), and the ISKCON calendars computed with the
// Gaurabda calendar (GCal) open at the same sunrise and close at a third of that daytime (Shat Tila
// 2025, 07:12-10:47). Dvadashi and Hari Vasara are moments, the same in either convention; the
// centre of the disc without refraction (the almanac's sunrise of the limbs) is kept on request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "astro/rising.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"

namespace almarind {

struct ParanaWindow {
    double start_jd = 0.0;
    double end_jd = 0.0;
    std::string rule;
};

// The window on the day after `fast` (the local civil date of the fast) for the ekadashi tithi
// `ekadashi` (11 or 26), by the Vaishnava or the Smartha rule, its daytime by the `rising`
// convention (visible by default, as above); none where that day has no sunrise or no sunset in
// that convention, or no Dvadashi is found. Another tithi throws InvalidValue naming it.
std::optional<ParanaWindow> parana_window(const CivilDate& fast, std::uint32_t ekadashi, bool vaishnava,
                                          const Observer& observer, Rising rising = Rising::Visible);

// Why parana_window gives no window for the fast, in words without a stop ("Hari Vasara (the
// first quarter of Dvadashi) lasts to hh:mm, past sunset (hh:mm) on DATE: ..."), the same for
// both traditions; "" where it gives one. Another tithi than 11 or 26 throws InvalidValue.
std::string parana_absence(const CivilDate& fast, std::uint32_t ekadashi, const Observer& observer,
                           Rising rising = Rising::Visible);

}  // namespace almarind
