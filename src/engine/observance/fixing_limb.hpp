// The span of the limb that fixes an observance's date: the tithi (or, for a nakshatra day, the
// nakshatra) of its rule, as it touches the day kept.
//
// An observance is kept on the day at whose sunrise its tithi prevails, the udaya tithi ("yam
// tithim samanuprapya udayam yati bhaskarah, sa tithih sakala jneya": the tithi the Sun rises in
// holds the whole day, the smriti verse the Dharmasindhu and the Nirnayasindhu quote on the
// choice of tithis). A tithi that holds at no sunrise, the kshaya (avama) tithi of the almanacs,
// begins after one sunrise and ends before the next: it belongs to the civil day on which it
// begins, the day whose sunrise holds the tithi before it and whose next sunrise the tithi after
// it, and its span runs from the end of the one to the start of the other. The same holds for a
// nakshatra that rises at no sunrise.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "calendar/limbs.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"

namespace almarind {

enum class FixingKind : std::uint8_t { Tithi, Nakshatra };

struct FixingLimb {
    FixingKind kind = FixingKind::Tithi;
    std::uint32_t number = 0;  // tithi 1..30, nakshatra 1..27
    std::string name;          // "Shukla Dashami"; the nakshatra's name
    std::string_view paksha;   // a tithi's; empty for a nakshatra
    std::string_view lord;     // a nakshatra's; empty for a tithi
    std::uint32_t pada = 0;    // the nakshatra's pada at sunrise (1..4); 0 for a kshaya one and a tithi
    double start_jd = 0.0;     // UT
    double end_jd = 0.0;
};

// The limbs at the sunrise of civil dates, each date computed once (within one call): the
// almanac of the date (compute_almarind) under the fixed offset of its local midnight.
class SunriseLimbs {
public:
    explicit SunriseLimbs(const Observer& observer) : observer_(observer) {}
    const FiveLimbs& of(const CivilDate& date);

private:
    const Observer& observer_;
    std::map<std::tuple<std::int32_t, std::uint32_t, std::uint32_t>, FiveLimbs> days_;
};

// The span of tithi or nakshatra `number` nearest `day`: the one at its sunrise, else at the next
// or the previous sunrise, else a kshaya one lying wholly between the sunrises of `day` and the
// next day (or of the previous day and `day`). None when none is that near.
std::optional<FixingLimb> fixing_limb(FixingKind kind, std::uint32_t number, const CivilDate& day, SunriseLimbs& sky);

}  // namespace almarind
