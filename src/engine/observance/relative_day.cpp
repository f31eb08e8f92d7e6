// Observances kept relative to another day: see relative_day.hpp for the days and their sources.
#include "observance/relative_day.hpp"

#include <cstdlib>
#include <string>

#include "calendar/local_day.hpp"
#include "civil/julian.hpp"
#include "civil/weekday.hpp"
#include "observance/festival.hpp"
#include "observance/tithi.hpp"

namespace almarind {

namespace {

constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string how_text(const RelativeDay& shift) {
    std::string text;
    if (shift.offset != 0) {
        const auto n = std::abs(shift.offset);
        text = n == 1 ? (shift.offset < 0 ? "the day before" : "the day after")
                      : std::to_string(n) + (shift.offset < 0 ? " days before" : " days after");
    }
    if (shift.weekday_before) {
        const std::string day = std::string("the ") + kWeekdays[*shift.weekday_before % 7] + " before";
        text = text.empty() ? day : day + " " + text;
    }
    return text;
}

}  // namespace

std::optional<std::string> relative_day_fault(const RelativeDay& shift) {
    if (shift.offset < -31 || shift.offset > 31) {
        return "day_offset must be in -31..31, not " + std::to_string(shift.offset);
    }
    if (shift.weekday_before && *shift.weekday_before > 6) {
        return "weekday_before must be 0 (Sunday) .. 6, not " + std::to_string(*shift.weekday_before);
    }
    return std::nullopt;
}

CivilDate relative_day(const CivilDate& found, const RelativeDay& shift) {
    CivilDate d = date_after(found, shift.offset);
    if (shift.weekday_before) {
        const std::uint32_t want = *shift.weekday_before % 7;
        const std::uint32_t have = weekday_of_date(d);
        const std::int32_t back = static_cast<std::int32_t>((have + 7 - want) % 7);
        d = date_after(d, -(back == 0 ? 7 : back));
    }
    return d;
}

void shift_occurrence(FestivalOccurrence& o, const RelativeDay& shift, const Observer& observer) {
    if (!shift.shifts()) return;
    const CivilDate found = CivilDate{o.year, o.month, o.day};
    const CivilDate kept = relative_day(found, shift);
    const double sunrise = local_day(kept, observer).sunrise_jd;
    o.reasoning += " Kept " + how_text(shift) + " that day (" + format_date(found) + "): " + format_date(kept) + ".";
    o.sunrise_jd = sunrise;
    o.year = kept.year;
    o.month = kept.month;
    o.day = kept.day;
    o.tithi_at_sunrise = sunrise == 0.0 ? 0 : tithi_at_jd(sunrise);
    if (o.alternate) {
        FestivalAlternate& a = *o.alternate;
        const CivilDate other = relative_day(CivilDate{a.year, a.month, a.day}, shift);
        a.sunrise_jd = local_day(other, observer).sunrise_jd;
        a.year = other.year;
        a.month = other.month;
        a.day = other.day;
    }
}

}  // namespace almarind
