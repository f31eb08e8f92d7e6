// The star of the month's full moon: the Tamil festivals kept on the full moon of a solar month
// with the nakshatra the Moon then holds. Thaipusam is the full moon of Thai joined with Pusam
// (Pushya), Panguni Uttiram that of Panguni with Uttiram (Uttara Phalguni), Karthigai Deepam that
// of Karthigai with Karthigai (Krittika), the lamps lit at dusk. The Tamil almanacs name the
// festival by the month's full moon and its star ("Thai Poosam", the Poosam of Thai's pournami);
// the Government of Tamil Nadu's lists keep Thaipusam on 25 January 2024 (the full moon's day,
// Pusam from 08:16) and on 11 February 2025 (Pusam ends at 18:34, before the full moon's day), and
// Karthigai Deepam on the evening Karthigai holds: 13 December 2024, 3 December 2025.
//
// The rule: of the nakshatra's spans, the one nearest a full moon (the end of Purnima) of the
// solar month the ingress opens; its day is
// - with `evening`: the day whose pradosha (the evening after sunset) the span pervades more, the
//   earlier when equal; where it touches no evening, the day at whose sunrise it prevails;
// - otherwise the day of the full moon (its sunrise to the next) when the span touches it, else the
//   day at whose sunrise the span prevails, else (a span between two sunrises) the day it begins.
#include <cmath>
#include <string>

#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/local_day.hpp"
#include "calendar/names.hpp"
#include "civil/julian.hpp"
#include "observance/festival_rules.hpp"
#include "observance/kaala.hpp"
#include "observance/tithi.hpp"

namespace almarind::festival_rules {

// The span of nakshatra n that begins at the first crossing of its opening edge after `from`.
std::optional<StarSpan> star_span_after(std::uint32_t n, double from) {
    const double opening = static_cast<double>(n - 1) * kNakshatraDegrees;
    const double closing = std::fmod(static_cast<double>(n) * kNakshatraDegrees, 360.0);
    const std::optional<double> s = find_crossing_forward(Angle::SiderealMoon, from, opening, 29.0);
    if (!s) return std::nullopt;
    const std::optional<double> e = find_crossing_forward(Angle::SiderealMoon, *s, closing, 2.0);
    if (!e) return std::nullopt;
    return StarSpan{*s, *e};
}

// The civil day whose sunrise-to-sunrise holds jd: the date of the last sunrise at or before it.
CivilDate day_holding(double jd, const Observer& observer) {
    CivilDate d = observer.time.local_date(jd);
    const double rise = local_day(d, observer).sunrise_jd;
    if (rise != 0.0 && jd < rise) d = date_after(d, -1);
    return d;
}

// The local date and time of a moment, "YYYY-MM-DD HH:MM".
std::string when(double jd, const Observer& observer) {
    const CivilDateTime t = observer.time.local_datetime(jd);
    return format_date(t) + " " + format_time(t);
}

namespace {

using Span = StarSpan;

double distance(const Span& span, double jd) {
    if (jd < span.start) return span.start - jd;
    if (jd > span.end) return jd - span.end;
    return 0.0;
}

double overlap(const Span& span, double from, double to) {
    return std::fmax(0.0, std::fmin(span.end, to) - std::fmax(span.start, from));
}

}  // namespace

std::optional<FestivalOccurrence> resolve_full_moon_star(const FestivalDef& def, const SankrantiEvent& a,
                                                         double next_ingress, const Observer& observer) {
    const std::uint32_t n = *def.nakshatra;
    // The month's full moons, and for each the span nearest it that lies in the month.
    std::optional<Span> best;
    double best_distance = 0.0;
    double full_moon = 0.0;
    for (double from = a.jd; from < next_ingress;) {
        const std::optional<double> f = find_crossing_forward(Angle::Elongation, from, 180.0, 31.0);
        if (!f || *f >= next_ingress) break;
        for (const double look : {*f - 28.0, *f - 1.5}) {
            const std::optional<Span> s = star_span_after(n, look);
            if (!s || s->end <= a.jd || s->start >= next_ingress) continue;
            const double d = distance(*s, *f);
            if (!best || d < best_distance) {
                best = s;
                best_distance = d;
                full_moon = *f;
            }
        }
        from = *f + 1.0;
    }
    if (!best) return std::nullopt;
    const Span span = *best;

    const std::string star = std::string(NAKSHATRA_NAMES[n - 1]) + " (#" + std::to_string(n) + ")";
    std::string why = "Nakshatra " + star + " from " + when(span.start, observer) + " to " + when(span.end, observer) +
                      ", the span nearest the full moon of " + when(full_moon, observer) + " in the solar month of " +
                      std::string(a.rashi) + " (from " + std::string(a.name) + " on " +
                      format_date(observer.time.local_datetime(a.jd)) + " to " +
                      format_date(observer.time.local_datetime(next_ingress)) + ")";

    // The day at whose sunrise the span prevails; a span between two sunrises: the day it begins.
    const CivilDate first = day_holding(span.start, observer);
    const double first_next = local_day(date_after(first, 1), observer).sunrise_jd;
    const bool at_sunrise = first_next != 0.0 && first_next < span.end;
    const CivilDate sunrise_day = at_sunrise ? date_after(first, 1) : first;
    const std::string sunrise_text =
        at_sunrise ? "the day at whose sunrise it prevails" : "it holds no sunrise (kshaya): the day it begins";

    CivilDate kept = sunrise_day;
    if (def.evening) {
        double most = 0.0;
        bool found = false;
        // A span lasts at most about 26 hours: the evenings from the day before its first day on.
        for (std::int32_t k = -1; k <= 2; ++k) {
            const CivilDate d = date_after(first, k);
            const LocalDay today = local_day(d, observer);
            const double next = local_day(date_after(d, 1), observer).sunrise_jd;
            if (today.sunrise_jd == 0.0 || next == 0.0) continue;
            const double set = sunset_after(today.sunrise_jd, observer.place);
            const KaalaWindow w = kaala_window(Kaala::Pradosha, today.sunrise_jd, set, next);
            const double cover = overlap(span, w.start, w.end);
            if (cover > most) {
                most = cover;
                kept = d;
                found = true;
            }
        }
        why += found ? ". The evening (pradosha) it pervades most: " + format_date(kept) + "."
                     : ". It touches no evening: " + sunrise_text + ", " + format_date(kept) + ".";
    } else {
        const CivilDate fm_day = day_holding(full_moon, observer);
        const double fm_rise = local_day(fm_day, observer).sunrise_jd;
        const double fm_next = local_day(date_after(fm_day, 1), observer).sunrise_jd;
        if (fm_rise != 0.0 && fm_next != 0.0 && overlap(span, fm_rise, fm_next) > 0.0) {
            kept = fm_day;
            why += ". It touches the full moon's day: " + format_date(kept) + ".";
        } else {
            why += ". It does not touch the full moon's day (" + format_date(fm_day) + "): " + sunrise_text + ", " +
                   format_date(kept) + ".";
        }
    }

    const double sunrise = local_day(kept, observer).sunrise_jd;
    FestivalOccurrence o;
    o.festival_id = def.id;
    o.festival_name = def.name;
    o.reasoning = why;
    o.lunar_month_name = "";
    o.priority_applied = "nakshatra_at_sunrise";
    o.kaala_applied = def.evening ? kaala_label(Kaala::Pradosha) : "";
    set_day(o, sunrise, kept, sunrise == 0.0 ? 0 : tithi_at_jd(sunrise));
    o.is_adhik_month = false;
    return o;
}

}  // namespace almarind::festival_rules
