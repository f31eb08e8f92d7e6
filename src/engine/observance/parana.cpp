#include "observance/parana.hpp"

#include <algorithm>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/sun.hpp"
#include "civil/julian.hpp"
#include "observance/tithi.hpp"
#include "support/errors.hpp"

namespace almarind {

namespace {

// The parana's day: its date, its daytime by the convention asked, and the fortnight's Dvadashi
// (the one in progress at the fast's sunrise, or the first to begin after it).
struct ParanaDay {
    CivilDate day;
    double rise = 0.0;
    double set = 0.0;
    std::optional<Span> dvadashi;
};

ParanaDay parana_day(const CivilDate& fast, std::uint32_t ekadashi, const Observer& observer, Rising rising) {
    if (ekadashi != 11 && ekadashi != 26) {
        throw InvalidValue("ekadashi: tithi " + std::to_string(ekadashi) + " is no Ekadashi (11 or 26)");
    }
    ParanaDay p;
    p.day = date_after(fast, 1);
    const SunData sun =
        rising == Rising::Visible ? compute_visible_sun_data(p.day, observer) : compute_sun_data(p.day, observer);
    p.rise = sun.sunrise_jd;
    p.set = sun.sunset_jd;
    if (p.rise != 0.0) p.dvadashi = arc_span_near(tithi_arc(ekadashi + 1, false), p.rise - 1.0);
    return p;
}

// "hh:mm", with " on DATE" where the moment falls on another date than `day`.
std::string clock_on(double jd, const CivilDate& day, const Observer& observer) {
    const CivilDateTime t = observer.time.local_datetime(jd);
    return format_time(t) + (date_of(t) == day ? std::string() : " on " + format_date(t));
}

}  // namespace

std::string parana_absence(const CivilDate& fast, std::uint32_t ekadashi, const Observer& observer, Rising rising) {
    const ParanaDay p = parana_day(fast, ekadashi, observer, rising);
    const std::string on = " on " + format_date(p.day);
    if (p.rise == 0.0 || p.set == 0.0 || !(p.set > p.rise)) {
        return "the Sun does not both rise and set" + on + " at this place (polar day or night)";
    }
    const std::string sunset = "sunset (" + clock_on(p.set, p.day, observer) + ")";
    if (!p.dvadashi) return "no Dvadashi follows" + on;
    if (!(p.dvadashi->start < p.set)) {
        return "Dvadashi begins at " + clock_on(p.dvadashi->start, p.day, observer) + ", after " + sunset + on;
    }
    const double hari_vasara_end = p.dvadashi->start + (p.dvadashi->end - p.dvadashi->start) / 4.0;
    if (hari_vasara_end >= p.set) {
        return "Hari Vasara (the first quarter of Dvadashi) lasts to " + clock_on(hari_vasara_end, p.day, observer) +
               ", past " + sunset + on + ": no daylight of Dvadashi is left after it";
    }
    return {};
}

std::optional<ParanaWindow> parana_window(const CivilDate& fast, std::uint32_t ekadashi, bool vaishnava,
                                          const Observer& observer, Rising rising) {
    const ParanaDay p = parana_day(fast, ekadashi, observer, rising);
    const CivilDate& day = p.day;
    const double rise = p.rise;
    const double set = p.set;
    if (rise == 0.0 || set == 0.0 || !(set > rise)) return std::nullopt;
    const std::optional<Span>& dvadashi = p.dvadashi;
    if (!dvadashi || !(dvadashi->start < set)) return std::nullopt;

    const auto at = [&](double jd) { return clock_on(jd, day, observer); };
    const double daytime = set - rise;
    const double pratah_end = rise + daytime / 5.0;
    const double hari_vasara_end = dvadashi->start + (dvadashi->end - dvadashi->start) / 4.0;
    const double kaala_end = vaishnava ? rise + daytime / 3.0 : pratah_end;
    const char* kaala =
        vaishnava ? "the first third of the daytime" : "the pratah kaala (the first fifth of the daytime)";

    ParanaWindow w;
    std::string opening;
    std::string closing;
    if (dvadashi->end <= rise) {
        w.start_jd = rise;
        w.end_jd = kaala_end;
        opening = "Dvadashi ended at " + at(dvadashi->end) + ", before sunrise: from sunrise";
        closing = std::string("to the end of ") + kaala;
    } else {
        const bool after_hari_vasara = hari_vasara_end > rise;
        w.start_jd = after_hari_vasara ? hari_vasara_end : rise;
        opening = after_hari_vasara
                      ? "from the end of Hari Vasara (the first quarter of Dvadashi) at " + at(hari_vasara_end)
                      : std::string("from sunrise");
        if (w.start_jd < kaala_end) {
            w.end_jd = std::min(kaala_end, dvadashi->end);
            closing = w.end_jd == dvadashi->end ? "to the end of Dvadashi, which ends within " + std::string(kaala)
                                                : std::string("to the end of ") + kaala;
        } else if (vaishnava) {
            w.end_jd = std::min(set, dvadashi->end);
            opening = "Hari Vasara outlasts the first third of the daytime: " + opening;
            closing = w.end_jd == set ? "to sunset" : "to the end of Dvadashi";
        } else {
            // Hari Vasara outlasts the pratah kaala: midday is passed over, the aparahna kept.
            const double aparahna = rise + 3.0 * daytime / 5.0;
            const double aparahna_end = rise + 4.0 * daytime / 5.0;
            opening = "Hari Vasara outlasts the pratah kaala (the first fifth of the daytime, to " + at(pratah_end) +
                      "), so midday is passed over: " +
                      (hari_vasara_end > aparahna ? opening : std::string("from the start of the aparahna"));
            w.start_jd = std::max(aparahna, hari_vasara_end);
            w.end_jd = std::min(aparahna_end, dvadashi->end);
            closing = w.end_jd == dvadashi->end ? std::string("to the end of Dvadashi, within the aparahna")
                                                : std::string("to the end of the aparahna");
            if (!(w.start_jd < w.end_jd)) {
                // Hari Vasara reaches past the aparahna: what is left of the daytime in Dvadashi.
                w.start_jd = std::min(hari_vasara_end, set);
                w.end_jd = std::min(set, dvadashi->end);
                closing = w.end_jd == set ? "to sunset" : "to the end of Dvadashi";
            }
        }
    }
    // Never across sunset.
    if (w.end_jd > set) {
        w.end_jd = set;
        closing = "to sunset";
    }
    if (!(w.start_jd < w.end_jd)) return std::nullopt;
    const char* daytime_words = rising == Rising::Visible
                                    ? " (the visible daytime: the upper limb with refraction, sunrise "
                                    : " (the daytime of the centre of the disc without refraction, sunrise ";
    w.rule = std::string(vaishnava ? "Vaishnava" : "Smartha") + " parana on " + format_date(day) + daytime_words +
             at(rise) + ", sunset " + at(set) + ") " + opening + " " + closing + ": " + at(w.start_jd) + " to " +
             at(w.end_jd) + " on " + format_date(observer.time.local_datetime(w.end_jd)) + ".";
    return w;
}

}  // namespace almarind
