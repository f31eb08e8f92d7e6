#include "observance/fixing_limb.hpp"

#include <array>

#include "calendar/names.hpp"
#include "civil/julian.hpp"
#include "civil/weekday.hpp"

namespace almarind {

const FiveLimbs& SunriseLimbs::of(const CivilDate& date) {
    const auto key = std::make_tuple(date.year, date.month, date.day);
    auto it = days_.find(key);
    if (it == days_.end()) {
        const Observer at_midnight{observer_.place, CivilTime::fixed(observer_.time.midnight_offset(date))};
        it = days_.emplace(key, compute_almarind(date, at_midnight, weekday_of_date(date))).first;
    }
    return it->second;
}

namespace {

// The number and span of the limb of that kind at a date's sunrise.
struct AtSunrise {
    std::uint32_t number;
    double start_jd, end_jd;
};

AtSunrise at_sunrise(FixingKind kind, const FiveLimbs& f) {
    if (kind == FixingKind::Tithi) return {f.tithi.number, f.tithi.start_jd, f.tithi.end_jd};
    return {f.nakshatra.number, f.nakshatra.start_jd, f.nakshatra.end_jd};
}

}  // namespace

std::optional<FixingLimb> fixing_limb(FixingKind kind, std::uint32_t number, const CivilDate& day, SunriseLimbs& sky) {
    const std::uint32_t count = kind == FixingKind::Tithi ? 30 : 27;
    const auto after = [count](std::uint32_t n) { return n % count + 1; };
    const CivilDate next = date_after(day, 1), previous = date_after(day, -1);
    FixingLimb limb;
    limb.kind = kind;
    limb.number = number;
    for (const CivilDate& d : std::array{day, next, previous}) {
        const FiveLimbs& f = sky.of(d);
        if (at_sunrise(kind, f).number != number) continue;
        if (kind == FixingKind::Tithi) {
            limb.name = f.tithi.label;
            limb.paksha = f.tithi.paksha;
            limb.start_jd = f.tithi.start_jd;
            limb.end_jd = f.tithi.end_jd;
        } else {
            limb.name = std::string(f.nakshatra.name);
            limb.lord = f.nakshatra.lord;
            limb.pada = f.nakshatra.pada;
            limb.start_jd = f.nakshatra.start_jd;
            limb.end_jd = f.nakshatra.end_jd;
        }
        return limb;
    }
    // Kshaya: begun after the first sunrise, ended before the second.
    for (const auto& [first, second] : std::array{std::pair{day, next}, std::pair{previous, day}}) {
        const AtSunrise a = at_sunrise(kind, sky.of(first));
        const AtSunrise b = at_sunrise(kind, sky.of(second));
        if (after(a.number) != number || after(number) != b.number) continue;
        limb.start_jd = a.end_jd;
        limb.end_jd = b.start_jd;
        if (kind == FixingKind::Tithi) {
            limb.name = tithi_label(number);
            limb.paksha = paksha_name(number);
        } else {
            limb.name = std::string(nakshatra_name(number));
            limb.lord = NAKSHATRA_LORDS[number - 1];
        }
        return limb;
    }
    return std::nullopt;
}

}  // namespace almarind
