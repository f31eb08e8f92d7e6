// Ekadashis: the Smartha and the Vaishnava fast of each fortnight.
// - Smartha: the day at whose sunrise Ekadashi prevails (a kshaya Ekadashi: the day on which it
//   begins); where Ekadashi holds that sunrise and the next one and Dashami touches the first at
//   Arunodaya (four ghatikas, 96 minutes, before sunrise), the second day (Dharmasindhu,
//   pariccheda 1, ekadashi-nirnaya: the viddha first day is given up when the pure Ekadashi
//   reaches the next sunrise; Nirnayasindhu, pariccheda 2).
// - Vaishnava: Dashami at Arunodaya makes the fast the next civil day (Hari Bhakti Vilasa 12,
//   "arunodaya-viddha"); where Ekadashi also holds that day's sunrise the Smartha fast moves there
//   too (above). For a pure Ekadashi (Dashami over by Arunodaya) the Mahadvadashis of the tithis
//   are read next, by the Arunodayas, in this order (observance/mahadvadashi, with their texts):
//   the Unmilani (Ekadashi holds the next Arunodaya too: the second day), the Vyanjuli (Dvadashi
//   holds the next two Arunodayas: the first of them), the Trisprsa (Dvadashi begins and ends
//   within the Ekadashi day: that day). Else both fasts are the Ekadashi day. The Paksavardhini
//   and the four Mahadvadashis of the stars are not applied (why: observance/mahadvadashi.hpp).
// - The Smartha fast of a Trisprsa: the fast is broken within Dvadashi, Trayodashi being allowed
//   only after a Mahadvadashi fast (Hari Bhakti Vilasa 13, on parana; Dharmasindhu, pariccheda 1:
//   "dvadashyam paranam", the parana in Dvadashi; the Smartha almanac's published method: "it is
//   necessary to do Parana within Dwadashi"). A fast on the Trisprsa day would break in
//   Trayodashi, so the Smarthas, who do not keep the Mahadvadashis, fast on the day before, on
//   which Ekadashi begins (by the tithis' least length, 15 hours or more before that sunrise), and break it in
//   the Dvadashi of the Trisprsa day, after Hari Vasara (observance/parana). That is the Smartha
//   almanac's date where the Ekadashi of the Trisprsa day ends soon after its sunrise and Dvadashi
//   before the next one (Papankusha Ekadashi 2024 at New Delhi: Ekadashi 09:09 on 13 October to
//   06:41 on 14 October, Dvadashi to 03:42 on 15 October: the fast on 13 October, the parana on
//   14 October in the aparahna). The Vaishnava fast stays on the Trisprsa day. Where no daylight of
//   that Dvadashi is left after Hari Vasara (high latitudes in winter: observance/parana), the day
//   before gives no parana either and the Smartha fast stays on the Trisprsa day. For the same reason
//   the Smartha fast does not move to the second of two Ekadashi sunrises (the Arunodaya rule
//   above) where that second day is a Trisprsa: it stays on the first, broken in Dvadashi.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "civil/civil_date.hpp"
#include "civil/observer.hpp"

namespace almarind {

struct EkadashiDef {
    std::uint32_t month = 0;  // 1..12
    std::string shukla_name;
    std::string krishna_name;
};

struct EkadashiOccurrence {
    std::string name;
    std::uint32_t lunar_month = 0;
    std::string_view lunar_month_name;
    std::string_view paksha;
    std::int32_t smartha_year = 0;
    std::uint32_t smartha_month = 0;
    std::uint32_t smartha_day = 0;
    double smartha_sunrise_jd = 0.0;  // 0.0 where the Smartha date has no sunrise
    std::int32_t vaishnava_year = 0;
    std::uint32_t vaishnava_month = 0;
    std::uint32_t vaishnava_day = 0;
    double vaishnava_sunrise_jd = 0.0;
    std::string reasoning;
    // Why the Vaishnava date differs from the Smartha one ("Dashami at Arunodaya", "the Vyanjuli
    // Mahadvadashi", ...); empty where they agree.
    std::string_view vaishnava_rule;
    // What places the Smartha fast ("Ekadashi at sunrise", "the day on which the kshaya Ekadashi
    // begins", ...).
    std::string_view smartha_rule;
};

// The two fasts of an ekadashi whose first candidate day (Ekadashi at its sunrise, or the day a
// kshaya Ekadashi begins) is `day`, with sunrise `s`, by the rules above: the dates, the words on
// what holds at that sunrise (`lead`, ending ". ") and on where each fast falls (`rule`, no stop).
struct EkadashiFasts {
    CivilDate smartha;
    double smartha_sunrise_jd = 0.0;  // 0.0 where that day has no sunrise
    CivilDate vaishnava;
    double vaishnava_sunrise_jd = 0.0;  // 0.0 where that day has no sunrise
    std::string lead;
    std::string rule;
    std::string_view vaishnava_rule;  // as EkadashiOccurrence's
    std::string_view smartha_rule;    // as EkadashiOccurrence's
};
EkadashiFasts ekadashi_fasts(std::uint32_t target, double s, const CivilDate& day, const Observer& observer);

// The same for a day placed by another rule (an adhika month's ekadashi, placed as a tithi at
// sunrise); a day without a sunrise (polar day or night) is read at 06:00 local, as every such
// date of the almanac, and the words say so. A tithi other than 11 or 26 throws InvalidValue.
std::optional<EkadashiFasts> ekadashi_fasts_of_day(const CivilDate& day, std::uint32_t target,
                                                   const Observer& observer);

std::optional<EkadashiOccurrence> resolve_ekadashi(std::uint32_t month, std::string_view month_name, bool shukla,
                                                   const std::string& name, double start_jd, double end_jd,
                                                   const Observer& observer);

// Both ekadashis of every nija month named by a definition, Smartha date in `year`, sorted by the
// Smartha sunrise (06:00 local for a date without one), consecutive duplicates removed. A month
// outside 1..12 throws Panic. Near the poles a fortnight whose Ekadashi falls in days without
// sunrise is placed by reading those dates at 06:00 local (their sunrise reported as 0.0, the
// reasoning saying so), never dropped.
std::vector<EkadashiOccurrence> compute_ekadashis(const std::vector<EkadashiDef>& defs, std::int32_t year,
                                                  const Observer& observer);

}  // namespace almarind
