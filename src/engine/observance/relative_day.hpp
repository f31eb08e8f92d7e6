// Observances kept on a day fixed by another one: a number of civil days before or after the day
// a rule finds, or the last given weekday before it.
//
// The almanacs and holiday lists place a family of days around one fixed by the stars or the
// tithi: Bhogi the day before Makara Sankranti and Kanuma the day after it (the Telugu lists of
// Andhra Pradesh and Telangana); Mattu Pongal and Kaanum Pongal the second and third days of Thai
// (the Tamil Nadu lists); Lohri the eve of Makar Sankranti (the Punjab and central government
// lists); the first Onam (Uthradom) the day before Thiruvonam, the third and fourth Onam the two
// days after it (the Kerala lists); Choti Diwali the day before Lakshmi Puja. Varalakshmi Vratam
// is kept on the Friday before Shravana Purnima ("shravane masi shukle tu purnimayah purvavartini
// bhrguvasare", as the Varalakshmi vrata katha of the Skanda Purana states it, and as the
// Andhra Pradesh, Telangana and Karnataka lists give it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "civil/civil_date.hpp"
#include "civil/observer.hpp"

namespace almarind {

struct FestivalOccurrence;

// The shift of a definition: `offset` civil days after the rule's day (before it when negative),
// then, with `weekday_before` (0 = Sunday .. 6 = Saturday), the last such weekday strictly
// before that day. All zero and empty: the rule's own day.
struct RelativeDay {
    std::int32_t offset = 0;
    std::optional<std::uint32_t> weekday_before;
    bool shifts() const { return offset != 0 || weekday_before.has_value(); }
};

// What is wrong with a shift, or nothing: the offset lies in -31..31 and the weekday in 0..6.
std::optional<std::string> relative_day_fault(const RelativeDay& shift);

// The day kept for a rule's day `found`.
CivilDate relative_day(const CivilDate& found, const RelativeDay& shift);

// Moves an occurrence (and its alternate) from the rule's day to the day kept: its date, the
// sunrise of that date and the tithi there, and a sentence on the reasoning naming both days. A
// date without a sunrise (polar night) keeps the sunrise 0.0, which sorts first.
void shift_occurrence(FestivalOccurrence& o, const RelativeDay& shift, const Observer& observer);

}  // namespace almarind
