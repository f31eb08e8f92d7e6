// The Mahadvadashis of the tithis: where a pure Ekadashi (Dashami over by Arunodaya) grows into
// the next day, or Dvadashi does, or Dvadashi falls wholly within the Ekadashi day, the Vaishnava
// fast is kept on the day the texts name (Hari Bhakti Vilasa 13, the mahadvadashi-nirnaya, quoting
// the Brahmavaivarta Purana on the eight: unmilani, vanjuli, trisprsa, paksavardhini, jaya,
// vijaya, jayanti, papanashini). For the Vaishnavas a tithi holds a day from that day's Arunodaya
// (four ghatikas, 96 minutes, before sunrise; Hari Bhakti Vilasa 12, "arunodaya-viddha"), so a
// tithi "grows" (vardhate) when it holds the Arunodayas of two days running.
// - Unmilani: the Ekadashi is complete (pure at its Arunodaya) and grows again into the next day,
//   and Dvadashi does not grow: the fast is kept on the second day. Where Dvadashi grows too (it
//   holds the two Arunodayas after), the fast is still the second day (Dharmasindhu, pariccheda 1:
//   where Ekadashi reaches the next day the Vaishnavas fast on the second), under no name.
// - Vyanjuli: Dvadashi grows where Ekadashi does not: the Ekadashi does not reach the next
//   Arunodaya, Dvadashi holds that one and the one after it: the fast is kept on the first of them.
// - Trisprsa: Ekadashi, Dvadashi, and Trayodashi at the end of the night: Ekadashi at the day's
//   sunrise, Dvadashi beginning and ending within the day, Trayodashi at the end of its night (the
//   next sunrise): the three touch one day, which is the Ekadashi day itself; the fast stays on it
//   and its parana falls in Trayodashi (observance/parana).
// They are read in that order, after the Dashami rule: a viddha Ekadashi's fast is already the
// next day's, and a Mahadvadashi is sought only for a pure one.
//
// Not applied, for what the Vaishnava calendars print:
// - Paksavardhini (Amavasya or Purnima growing: the fast on that fortnight's Dvadashi). Read by
//   the Arunodayas, it gives the ISKCON Minnesota dates of Bhaimi and Rama Ekadashi 2024 (the
//   Purnima and the Amavasya hold two Arunodayas and one sunrise there), but moves ISKCON
//   Bangalore's Kamada Ekadashi 2025 (8 April, Purnima at the Arunodayas of 12 and 13 April) to
//   Dvadashi, which that calendar does not; read by sunrises it changes no published date.
// - The four of the stars (Shukla Dvadashi with Punarvasu, Shravana, Rohini, Pushya): read as the
//   star holding at the Dvadashi's sunrise (or Arunodaya), they move the GCal Putrada Ekadashi
//   2025 at New Delhi (Rohini at the Dvadashi sunrise of 11 January) and ISKCON Minnesota's Parsva
//   Ekadashi 2024 (Shravana at that of 15 September) to Dvadashi, which those calendars do not;
//   the texts state no further bound that would tell those days apart.
#pragma once

#include <cstdint>
#include <optional>

#include "civil/units.hpp"
#include "observance/tithi.hpp"

namespace almarind {

// Arunodaya: four ghatikas (96 minutes) before sunrise.
inline constexpr double kArunodaya = ghatikas(4.0);
static_assert(kArunodaya == 0.06666666666666667);

enum class Mahadvadashi : std::uint8_t {
    None,
    Unmilani,
    EkadashiGrows,  // Ekadashi holds the next Arunodaya, Dvadashi the two after it: the second day
    Vyanjuli,
    Trisprsa,
};

struct MahadvadashiFound {
    Mahadvadashi kind = Mahadvadashi::None;
    Span dvadashi{0.0, 0.0};  // the Dvadashi's span: of a Trisprsa, within its day
};

// The Mahadvadashi of a fortnight whose Ekadashi (11 or 26) holds the moment `at[0]` (the sunrise
// of its day, or 06:00 of a date without one) and is pure at its Arunodaya; `at[1..3]` are the
// same moments of the three days after.
MahadvadashiFound find_mahadvadashi(std::uint32_t target, const double (&at)[4]);

}  // namespace almarind
