#include "observance/tithi.hpp"

#include <algorithm>
#include <cmath>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/limbs.hpp"
#include "civil/julian.hpp"
#include "civil/observer.hpp"

namespace almarind {

namespace {

// The tithi before t in the cycle of thirty (30 before 1). Any other value has no predecessor
// that tithi_at_jd can return.
std::uint32_t preceding_tithi(std::uint32_t t) { return t == 1 ? 30 : t - 1; }

}  // namespace

std::uint32_t tithi_at_jd(double jd) {
    ensure_initialised();
    const double e = angle_at(Angle::Elongation, jd);
    // A failed position gives no meaningful angle; keep the number in 1..30 regardless.
    if (!(e >= 0.0 && e < 360.0)) return 1;
    return static_cast<std::uint32_t>(std::trunc(e / 12.0)) + 1;
}

bool tithi_present_in_window(std::uint32_t tithi, double start, double end) {
    ensure_initialised();
    const double mid = (start + end) * 0.5;
    if (tithi_at_jd(mid) == tithi) return true;

    const double opening = (static_cast<double>(tithi) - 1.0) * 12.0;
    const double closing = static_cast<double>(tithi) * 12.0;  // 360 for tithi 30: the new moon
    std::optional<double> s = find_crossing_backward(Angle::Elongation, start, opening, 2.0);
    if (!s) s = find_crossing_forward(Angle::Elongation, start, opening, 2.0);
    const std::optional<double> e = find_crossing_forward(Angle::Elongation, start, closing, 2.0);
    return s && e && *e > *s && *e > start && *s < end;
}

ElongationArc tithi_arc(std::uint32_t tithi, bool avoid_bhadra) {
    const double lo = (static_cast<double>(tithi) - 1.0) * 12.0;
    const ElongationArc whole{lo, lo + 12.0};
    if (!avoid_bhadra) return whole;
    // Karanas 1..60 of six degrees each; 2..57 cycle through the seven movable ones, Vishti last.
    const auto vishti = [](std::uint32_t k) { return k >= 2 && k <= 57 && (k - 2) % 7 == 6; };
    if (vishti(2 * tithi - 1)) return {lo + 6.0, lo + 12.0};
    if (vishti(2 * tithi)) return {lo, lo + 6.0};
    return whole;
}

std::optional<Span> arc_span_near(ElongationArc arc, double start) {
    ensure_initialised();
    constexpr double kReach = 2.0;
    const auto span_from = [&](double s) -> std::optional<Span> {
        const std::optional<double> e = find_crossing_forward(Angle::Elongation, s, arc.hi, kReach);
        if (!e) return std::nullopt;
        return Span{s, *e};
    };
    if (const std::optional<double> s = find_crossing_backward(Angle::Elongation, start, arc.lo, kReach)) {
        const std::optional<Span> span = span_from(*s);
        if (span && span->end > start) return span;
    }
    if (const std::optional<double> s = find_crossing_forward(Angle::Elongation, start, arc.lo, kReach)) {
        return span_from(*s);
    }
    return std::nullopt;
}

double arc_cover(ElongationArc arc, double start, double end) {
    const std::optional<Span> span = arc_span_near(arc, start);
    if (!span) return 0.0;
    const double cover = std::min(span->end, end) - std::max(span->start, start);
    return cover > 0.0 ? cover : 0.0;
}

std::optional<LocalSunrise> find_tithi_at_sunrise_in_range(std::uint32_t tithi, double start_jd, double end_jd,
                                                           const Observer& observer, SunlessDates sunless) {
    ensure_initialised();
    double g = observer.time.local_midnight(observer.time.local_date(start_jd));
    // Written as a negated comparison so that a NaN bound ends the walk instead of running it forever.
    if (!(g <= end_jd)) return std::nullopt;

    const std::uint32_t before = preceding_tithi(tithi);
    std::optional<LocalSunrise> fallback;
    bool fallback_closed = false;  // the run of sunrises in the preceding tithi has ended
    for (;;) {
        const double sunrise = date_sunrise(g, observer.place);
        const bool risen = sunrise != 0.0;
        // A date without a sunrise of its own holds no tithi at sunrise, unless it is read at 06:00.
        const bool read = risen || sunless == SunlessDates::AtSixLocal;
        // (g steps whole days, so across a change of the clock it is off the date's own midnight.)
        const double h = risen || !read ? sunrise : date_moment(0.0, observer.time.local_date(g + 0.5), observer);
        if (h > end_jd) break;
        const std::uint32_t t = read ? tithi_at_jd(h) : 0;
        // A sunrise before the span opens (the month's new moon comes later that day) still lies in
        // the previous month: its Amavasya is not this month's. Only a kshaya Pratipada takes that
        // day, the day on which it begins.
        const bool before_start = h < start_jd;
        if (t == tithi && !before_start) return LocalSunrise{h, observer.time.local_datetime(h), risen};
        // A kshaya tithi never holds at a sunrise: its day is the one on which it begins, the last
        // of the sunrises in the tithi before it (whose next sunrise is in the tithi after it).
        if (t == before && !fallback_closed && (!before_start || tithi == 1)) {
            fallback = LocalSunrise{h, observer.time.local_datetime(h), risen};
        } else if (fallback) {
            fallback_closed = true;
        }
        g = g + 1.0;
        if (!(g <= end_jd)) break;
    }
    return fallback;
}

std::string kshaya_words(const std::string& lead, std::uint32_t tithi, double after, const CivilDate& keeper,
                         const Observer& observer) {
    std::string text = lead + " is kshaya, holding at no sunrise";
    if (const std::optional<Span> span = arc_span_near(tithi_arc(tithi, false), after)) {
        const CivilDateTime from = observer.time.local_datetime(span->start);
        const CivilDateTime to = observer.time.local_datetime(span->end);
        text += ": it begins at " + format_time(from) + " on " + format_date(from) + " and ends at " + format_time(to) +
                " on " + format_date(to);
    }
    return text + "; " + format_date(keeper) + ", the day on which it begins, keeps it";
}

}  // namespace almarind
