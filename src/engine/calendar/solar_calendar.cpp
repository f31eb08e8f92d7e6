#include "calendar/solar_calendar.hpp"

#include <array>
#include <cmath>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/era.hpp"
#include "calendar/limbs.hpp"
#include "calendar/samvat.hpp"
#include "civil/civil_date.hpp"
#include "civil/julian.hpp"
#include "civil/observer.hpp"
#include "civil/validate.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

// Ritu by solar months, two each, the year of seasons opening with the winter solstice: Shishira
// while the Sun is in Makara and Kumbha, Vasanta in Meena and Mesha, Grishma in Vrishabha and
// Mithuna, Varsha in Karka and Simha, Sharad in Kanya and Tula, Hemanta in Vrischika and Dhanu.
// So the first three seasons are the Uttarayana and the last three the Dakshinayana, and Vasanta
// covers the lunar Chaitra and Vaishakha, as in the sankalpa. (The pairing of seasons with the
// Sun's signs as the Vedanga Jyotisha and the Taittiriya Samhita count them, Shishira from the
// winter solstice; see P. V. Kane, History of Dharmasastra, vol. V part 1, on the ritus.)
constexpr std::array<std::string_view, 6> kRitu = {"Vasanta", "Grishma", "Varsha", "Sharad", "Hemanta", "Shishira"};

// Months of the regional years, indexed by the Sun's rasi (0 = Mesha).
constexpr std::array<std::string_view, 12> kTamilMonths = {"Chithirai", "Vaikasi",   "Aani",    "Aadi",
                                                           "Avani",     "Purattasi", "Aippasi", "Karthigai",
                                                           "Margazhi",  "Thai",      "Maasi",   "Panguni"};
constexpr std::array<std::string_view, 12> kMalayalamMonths = {"Medam",   "Edavam",  "Mithunam", "Karkidakam",
                                                               "Chingam", "Kanni",   "Thulam",   "Vrischikam",
                                                               "Dhanu",   "Makaram", "Kumbham",  "Meenam"};
constexpr std::array<std::string_view, 12> kBengaliMonths = {"Boishakh", "Jyoishtho", "Asharh", "Shrabon",
                                                             "Bhadro",   "Ashwin",    "Kartik", "Ogrohayon",
                                                             "Poush",    "Magh",      "Falgun", "Choitro"};
constexpr std::array<std::string_view, 12> kOdiaMonths = {"Baisakha", "Jyeshtha", "Ashadha",  "Shrabana",
                                                          "Bhadraba", "Ashwina",  "Kartika",  "Margashira",
                                                          "Pausha",   "Magha",    "Phalguna", "Chaitra"};

double sidereal_sun(double jd) { return angle_at(Angle::SiderealSun, jd); }

std::uint32_t rasi_index(double lon) { return static_cast<std::uint32_t>(std::floor(lon / 30.0)) % 12; }

// The local civil date on which a month begins, as the JD of its local midnight. The rules, as
// Sewell and Dikshit, The Indian Calendar (1896), describe the four ways of fixing the first day of
// a solar month, read on the civil day that holds the sankranti:
//   Tamil: a sankranti before that day's sunset begins the month on the same day, one at or after
//     sunset on the next day.
//   Malayalam (the Malabar rule): the cut-off is the end of three fifths of the daytime (sunrise
//     plus 3/5 of the day's length, about 13:00), same day before it, the next day from it.
//   Bengali: a sankranti between sunrise and midnight begins the month on the next day, one after
//     midnight (before the next sunrise) on the day after that. The day is the Hindu day from
//     sunrise to sunrise and its midnight the ardharatra, the middle of the night halfway from
//     sunset to the next sunrise (the almanac's midnight; Sewell and Dikshit wrote before any
//     standard time, and Kolkata's middle of the night falls some twenty minutes before 00:00
//     IST). So the month begins with the sunrise that ends the first night whose middle comes
//     after the sankranti. Where the Sun does not rise or set, the civil day after the sankranti's.
//   Odia (the Orissa rule): the month begins on the civil day of the sankranti itself, the local
//     day from midnight to midnight, whenever in that day the ingress falls: the cut-off is the
//     local midnight that ends it. (Read so, a Mesha sankranti at 03:30 on 14 April 2025 makes
//     that day Baisakha 1, as the Government of Odisha kept Maha Vishuba Sankranti; a day counted
//     from sunrise would have made it the 13th.)
// Where the Sun does not rise or set on the day (polar day or night) the cut-off is 18:00
// (Tamil) or 13:00 (Malayalam) local time.
// The Bengal rule (see month_start_midnight) for a sankranti on the civil date `d`.
double bengali_month_start(double sankranti_jd, const CivilDate& d, const Observer& observer) {
    const double m = observer.time.local_midnight(d);
    const double rise = date_sunrise(m, observer.place);
    // The Hindu day that holds the sankranti: the date's own from its sunrise, else the one before.
    const CivilDate day = rise != 0.0 && sankranti_jd < rise ? date_after(d, -1) : d;
    const double day_rise = day == d ? rise : date_sunrise(observer.time.local_midnight(day), observer.place);
    const double dusk = day_rise != 0.0 ? sunset_after(day_rise, observer.place) : 0.0;
    const double dawn = date_sunrise(observer.time.local_midnight(date_after(day, 1)), observer.place);
    if (day_rise == 0.0 || dusk == 0.0 || dawn == 0.0 || !(day_rise < dusk && dusk < dawn)) return m + 1.0;
    const double middle = (dusk + dawn) / 2.0;
    return observer.time.local_midnight(date_after(day, sankranti_jd < middle ? 1 : 2));
}

double month_start_midnight(SolarCalendar c, double sankranti_jd, const Observer& observer) {
    const CivilDate d = observer.time.local_date(sankranti_jd);
    const double m = observer.time.local_midnight(d);
    if (c == SolarCalendar::Odia) return m;
    double cutoff = m + 1.0;
    if (c == SolarCalendar::Tamil) {
        const double set = sunset_after(m + 0.5, observer.place);
        cutoff = set > m && set < m + 1.0 ? set : m + 0.75;
        return sankranti_jd < cutoff ? m : m + 1.0;
    }
    if (c == SolarCalendar::Bengali) return bengali_month_start(sankranti_jd, d, observer);
    if (c == SolarCalendar::Malayalam) {
        const SunData s = compute_sun_data(d, observer);
        cutoff = s.sunrise_jd != 0.0 && s.sunset_jd > s.sunrise_jd ? s.sunrise_jd + (s.sunset_jd - s.sunrise_jd) * 0.6
                                                                   : m + 13.0 / 24.0;
        return sankranti_jd < cutoff ? m : m + 1.0;
    }
    return m + 1.0;
}

std::int64_t day_count(double later_midnight, double earlier_midnight) {
    return static_cast<std::int64_t>(std::llround(later_midnight - earlier_midnight));
}

}  // namespace

const std::array<std::string_view, 4> SOLAR_CALENDAR_LABELS = {"tamil", "malayalam", "bengali", "odia"};

std::optional<SolarCalendar> solar_calendar_from_label(std::string_view label) {
    for (std::size_t i = 0; i < SOLAR_CALENDAR_LABELS.size(); ++i) {
        if (SOLAR_CALENDAR_LABELS[i] == label) return static_cast<SolarCalendar>(i);
    }
    return std::nullopt;
}

std::string_view solar_month_name(SolarCalendar calendar, std::uint32_t rasi) {
    switch (calendar) {
        case SolarCalendar::Tamil: return kTamilMonths[rasi % 12];
        case SolarCalendar::Malayalam: return kMalayalamMonths[rasi % 12];
        case SolarCalendar::Bengali: return kBengaliMonths[rasi % 12];
        case SolarCalendar::Odia: return kOdiaMonths[rasi % 12];
    }
    return {};
}

double solar_month_first_midnight(SolarCalendar calendar, double sankranti_jd, const Observer& observer) {
    return month_start_midnight(calendar, sankranti_jd, observer);
}

SunSign compute_sun_sign(const CivilDate& date, const Observer& observer) {
    check_date_place(date, observer);
    ensure_initialised();
    CallScope scope;
    SunSign r;
    r.moment_jd = date_limb_moment(date, observer);
    const std::uint32_t k = rasi_index(sidereal_sun(r.moment_jd));
    r.rasi = k + 1;
    const auto end = find_crossing_forward(Angle::SiderealSun, r.moment_jd, 30.0 * ((k + 1) % 12), 35.0);
    if (!end) throw Panic("the Sun's next sankranti was not found within 35 days");
    r.rasi_end_jd = *end;
    // Uttarayana from the Makara ingress to the Karka ingress: Makara (9) .. Mithuna (2).
    r.ayana = (k >= 9 || k <= 2) ? "Uttarayana" : "Dakshinayana";
    const std::uint32_t ritu = ((k + 1) % 12) / 2;  // Meena, Mesha -> 0 (Vasanta) ...
    r.ritu = kRitu[ritu];
    r.ritu_number = ritu + 1;
    return r;
}

SolarDate compute_solar_date(const CivilDate& date, const Observer& observer, SolarCalendar calendar) {
    check_date_place(date, observer);
    ensure_initialised();
    CallScope scope;
    const double m = observer.time.local_midnight(date);
    // A month begins at the latest on the civil day after its sankranti: the Sun's rasi at the end
    // of the next day names the newest candidate; when its first day is still to come, the month is
    // the one before.
    const std::uint32_t k = rasi_index(sidereal_sun(m + 2.0));
    const auto s1 = find_crossing_backward(Angle::SiderealSun, m + 2.0, 30.0 * k, 35.0);
    if (!s1) throw Panic("the Sun's last sankranti was not found within 35 days");
    double sankranti = *s1;
    std::uint32_t rasi = k;
    double start = month_start_midnight(calendar, sankranti, observer);
    if (start > m + 0.5) {
        rasi = (k + 11) % 12;
        const auto s0 = find_crossing_backward(Angle::SiderealSun, sankranti - 1.0 / 24.0, 30.0 * rasi, 35.0);
        if (!s0) throw Panic("the Sun's previous sankranti was not found within 35 days");
        sankranti = *s0;
        start = month_start_midnight(calendar, sankranti, observer);
    }
    SolarDate r;
    r.rasi = rasi + 1;
    r.sankranti_jd = sankranti;
    r.day = static_cast<std::uint32_t>(day_count(m, start) + 1);
    // The month that began in a year's calendar; the regional year begins with its first month.
    const CivilDate begun = observer.time.local_date(start + 0.5);
    switch (calendar) {
        case SolarCalendar::Tamil: {
            // The Tamil year opens with Chithirai (the Mesha month) and is named, not numbered: the
            // 60-year cycle with Prabhava for the year begun in April 1987 (Tamil almanacs and the
            // Government of Tamil Nadu's calendars: Krodhi from April 2024, Parabhava from April 2026).
            r.month = kTamilMonths[rasi];
            r.month_number = rasi + 1;
            // Chithirai..Margazhi begin in April..December, Thai..Panguni in the next year.
            const std::int32_t begun_in = rasi <= 8 ? begun.year : begun.year - 1;
            r.samvatsara = SAMVATSARA_NAMES[static_cast<std::size_t>(jovian_cycle_index(begun_in, PRABHAVA_YEAR))];
            break;
        }
        case SolarCalendar::Malayalam:
            // Kollam era: Chingam (the Simha month) opens the year; era year = Gregorian - 824.
            r.month = kMalayalamMonths[rasi];
            r.month_number = (rasi + 12 - 4) % 12 + 1;
            r.year = era_year(begun.year, -824, rasi >= 4 && rasi <= 8);  // Chingam..Dhanu begin in Aug..Dec
            break;
        case SolarCalendar::Bengali:
            // Bangabda: Boishakh (the Mesha month) opens the year; era year = Gregorian - 593.
            r.month = kBengaliMonths[rasi];
            r.month_number = rasi + 1;
            r.year = era_year(begun.year, -593, rasi <= 8);  // Boishakh..Poush begin in Apr..Dec
            break;
        case SolarCalendar::Odia:
            // Baisakha (the Mesha month, opened by Pana or Maha Vishuva Sankranti) is the first.
            // No era year: the eras of Odia almanacs (Amli, Vilayati) turn on other days (the
            // lunar Bhadrapada Shukla Dvadashi, the Kanya sankranti), not with the solar year.
            r.month = kOdiaMonths[rasi];
            r.month_number = rasi + 1;
            break;
    }
    return r;
}

}  // namespace almarind
