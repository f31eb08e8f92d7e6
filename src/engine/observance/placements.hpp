// Each placement of an observance once.
//
// compute_festivals resolves a definition from the anchoring ingress of its year and of the years
// either side, and a monthly observance from each month's definition: the same occurrence can
// come twice. Where a month's tithi holds at none of its sunrises (a polar day or night) the
// festival rules place it at the sunrise holding that tithi nearest the month's ingress, which can
// be the date of the same observance in the neighbouring month, so that one date would list one
// observance twice under two month names. A lunar observance belongs to the new-moon month it
// names (the amanta month, as the almanacs of the new-moon reckoning name the months): of such
// repeats the one whose day lies in its named month is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "calendar/lunar_month.hpp"
#include "observance/festival.hpp"

namespace almarind {

// The entry an occurrence's festival_id names: the id before the first colon ("purnima:Magha").
std::string_view entry_id_of(std::string_view festival_id);

// Whether the day of an occurrence lies in the new-moon month it names, among `months`: its
// sunrise lies in that month (the same name and adhika flag), or, for a day kept before the one at
// whose sunrise the tithi holds (its tithi at sunrise is not `tithi`, the entry's), the next
// sunrise.
bool in_named_month(const FestivalOccurrence& o, std::uint32_t tithi, const std::vector<LunarMonth>& months);

// The occurrences, in their order, without repeats: the first of each (festival_id, date) kept;
// of an entry's occurrences on one date, the one in its named month where exactly one is
// (`tithi_of` gives the entry's tithi by entry id, 0 for none).
std::vector<FestivalOccurrence> placed_once(std::vector<FestivalOccurrence> found,
                                            const std::vector<LunarMonth>& months,
                                            const std::function<std::uint32_t(std::string_view)>& tithi_of);

}  // namespace almarind
