#include "observance/shraddha.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "astro/ephemeris.hpp"
#include "astro/sun.hpp"
#include "calendar/limbs.hpp"
#include "calendar/local_day.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/names.hpp"
#include "civil/civil_date.hpp"
#include "civil/julian.hpp"
#include "civil/observer.hpp"
#include "civil/weekday.hpp"
#include "observance/festival.hpp"
#include "observance/tithi.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

// The probe windows of the monthly rite: the first falls 13 to 47 days after the death, each
// later one 26 to 32 days after the previous rite (a lunar month is 29.5 days, and the tithi may
// fall on either neighbouring sunrise).
constexpr int kFirstMonthlyFrom = 13;
constexpr int kFirstMonthlyTries = 35;
constexpr int kNextMonthlyFrom = 26;
constexpr int kNextMonthlyTo = 32;

// Pitru paksha is looked for from 1 September on, the first day of the dark half of nija
// Bhadrapada that holds the tithi. Its last days can fall after mid-October (late in a year after
// an adhika month, and later still centuries ahead as the ingresses move through the calendar),
// so the walk covers the days to the end of October; the first match is taken, so a year found
// within the first 45 days keeps its date.
constexpr int kPitruWalkDays = 61;
constexpr std::uint32_t kBhadrapada = 6;
constexpr std::uint32_t kFirstDarkTithi = 16;
// Days after an anniversary (or the death) before which the next cannot fall: a lunar year of
// twelve months is 354 days, and the tithi may move a day.
constexpr double kLunarYearFloorDays = 340.0;

// The month that holds the instant (start_jd <= jd < end_jd), looked up in the lunar months of
// `year` (kept by the call's memo) and, near the year's ends, of the neighbouring year; nothing
// when none holds it.
std::optional<LunarMonth> month_containing(double jd, std::int32_t year) {
    const std::int64_t y = year;
    for (std::int64_t candidate : {y, y - 1, y + 1}) {
        if (candidate < std::numeric_limits<std::int32_t>::min() ||
            candidate > std::numeric_limits<std::int32_t>::max()) {
            continue;
        }
        for (const LunarMonth& m : compute_lunar_months(static_cast<std::int32_t>(candidate), false)) {
            if (m.start_jd <= jd && jd < m.end_jd) return m;
        }
    }
    return std::nullopt;
}

// The moment the day's limbs are read: its sunrise, or 06:00 local where the Sun does not rise.
double day_moment(const CivilDate& date, const Observer& observer) {
    const LocalDay day = local_day(date, observer);
    return limb_moment(SunData{day.sunrise_jd, 0.0, 0.0}, day.midnight_jd);
}

std::uint32_t month_number(const std::optional<LunarMonth>& m) { return m ? m->number : 0; }

// The definition the festival resolver places the anniversary by: the death tithi at sunrise in
// the nija month of the death.
std::vector<FestivalDef> anniversary_definition(std::uint32_t lunar_month, std::uint32_t tithi) {
    FestivalDef def;
    def.id = "shraddha";
    def.name = "Shraddha";
    def.rule = "tithi_at_sunrise";
    def.lunar_month = lunar_month;
    def.tithi = tithi;
    def.priority = Priority::Paraviddha;
    def.adhika_maasa = AdhikaMaasa::NijaOnly;
    def.kaala = Kaala::Sunrise;
    return {def};
}

bool is_month_number(std::uint32_t m) { return m >= 1 && m <= 12; }

TithiOccurrence occurrence(std::uint32_t tithi, double sunrise_jd, const CivilTime& time) {
    const CivilDate d = time.local_date(sunrise_jd);
    const std::uint32_t w = weekday_of_date(d);
    const FiveLimbs limbs = compute(w, sunrise_jd);

    TithiOccurrence o;
    o.tithi_name = tithi_label(tithi);
    o.paksha = paksha_name(tithi);
    o.nakshatra_name = nakshatra_name(limbs.nakshatra.number);
    // The occurrence's sunrise is the sunrise of its own local date.
    o.masa = lunar_month_name(month_number(month_containing(sunrise_jd, d.year)));
    o.vara = VARA_ENGLISH_NAMES[w];
    o.jd = sunrise_jd;
    o.year = d.year;
    o.month = d.month;
    o.day = d.day;
    o.tithi_number = tithi;
    return o;
}

// Years after `from` by `offset`, or nothing beyond the representable years.
bool year_at(std::int32_t from, std::uint64_t offset, std::int32_t& out) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) * 2 + 1) return false;
    const std::int64_t y = static_cast<std::int64_t>(from) + static_cast<std::int64_t>(offset);
    if (y > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(y);
    return true;
}

// The year's anniversary among its occurrences (not empty): the one of the year's own anchoring
// ingress; else (its month began in the December before the next year's ingress) the first.
const FestivalOccurrence& anniversary_of_year(const std::vector<FestivalOccurrence>& found) {
    for (const FestivalOccurrence& f : found) {
        if (f.anchored_in_year) return f;
    }
    return found.front();
}

// The sunrise of the first anniversary more than kLunarYearFloorDays after `after_jd` (the day of
// the death or of the last anniversary): the occurrences the resolver finds in the civil years that
// instant and the next fall in, the earliest after it. Nothing where none is found (a month whose
// tithi holds at no sunrise, or a year beyond the representable ones).
std::optional<double> next_anniversary(const std::vector<FestivalDef>& def, double after_jd, const Observer& observer) {
    const double from = after_jd + kLunarYearFloorDays;
    const std::int32_t first_year = observer.time.local_date(from).year;
    std::optional<double> best;
    for (std::uint64_t k = 0; k < 2 && !best; ++k) {
        std::int32_t y = 0;
        if (!year_at(first_year, k, y)) break;
        for (const FestivalOccurrence& f : compute_festivals(def, y, observer, false)) {
            const double s = local_day(CivilDate{f.year, f.month, f.day}, observer).sunrise_jd;
            if (s > from && (!best || s < *best)) best = s;
        }
    }
    return best;
}

// The rite falls where the death tithi holds at a sunrise; no sunrise (polar) holds nothing.
bool holds(double sunrise_jd, std::uint32_t tithi) { return sunrise_jd != 0.0 && tithi_at_jd(sunrise_jd) == tithi; }

// The day of a kshaya death tithi, one that holds at no sunrise: the day on which it begins, whose
// sunrise holds the tithi before and whose next sunrise the tithi after.
bool begins_kshaya(double sunrise_jd, double next_sunrise_jd, std::uint32_t tithi) {
    if (sunrise_jd == 0.0 || next_sunrise_jd == 0.0) return false;
    const std::uint32_t before = tithi == 1 ? 30 : tithi - 1;
    const std::uint32_t after = tithi == 30 ? 1 : tithi + 1;
    return tithi_at_jd(sunrise_jd) == before && tithi_at_jd(next_sunrise_jd) == after;
}

// The sunrise of the rite's day in the window from + first .. from + last (the dates' own sunrises
// when `from` is a local midnight): the first of the sunrises
// after those instants that holds the tithi. Where none does, the civil days of the window are
// walked one by one (a sunrise the probes skipped as the time of sunrise drifts, or a kshaya tithi):
// the first day whose sunrise holds the tithi or on which the kshaya tithi begins; 0.0 for neither.
double rite_sunrise(double from, bool from_midnight, int first, int last, std::uint32_t tithi,
                    const Observer& observer) {
    for (int k = first; k <= last; ++k) {
        const double s =
            from_midnight ? date_sunrise(from + k, observer.place) : sunrise_after(from + k, observer.place);
        if (holds(s, tithi)) return s;
    }
    const CivilDate c0 = observer.time.local_date(from + first);
    const auto sunrise_of_day = [&](int n) {
        const CivilDate c = date_after(c0, n);
        return local_day(c, observer).sunrise_jd;
    };
    for (int n = 0; n <= last - first + 1; ++n) {
        const double s = sunrise_of_day(n);
        if (holds(s, tithi) || begins_kshaya(s, sunrise_of_day(n + 1), tithi)) return s;
    }
    return 0.0;
}

constexpr std::uint64_t kMaxMonthlyRites = 2500;  // about 202 years of lunar months
constexpr std::uint64_t kMaxRiteYears = 200;

// Throws InvalidValue naming a count that would carry the timeline past the ephemeris's range, or
// one beyond two centuries of rites (more is no family's timeline and would cost minutes), before
// any work is done and any memory is reserved.
void require_within_range(const CivilDate& death_date, const CivilTime& time, std::uint64_t monthly_count,
                          std::uint64_t annual_years, std::uint64_t pitru_paksha_years) {
    const double hi = ephemeris_range().hi;
    // About the first of January of a year, for a bound.
    const auto new_year = [](double year) { return 2451545.0 + (year - 2000.0) * 365.2425; };
    const double death = time.local_midnight(death_date);
    // The instant each list reaches at most: a monthly rite per 29.6 days after the first window;
    // an annual rite of year Y reads the lunar months of Y + 1, and they the ingresses up to the
    // January of Y + 3; a pitru-paksha of year Y the ingresses up to the January of Y + 2.
    struct Reach {
        const char* name;
        std::uint64_t count;
        double jd;
        std::uint64_t most;
    };
    const Reach reaches[] = {
        {"monthly_count", monthly_count,
         death + kFirstMonthlyFrom + kFirstMonthlyTries + 29.6 * static_cast<double>(monthly_count), kMaxMonthlyRites},
        {"annual_years", annual_years, new_year(death_date.year + static_cast<double>(annual_years) + 3.0) + 20.0,
         kMaxRiteYears},
        {"pitru_paksha_years", pitru_paksha_years,
         new_year(death_date.year + static_cast<double>(pitru_paksha_years) + 1.0) + 20.0, kMaxRiteYears},
    };
    for (const Reach& r : reaches) {
        if (r.count > 0 && !(r.jd <= hi)) {
            throw InvalidValue(std::string(r.name) + " " + std::to_string(r.count) + " carries the timeline past " +
                               range_text());
        }
    }
    for (const Reach& r : reaches) {
        if (r.count > r.most) {
            throw InvalidValue(std::string(r.name) + " must be at most " + std::to_string(r.most) +
                               " (two centuries of rites), got " + std::to_string(r.count));
        }
    }
}

}  // namespace

std::uint32_t lunar_month_for_date(const CivilDate& date, const Observer& observer) {
    ensure_initialised();
    CallScope scope;
    return month_number(month_containing(day_moment(date, observer), date.year));
}

namespace {

// The death's tithi and month, and the anniversaries the resolver finds in the target year.
struct Anniversaries {
    std::uint32_t tithi = 0;
    std::uint32_t lunar_month = 0;
    std::vector<FestivalOccurrence> found;
};

Anniversaries anniversaries_in(const CivilDate& death, std::int32_t target_year, const Observer& observer) {
    Anniversaries a;
    const double d = day_moment(death, observer);
    a.tithi = tithi_at_jd(d);
    a.lunar_month = month_number(month_containing(d, death.year));
    if (!is_month_number(a.lunar_month)) return a;  // no month to place the rite in
    a.found = compute_festivals(anniversary_definition(a.lunar_month, a.tithi), target_year, observer, false);
    return a;
}

ShraddhaResult shraddha_result(const CivilDate& death, std::int32_t target_year, const Anniversaries& a,
                               const FestivalOccurrence& f) {
    ShraddhaResult r;
    r.tithi = a.tithi;
    r.lunar_month = a.lunar_month;
    r.lunar_month_name = lunar_month_name(a.lunar_month);
    r.year = f.year;
    r.month = f.month;
    r.day = f.day;
    r.sunrise_jd = f.sunrise_jd;

    const bool bright = a.tithi < kFirstDarkTithi;
    const std::uint32_t within = bright ? a.tithi : a.tithi - 15;
    r.reasoning = "Shraddha for death on " + format_date(death.year, death.month, death.day) + " (Tithi " +
                  std::to_string(within) + " " + std::string(bright ? kShukla : kKrishna) + " Paksha, " +
                  std::string(r.lunar_month_name) + " month). In " + std::to_string(target_year) +
                  ", this Tithi prevails at sunrise on " + format_date(f.year, f.month, f.day) + ".";
    return r;
}

}  // namespace

std::optional<ShraddhaResult> compute_shraddha(const CivilDate& death, std::int32_t target_year,
                                               const Observer& observer) {
    ensure_initialised();
    CallScope scope;
    const Anniversaries a = anniversaries_in(death, target_year, observer);
    if (a.found.empty()) return std::nullopt;
    return shraddha_result(death, target_year, a, anniversary_of_year(a.found));
}

std::vector<ShraddhaResult> compute_shraddha_anniversaries(const CivilDate& death, std::int32_t target_year,
                                                           const Observer& observer) {
    ensure_initialised();
    CallScope scope;
    const Anniversaries a = anniversaries_in(death, target_year, observer);
    std::vector<ShraddhaResult> out;
    for (const FestivalOccurrence& f : a.found) out.push_back(shraddha_result(death, target_year, a, f));
    return out;
}

TithiOccurrence occurrence_at_sunrise(std::uint32_t tithi, double sunrise_jd, const Observer& observer) {
    ensure_initialised();
    CallScope scope;
    return occurrence(tithi, sunrise_jd, observer.time);
}

ShraddhaTimeline compute_shraddha_timeline(const CivilDate& death, const Observer& observer,
                                           std::uint64_t monthly_count, std::uint64_t annual_years,
                                           std::uint64_t pitru_paksha_years) {
    ShraddhaTimeline t;
    // The counts checked, then the lists sized, before any work.
    require_within_range(death, observer.time, monthly_count, annual_years, pitru_paksha_years);
    t.monthly_shraddhas.reserve(monthly_count);
    t.annual_shraddhas.reserve(annual_years);
    t.pitru_paksha_dates.reserve(pitru_paksha_years);

    ensure_initialised();
    CallScope scope;

    const double d = day_moment(death, observer);
    const std::uint32_t tithi = tithi_at_jd(d);
    const CivilDate death_local{death.year, death.month, death.day};
    const FiveLimbs limbs = compute(weekday_of_date(death_local), d);
    const std::uint32_t lunar_month = month_number(month_containing(d, death.year));

    t.death_date = format_date(death.year, death.month, death.day);
    t.death_tithi = tithi_label(tithi);
    t.death_tithi_number = tithi;
    t.death_paksha = paksha_name(tithi);
    t.death_nakshatra = nakshatra_name(limbs.nakshatra.number);
    t.death_masa = lunar_month_name(lunar_month);

    // The third, tenth and thirteenth days, the day of death counted as the first.
    const auto day_count = [&](int days) {
        const CivilDate c = date_after(death, days);
        return format_date(c.year, c.month, c.day);
    };
    t.teesra = day_count(2);
    t.dashama = day_count(9);
    t.terahvin = day_count(12);

    // Monthly rites: the death tithi at sunrise in each following lunar month; a month whose
    // probe window misses the tithi ends the list.
    const double death_midnight = observer.time.local_midnight(death);
    if (monthly_count > 0) {
        double s = rite_sunrise(death_midnight, true, kFirstMonthlyFrom, kFirstMonthlyFrom + kFirstMonthlyTries - 1,
                                tithi, observer);
        while (s != 0.0) {
            t.monthly_shraddhas.push_back(occurrence(tithi, s, observer.time));
            if (t.monthly_shraddhas.size() >= monthly_count) break;
            s = rite_sunrise(s, false, kNextMonthlyFrom, kNextMonthlyTo, tithi, observer);
        }
    }

    // Annual rites: the i-th is the anniversary in the i-th lunar year after the death, whatever
    // civil year it falls in (the nija month of the death comes once a lunar year, 354 to 385 days
    // after the last), placed by the festival resolver.
    if (is_month_number(lunar_month)) {
        const std::vector<FestivalDef> def = anniversary_definition(lunar_month, tithi);
        double last = d;
        for (std::uint64_t i = 1; i <= annual_years; ++i) {
            const std::optional<double> s = next_anniversary(def, last, observer);
            if (!s) break;
            t.annual_shraddhas.push_back(occurrence(tithi, *s, observer.time));
            last = *s;
        }
    }

    // Pitru paksha: the dark fortnight of Bhadrapada (the nija month), from the year of death.
    if (tithi >= kFirstDarkTithi) {
        for (std::uint64_t i = 0; i < pitru_paksha_years; ++i) {
            std::int32_t y = 0;
            if (!year_at(death.year, i, y)) break;
            const double first = julday(y, 9, 1, 12.0);
            const auto sunrise_of_day = [&](int n) {
                const CivilDate c = revjul_date(first + n);
                return local_day(c, observer).sunrise_jd;
            };
            for (int n = 0; n < kPitruWalkDays; ++n) {
                const double s = sunrise_of_day(n);
                if (!holds(s, tithi) && !begins_kshaya(s, sunrise_of_day(n + 1), tithi)) continue;
                const std::optional<LunarMonth> m = month_containing(s, observer.time.local_date(s).year);
                if (m && m->number == kBhadrapada && !m->is_adhik) {
                    t.pitru_paksha_dates.push_back(occurrence(tithi, s, observer.time));
                    break;
                }
            }
        }
    }
    return t;
}

}  // namespace almarind
