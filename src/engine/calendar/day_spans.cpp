#include "calendar/day_spans.hpp"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/names.hpp"
#include "civil/julian.hpp"
#include "civil/validate.hpp"
#include "civil/weekday.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A limb's circle: its angle, the width and count of its parts, and how part k is numbered and
// named. The karana's parts are the 60 half-tithis.
struct Circle {
    Angle angle;
    double width;
    std::uint32_t count;
};

constexpr Circle kTithi{Angle::Elongation, 12.0, 30};
constexpr Circle kNakshatra{Angle::SiderealMoon, kNakshatraDegrees, 27};
constexpr Circle kYoga{Angle::YogaSum, kNakshatraDegrees, 27};
constexpr Circle kKarana{Angle::Elongation, 6.0, 60};

// A limb at a moment as its part of the circle and its span.
struct Part {
    std::uint32_t index;  // 0..count-1
    double start_jd;
    double end_jd;
};

LimbSpan span_of(const Circle& c, std::uint32_t k, double start, double end) {
    LimbSpan s;
    s.start_jd = start;
    s.end_jd = end;
    if (c.count == 30) {
        s.number = k + 1;
        s.name = tithi_label(s.number);
    } else if (c.count == 60) {
        s.number = karana_number(k);
        s.name = KARANA_NAMES[s.number - 1];
    } else {
        s.number = k + 1;
        s.name = c.angle == Angle::SiderealMoon ? NAKSHATRA_NAMES[k] : YOGA_NAMES[k];
    }
    return s;
}

// The half-tithi of a karana: the one of the tithi's two halves that carries its number.
std::uint32_t half_tithi(std::uint32_t tithi_number, std::uint32_t karana) {
    const std::uint32_t first = 2 * (tithi_number - 1);
    return karana_number(first) == karana ? first : first + 1;
}

// The spans from the limb at one moment to the limb at the next: the first and the last are those
// limbs as computed there; the parts between them are searched forward from the end of the one
// before, and the last of them ends where the next moment's limb begins.
std::vector<LimbSpan> spans_between(const Circle& c, const Part& at, const Part& next) {
    std::vector<LimbSpan> out;
    out.push_back(span_of(c, at.index, at.start_jd, at.end_jd));
    const std::uint32_t steps = (next.index + c.count - at.index) % c.count;
    if (steps == 0) return out;  // the limb lasts past the next moment
    double from = at.end_jd;
    for (std::uint32_t s = 1; s < steps; ++s) {
        const std::uint32_t k = (at.index + s) % c.count;
        // The tithi's closing angle is 360 for the last one, as the limbs at sunrise search it.
        const double target = c.count == 30 ? 12.0 * (k + 1) : closing_target(k, c.width);
        const double to =
            s + 1 == steps ? next.start_jd : find_crossing_forward(c.angle, from, target, 2.0).value_or(from + 1.0);
        out.push_back(span_of(c, k, from, to));
        from = to;
    }
    out.push_back(span_of(c, next.index, next.start_jd, next.end_jd));
    return out;
}

Part tithi_part(const FiveLimbs& f) { return {f.tithi.number - 1, f.tithi.start_jd, f.tithi.end_jd}; }
Part part_of_nakshatra(const NakshatraLimb& n) { return {n.number - 1, n.start_jd, n.end_jd}; }
Part nakshatra_part(const FiveLimbs& f) { return part_of_nakshatra(f.nakshatra); }
Part yoga_part(const FiveLimbs& f) { return {f.yoga.number - 1, f.yoga.start_jd, f.yoga.end_jd}; }
Part karana_part(const FiveLimbs& f) {
    return {half_tithi(f.tithi.number, f.karana.number), f.karana.start_jd, f.karana.end_jd};
}

}  // namespace

std::vector<LimbSpan> nakshatra_spans(double from_jd, double to_jd) {
    return spans_between(kNakshatra, part_of_nakshatra(nakshatra_at(from_jd)), part_of_nakshatra(nakshatra_at(to_jd)));
}

std::vector<DaySpans> compute_days(const CivilDate& start, const CivilDate& end, const Observer& observer) {
    check_date_range_place(start, end, observer);
    ensure_initialised();
    CallScope scope;

    // The dates, and the one after the last: its limbs close the last day's spans.
    std::vector<DaySpans> days;
    const double first = julday(start.year, start.month, start.day, 12.0);
    const double last = julday(end.year, end.month, end.day, 12.0);
    if (last < first) return days;
    for (double noon = first; noon <= last + 1.25; noon += 1.0) {
        DaySpans d;
        d.date = revjul_date(noon);
        d.weekday = weekday_of_date(d.date);
        days.push_back(std::move(d));
    }
    // Every sunrise first, and the positions there, so that each day's searches find
    // interpolation nodes on both sides of their crossings; then the limbs as compute_almarind
    // finds them (its SunData, the limbs at limb_moment). The date after the last closes the spans
    // with its sunrise and limbs alone: its sunset is not searched.
    std::vector<double> moments(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        const double midnight = observer.time.local_midnight(days[i].date);
        days[i].limbs.sun = i + 1 < days.size() ? compute_sun_data(days[i].date, observer)
                                                : SunData{date_sunrise(midnight, observer.place), 0.0, kNaN};
        moments[i] = limb_moment(days[i].limbs.sun, midnight);
        note_anchor(moments[i]);
    }
    for (std::size_t i = 0; i < days.size(); ++i) {
        const SunData sun = days[i].limbs.sun;
        days[i].limbs = compute(days[i].weekday, moments[i]);
        days[i].limbs.sun = sun;
    }
    for (std::size_t i = 0; i + 1 < days.size(); ++i) {
        DaySpans& d = days[i];
        const FiveLimbs& a = d.limbs;
        const FiveLimbs& b = days[i + 1].limbs;
        d.next_sunrise_jd = b.sun.sunrise_jd;
        d.tithis = spans_between(kTithi, tithi_part(a), tithi_part(b));
        d.nakshatras = spans_between(kNakshatra, nakshatra_part(a), nakshatra_part(b));
        d.yogas = spans_between(kYoga, yoga_part(a), yoga_part(b));
        d.karanas = spans_between(kKarana, karana_part(a), karana_part(b));
        const SunData& s = a.sun;
        if (s.sunrise_jd != 0.0 && s.sunset_jd != 0.0 && std::isfinite(s.day_duration_hours)) {
            // The day's length unrounded, as the writers' published tables have always taken it.
            const double hours = (s.sunset_jd - s.sunrise_jd) * 24.0;
            d.windows = muhurat(d.weekday, s.sunrise_jd, hours, DayTables::Published);
            d.choghadiya = choghadiya(d.weekday, s.sunrise_jd, s.sunset_jd, hours, DayTables::Published);
        }
    }
    days.pop_back();
    return days;
}

}  // namespace almarind
