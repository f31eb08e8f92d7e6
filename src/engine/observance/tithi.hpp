// Tithi primitives: the tithi at an instant, its presence in a window, its first sunrise in a span.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "observance/kaala.hpp"

namespace almarind {

// The tithi (1..30) at a UT JD: trunc(norm360(Moon - Sun) / 12) + 1, tropical longitudes.
std::uint32_t tithi_at_jd(double jd);

// Whether any part of the tithi's span overlaps [start, end] (UT, start <= end).
bool tithi_present_in_window(std::uint32_t tithi, double start, double end);

// An arc of elongation, [lo, hi) degrees (hi up to 360), and its span in time.
struct ElongationArc {
    double lo;
    double hi;
};
struct Span {
    double start;
    double end;
};

// The tithi's arc: [12(t - 1), 12t); with `avoid_bhadra`, the half of it outside Vishti karana
// (Bhadra), which fills the second half of Shukla Chaturthi, Shukla Ekadashi, Krishna Tritiya and
// Krishna Dashami and the first half of Shukla Ashtami, Purnima, Krishna Saptami and Krishna
// Chaturdashi (the movable karana of the seven that recurs eight times a month).
ElongationArc tithi_arc(std::uint32_t tithi, bool avoid_bhadra);

// The span of the arc in progress at `start`, or else of the first one to begin within two days
// after it; none when neither is found.
std::optional<Span> arc_span_near(ElongationArc arc, double start);

// The part of [start, end] that the arc's span near `start` covers, in days (0 when none).
double arc_cover(ElongationArc arc, double start, double end);

// The words for a kshaya tithi kept on `keeper`: "<lead> is kshaya, holding at no sunrise: it
// begins at hh:mm on D1 and ends at hh:mm on D2; D, the day on which it begins, keeps it". The
// span is the tithi's first to begin after `after` (or in progress at it); without one, no times.
std::string kshaya_words(const std::string& lead, std::uint32_t tithi, double after, const CivilDate& keeper,
                         const Observer& observer);

// How a walk over the sunrises of a span takes a date on which the Sun does not rise (polar day
// or night): passed over, or read at 06:00 local civil time, the moment at which the almanac reads
// the limbs of such a date (limb_moment).
enum class SunlessDates { Skipped, AtSixLocal };

// How the words on a rule name the moment at which a date without a sunrise is read.
inline constexpr const char* kSunlessWords = "06:00 (the date has no sunrise)";

// The first sunrise of the civil days from the one containing start_jd up to end_jd at which the
// tithi prevails; failing that (a kshaya tithi, which holds at no sunrise), the day on which it
// begins: the last sunrise of the first run of sunrises at which the preceding tithi prevails.
// With SunlessDates::AtSixLocal a date without a sunrise takes part with its 06:00 local.
std::optional<LocalSunrise> find_tithi_at_sunrise_in_range(std::uint32_t tithi, double start_jd, double end_jd,
                                                           const Observer& observer,
                                                           SunlessDates sunless = SunlessDates::Skipped);

}  // namespace almarind
