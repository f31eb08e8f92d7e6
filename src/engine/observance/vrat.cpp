#include "observance/vrat.hpp"

#include <array>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/sun.hpp"
#include "calendar/limbs.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/names.hpp"
#include "civil/observer.hpp"
#include "observance/tithi.hpp"
#include "support/memo.hpp"
#include "support/order.hpp"

namespace almarind {

namespace {

struct VratRule {
    std::string_view type;
    std::uint32_t tithi;
    std::string_view paksha;
};

// The monthly vrats of the almanac, each kept on the first day of the nija month whose sunrise
// holds its tithi (the udaya tithi rule): Pradosh on both Trayodashis (13, 28), Sankashti
// Chaturthi on the Krishna Chaturthi (19), Amavasya (30) and Purnima (15), as printed almanacs
// list them. Table order breaks ties between equal sunrises.
constexpr std::array<VratRule, 5> VRAT_TABLE = {{
    {"Pradosh Vrat", 13, kShukla},
    {"Pradosh Vrat", 28, kKrishna},
    {"Sankashti Chaturthi", 19, kKrishna},
    {"Amavasya", 30, kKrishna},
    {"Purnima Vrat", 15, kShukla},
}};

// The days walked from the local date of a month's opening new moon: a lunar month is at most 30.
constexpr int kVratDays = 35;

}  // namespace

std::vector<VratOccurrence> compute_vrat_dates(std::int32_t year, const Observer& observer) {
    ensure_initialised();
    CallScope scope;
    const std::vector<LunarMonth> months = compute_lunar_months(year, false);
    std::vector<VratOccurrence> out;
    for (const LunarMonth& month : months) {
        if (month.is_adhik) continue;
        const double g = observer.time.local_midnight(observer.time.local_date(month.start_jd));
        for (const VratRule& rule : VRAT_TABLE) {
            for (int k = 0; k < kVratDays; ++k) {
                const double midnight = g + static_cast<double>(k);
                const double sunrise = date_sunrise(midnight, observer.place);
                // A date without a sunrise (polar day or night) is read at its 06:00 local, as every
                // such date of the almanac; its sunrise is reported as 0.0.
                const double moment =
                    sunrise != 0.0 ? sunrise : date_moment(0.0, observer.time.local_date(midnight + 0.5), observer);
                // A sunrise at the opening new moon belongs to the month before; one at the closing one to this.
                if (!(month.start_jd < moment && moment <= month.end_jd)) continue;
                if (tithi_at_jd(moment) != rule.tithi) continue;
                const CivilDate d = observer.time.local_date(moment);
                if (d.year == year) {
                    VratOccurrence v;
                    v.vrat_type = std::string(rule.type);
                    v.name = std::string(rule.type) + " (" + std::string(month.name) + ")";
                    v.year = d.year;
                    v.month = d.month;
                    v.day = d.day;
                    v.sunrise_jd = sunrise;
                    v.lunar_month_name = month.name;
                    v.paksha = rule.paksha;
                    out.push_back(std::move(v));
                }
                break;
            }
        }
    }
    sort_by_jd(
        out, [&](const VratOccurrence& v) { return date_moment(v.sunrise_jd, {v.year, v.month, v.day}, observer); },
        "vrat dates: sunrise_jd");
    return out;
}

}  // namespace almarind
