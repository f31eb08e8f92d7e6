// The festivals whose day an ingress of the Sun fixes:
// - "sankranti": the civil day of the ingress itself; with punya_kaala, the day of the ingress's
//   punya kaala, which for an ingress at night is one of the two days around the night
//   (observance/punya_kaala: Nirnayasindhu, pariccheda 1, sankranti-nirnaya; Dharmasindhu);
// - "nakshatra_at_sunrise": the day at whose sunrise the Moon is in the nakshatra, nearest the
//   ingress or inside the solar month the ingress opens (the Tamil and Kerala almanacs' star
//   festivals: Thaipusam, Onam, Karthigai);
// - "solar_month_start": the first day of a regional solar month by that calendar's own cut-off
//   (calendar/solar_calendar: the Tamil, Malayalam, Bengali and Odia almanacs' published rules).
#include "observance/festival_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/local_day.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/moon.hpp"
#include "calendar/names.hpp"
#include "calendar/sankranti.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "observance/punya_kaala.hpp"
#include "observance/tithi.hpp"
#include "support/errors.hpp"

namespace almarind::festival_rules {

// ---- rule "sankranti" -------------------------------------------------------------------------

std::optional<FestivalOccurrence> resolve_sankranti(const FestivalDef& def,
                                                    const std::vector<SankrantiEvent>& sankrantis,
                                                    const Observer& observer) {
    const SankrantiEvent* anchor = def.sankranti_index ? ingress_with_index(sankrantis, *def.sankranti_index) : nullptr;
    if (!anchor) return std::nullopt;
    const SankrantiEvent& a = *anchor;
    const CivilDateTime t = observer.time.local_datetime(a.jd);

    char longitude[32];
    std::snprintf(longitude, sizeof longitude, "%.1f", a.target_longitude);

    FestivalOccurrence o;
    o.festival_id = def.id;
    o.festival_name = def.name;
    o.reasoning = "Sun enters " + std::string(a.rashi) + " (sidereal " + longitude + "\u00b0) on " + format_date(t) +
                  " at " + format_time(t) + ".";
    CivilDate kept = date_of(t);
    if (def.punya_kaala) {
        PunyaKaalaDay punya = punya_kaala_day(a.index, a.jd, observer);
        kept = punya.date;
        o.reasoning += " " + punya.words;
    }
    const double sunrise = local_day(kept, observer).sunrise_jd;
    o.lunar_month_name = "";
    o.priority_applied = "sankranti";
    o.kaala_applied = "";
    set_day(o, sunrise, kept, tithi_at_jd(sunrise));
    o.is_adhik_month = false;
    return o;
}

// ---- rule "nakshatra_at_sunrise" --------------------------------------------------------------

// The Lahiri sidereal Moon's mansion at a moment: 27 equal mansions of 13°20' (none when the
// position fails, which matches no nakshatra).
std::optional<std::uint32_t> nakshatra_at(double jd) {
    const double moon = angle_at(Angle::SiderealMoon, jd);
    if (!(moon >= 0.0 && moon < 360.0)) return std::nullopt;
    return static_cast<std::uint32_t>(std::trunc(moon / kNakshatraDegrees)) + 1;
}

// The nakshatra's day in the solar month that the ingress opens: the first sunrise after the
// ingress and before the next one at which the nakshatra prevails; failing that (a kshaya
// nakshatra), the first at which the one before it prevails. A solar month of 29 to 32 days can
// hold the nakshatra twice (it returns every 27.3 days): with `last`, the later occurrence's day
// (its first sunrise in the nakshatra), as Kerala's almanacs place Onam, the Thiruvonam of
// Chingam (the Government of Kerala's holidays: 15 September 2024, not 20 August).
std::optional<double> in_solar_month_sunrise(const SankrantiEvent& a, std::uint32_t n, double next_ingress, bool last,
                                             const Observer& observer) {
    const std::uint32_t before = n == 1 ? 27 : n - 1;
    std::optional<double> fallback;
    std::optional<double> found;
    bool in_run = false;  // the previous sunrise held the nakshatra
    for (double g = observer.time.local_midnight(observer.time.local_date(a.jd)); g < next_ingress; g += 1.0) {
        const double s = date_sunrise(g, observer.place);
        if (s == 0.0 || s <= a.jd || s >= next_ingress) continue;
        const std::optional<std::uint32_t> k = nakshatra_at(s);
        if (k == n) {
            if (!last) return s;
            if (!in_run) found = s;
        }
        in_run = k == n;
        if (k == before && !fallback) fallback = s;
    }
    return found ? found : fallback;
}

std::optional<FestivalOccurrence> resolve_nakshatra(const FestivalDef& def,
                                                    const std::vector<SankrantiEvent>& sankrantis,
                                                    const Observer& observer) {
    const SankrantiEvent* ingress =
        def.sankranti_index ? ingress_with_index(sankrantis, *def.sankranti_index) : nullptr;
    if (!def.nakshatra || !ingress) return std::nullopt;
    const SankrantiEvent& a = *ingress;
    const std::uint32_t n = *def.nakshatra;
    std::optional<double> best;
    std::optional<double> next_ingress;
    if (def.in_solar_month) {
        next_ingress =
            find_crossing_forward(Angle::SiderealSun, a.jd + 1.0, std::fmod(a.target_longitude + 30.0, 360.0), 35.0);
        if (!next_ingress) return std::nullopt;
        if (def.near_full_moon) {
            if (auto o = resolve_full_moon_star(def, a, *next_ingress, observer)) return o;
        }
        best = in_solar_month_sunrise(a, n, *next_ingress, def.last_in_solar_month, observer);
    } else {
        best = nearest_sunrise_to(a, observer, [n](double s) { return nakshatra_at(s) == n; });
    }
    if (!best) return std::nullopt;

    const CivilDateTime s = observer.time.local_datetime(*best);
    const CivilDateTime anchor = observer.time.local_datetime(a.jd);
    FestivalOccurrence o;
    o.festival_id = def.id;
    o.festival_name = def.name;
    o.reasoning = "Nakshatra " + std::string(NAKSHATRA_NAMES[n - 1]) + " (#" + std::to_string(n) +
                  ") prevails at sunrise (" + format_time(s) + ") on " + format_date(s) + ".";
    if (next_ingress) {
        if (nakshatra_at(*best) != n) {
            o.reasoning = "Nakshatra " + std::string(NAKSHATRA_NAMES[n - 1]) + " (#" + std::to_string(n) +
                          ") prevails at no sunrise of the month (kshaya): the day whose sunrise (" + format_time(s) +
                          ") on " + format_date(s) + " opens in the nakshatra before it.";
        }
        o.reasoning += " In the solar month of " + std::string(a.rashi) + ", from " + std::string(a.name) + " on " +
                       format_date(anchor) + " to the next ingress on " +
                       format_date(observer.time.local_datetime(*next_ingress)) + ".";
        if (def.last_in_solar_month) o.reasoning += " The month's last occurrence of the nakshatra is kept.";
    } else {
        o.reasoning +=
            " Anchored to " + std::string(a.name) + " (" + std::string(a.rashi) + ") on " + format_date(anchor) + ".";
    }
    o.lunar_month_name = "";
    o.priority_applied = "nakshatra_at_sunrise";
    o.kaala_applied = "";
    o.sunrise_jd = *best;
    o.year = s.year;
    o.month = s.month;
    o.day = s.day;
    o.tithi_at_sunrise = tithi_at_jd(*best);
    o.is_adhik_month = false;
    return o;
}

// ---- rule "solar_month_start" -----------------------------------------------------------------

// The first day of the regional solar month that the ingress opens, by the calendar's own cut-off
// (calendar/solar_calendar): Thai 1 (Pongal), Chithirai 1 (Puthandu), Medam 1 (Vishu), Boishakh 1.
std::optional<FestivalOccurrence> resolve_solar_month_start(const FestivalDef& def,
                                                            const std::vector<SankrantiEvent>& sankrantis,
                                                            const Observer& observer) {
    const SankrantiEvent* anchor = def.sankranti_index ? ingress_with_index(sankrantis, *def.sankranti_index) : nullptr;
    if (!anchor || !def.solar_calendar) return std::nullopt;
    const SankrantiEvent& a = *anchor;
    const SolarCalendar calendar = *def.solar_calendar;
    const CivilDate first = observer.time.local_date(solar_month_first_midnight(calendar, a.jd, observer) + 0.5);
    const CivilDateTime t = observer.time.local_datetime(a.jd);
    const double sunrise = local_day(first, observer).sunrise_jd;
    const auto rasi = static_cast<std::uint32_t>(std::llround(a.target_longitude / 30.0)) % 12;

    char longitude[32];
    std::snprintf(longitude, sizeof longitude, "%.1f", a.target_longitude);
    const char* cut_off =
        calendar == SolarCalendar::Tamil
            ? "Tamil rule: an ingress before sunset opens the month that day, a later one the next day"
        : calendar == SolarCalendar::Malayalam
            ? "Malayalam rule: an ingress before three fifths of the daytime opens the month that "
              "day, a later one the next day"
        : calendar == SolarCalendar::Bengali
            ? "Bengali rule: an ingress between sunrise and the middle of the night opens the month the next "
              "day, a later one the day after that"
            : "Odia rule: the month begins on the ingress's own civil day";
    FestivalOccurrence o;
    o.festival_id = def.id;
    o.festival_name = def.name;
    o.reasoning = "Sun enters " + std::string(a.rashi) + " (sidereal " + longitude + "\u00b0) on " + format_date(t) +
                  " at " + format_time(t) + ". " + cut_off + ": " + std::string(solar_month_name(calendar, rasi)) +
                  " 1 is " + format_date(first) + ".";
    o.lunar_month_name = "";
    o.priority_applied = "solar_month_start";
    o.kaala_applied = "";
    set_day(o, sunrise, first, tithi_at_jd(sunrise));
    o.is_adhik_month = false;
    return o;
}

}  // namespace almarind::festival_rules
