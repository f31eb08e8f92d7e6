#include "observance/ekadashi.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/names.hpp"
#include "civil/civil_date.hpp"
#include "civil/julian.hpp"
#include "civil/observer.hpp"
#include "civil/units.hpp"
#include "observance/tithi.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"
#include "support/order.hpp"

namespace almarind {

namespace {

// Arunodaya: four ghatikas (96 minutes) before sunrise.
constexpr double kArunodaya = ghatikas(4.0);
static_assert(kArunodaya == 0.06666666666666667);

}  // namespace

EkadashiFasts ekadashi_fasts(std::uint32_t target, double s, const CivilDate& smartha, const Observer& observer) {
    const std::uint32_t dashami = target - 1;
    const std::string_view paksha = target == 11 ? kShukla : kKrishna;
    EkadashiFasts f;
    f.smartha = smartha;
    f.smartha_sunrise_jd = s;

    // Dashami still holding at Arunodaya makes the Vaishnava fast the next civil day.
    ensure_initialised();
    const double arunodaya = angle_at(Angle::Elongation, s - kArunodaya);
    const bool shifted = std::floor(arunodaya / 12.0) == static_cast<double>(dashami - 1);
    const bool kshaya = tithi_at_jd(s) != target;

    const std::string what = std::string(paksha) + " Ekadashi (Tithi " + std::to_string(target) + ")";
    f.lead = (kshaya ? kshaya_words(what, target, s, smartha, observer)
                     : what + " prevails at sunrise (" + format_time(observer.time.local_datetime(s)) + ") on " +
                           format_date(smartha)) +
             ". ";
    const double next_midnight = observer.time.local_midnight(smartha) + 1.0;
    const double v = date_sunrise(next_midnight, observer.place);
    const CivilDate vd = observer.time.local_date(next_midnight + 0.5);  // v may be 0.0: no sunrise
    if (shifted && !kshaya && v != 0.0 && tithi_at_jd(v) == target) {
        // Ekadashi holds both sunrises and Dashami touches the first at Arunodaya: both fasts on the second.
        f.smartha = vd;
        f.smartha_sunrise_jd = v;
        f.vaishnava = vd;
        f.vaishnava_sunrise_jd = v;
        f.rule = "Dashami (Tithi " + std::to_string(dashami) +
                 ") persists at Arunodaya (96 min before sunrise) and Ekadashi holds the next sunrise (" +
                 format_time(observer.time.local_datetime(v)) + ") as well, so the Smartha fast moves to " +
                 format_date(vd) + ", where the Vaishnava fast is kept too";
    } else if (shifted) {
        f.vaishnava = vd;
        f.vaishnava_sunrise_jd = v;
        f.rule = "Dashami (Tithi " + std::to_string(dashami) +
                 ") persists at Arunodaya (96 min before sunrise), so Vaishnava Ekadashi shifts to " + format_date(vd);
    } else {
        const double v3 = date_sunrise(next_midnight + 1.0, observer.place);
        const std::uint32_t dvadashi = target + 1;
        if (v != 0.0 && v3 != 0.0 && tithi_at_jd(v) == dvadashi && tithi_at_jd(v3) == dvadashi) {
            f.vaishnava = vd;
            f.vaishnava_sunrise_jd = v;
            f.rule = "Dashami ended before Arunodaya; Dvadashi (Tithi " + std::to_string(dvadashi) +
                     ") holds the sunrises of " + format_date(vd) + " and the day after: Vyanjuli " +
                     "Mahadvadashi, the Vaishnava fast is kept on Dvadashi, " + format_date(vd);
        } else {
            f.vaishnava = smartha;
            f.vaishnava_sunrise_jd = s;
            f.rule = "Dashami ended before Arunodaya \u2014 Smartha and Vaishnava dates are the same";
        }
    }
    return f;
}

std::optional<EkadashiOccurrence> resolve_ekadashi(std::uint32_t month, std::string_view month_name, bool shukla,
                                                   const std::string& name, double start_jd, double end_jd,
                                                   const Observer& observer) {
    const std::uint32_t target = shukla ? 11 : 26;
    const auto found = find_tithi_at_sunrise_in_range(target, start_jd, end_jd, observer);
    if (!found) return std::nullopt;
    const EkadashiFasts f = ekadashi_fasts(target, found->jd, date_of(found->local), observer);

    EkadashiOccurrence e;
    e.name = name;
    e.lunar_month = month;
    e.lunar_month_name = month_name;
    e.paksha = shukla ? kShukla : kKrishna;
    e.smartha_year = f.smartha.year;
    e.smartha_month = f.smartha.month;
    e.smartha_day = f.smartha.day;
    e.smartha_sunrise_jd = f.smartha_sunrise_jd;
    e.vaishnava_year = f.vaishnava.year;
    e.vaishnava_month = f.vaishnava.month;
    e.vaishnava_day = f.vaishnava.day;
    e.vaishnava_sunrise_jd = f.vaishnava_sunrise_jd;
    e.reasoning = f.lead + f.rule + ". Lunar month: " + std::string(month_name) + ".";
    return e;
}

std::optional<EkadashiFasts> ekadashi_fasts_of_day(const CivilDate& day, std::uint32_t target,
                                                   const Observer& observer) {
    if (target != 11 && target != 26) {
        throw InvalidValue("ekadashi: tithi " + std::to_string(target) + " is no Ekadashi (11 or 26)");
    }
    ensure_initialised();
    const double s = date_sunrise(observer.time.local_midnight(day), observer.place);
    if (s == 0.0) return std::nullopt;
    return ekadashi_fasts(target, s, day, observer);
}

std::vector<EkadashiOccurrence> compute_ekadashis(const std::vector<EkadashiDef>& defs, std::int32_t year,
                                                  const Observer& observer) {
    ensure_initialised();
    CallScope scope;
    // Every definition is checked before anything is resolved, so bad data never yields a partial answer.
    for (const EkadashiDef& def : defs) {
        if (def.month < 1 || def.month > 12) {
            throw Panic("ekadashi definition for month " + std::to_string(def.month) + ": month is outside 1..12");
        }
    }

    // Three years of new-moon months: a winter month's fortnights can fall on either side of the year.
    std::vector<LunarMonth> months;
    for (std::int64_t y = std::int64_t{year} - 1; y <= std::int64_t{year} + 1; ++y) {
        if (y < std::numeric_limits<std::int32_t>::min() || y > std::numeric_limits<std::int32_t>::max()) {
            continue;  // no such year to compute
        }
        const std::vector<LunarMonth> part = compute_lunar_months(static_cast<std::int32_t>(y), false);
        months.insert(months.end(), part.begin(), part.end());
    }

    // A fortnight's Smartha day is the local date of a sunrise within its month, so a month that
    // ends more than a day (any civil offset) before the year or begins a day after it cannot give one.
    const double year_opens = julday(year, 1, 1, 0.0) - 1.0;
    const double year_closes = julday(year, 12, 31, 0.0) + 2.0;
    std::vector<EkadashiOccurrence> kept;
    for (const EkadashiDef& def : defs) {
        const std::string_view month_name = LUNAR_MONTH_NAMES[def.month - 1];
        for (const LunarMonth& month : months) {
            if (month.number != def.month || month.is_adhik) continue;
            if (month.end_jd < year_opens || month.start_jd > year_closes) continue;
            for (const bool shukla : {true, false}) {
                auto e = resolve_ekadashi(def.month, month_name, shukla, shukla ? def.shukla_name : def.krishna_name,
                                          month.start_jd, month.end_jd, observer);
                if (e && e->smartha_year == year) kept.push_back(std::move(*e));
            }
        }
    }
    sort_by_jd(
        kept, [](const EkadashiOccurrence& e) { return e.smartha_sunrise_jd; },
        "ekadashi occurrences: smartha_sunrise_jd");

    // The overlapping year lists (and repeated definitions) give the same fortnight more than once.
    std::vector<EkadashiOccurrence> out;
    for (EkadashiOccurrence& e : kept) {
        if (!out.empty()) {
            const EkadashiOccurrence& last = out.back();
            if (last.smartha_year == e.smartha_year && last.smartha_month == e.smartha_month &&
                last.smartha_day == e.smartha_day && last.paksha == e.paksha && last.lunar_month == e.lunar_month) {
                continue;
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace almarind
