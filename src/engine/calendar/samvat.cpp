#include "calendar/samvat.hpp"

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "astro/sun.hpp"
#include "calendar/era.hpp"
#include "calendar/limbs.hpp"
#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "civil/validate.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"

namespace almarind {

const std::array<std::string_view, 60> SAMVATSARA_NAMES = {
    "Prabhava",     "Vibhava",   "Shukla",   "Pramoda",    "Prajapati",   "Angirasa",   "Shrimukha",  "Bhava",
    "Yuva",         "Dhatri",    "Ishvara",  "Bahudhanya", "Pramathi",    "Vikrama",    "Vrisha",     "Chitrabhanu",
    "Svabhanu",     "Tarana",    "Parthiva", "Vyaya",      "Sarvajit",    "Sarvadhari", "Virodhi",    "Vikriti",
    "Khara",        "Nandana",   "Vijaya",   "Jaya",       "Manmatha",    "Durmukhi",   "Hevilambi",  "Vilambi",
    "Vikari",       "Sharvari",  "Plava",    "Shubhakrit", "Shobhakrit",  "Krodhi",     "Vishvavasu", "Parabhava",
    "Plavanga",     "Kilaka",    "Saumya",   "Sadharana",  "Virodhikrit", "Paridhavi",  "Pramadicha", "Ananda",
    "Rakshasa",     "Nala",      "Pingala",  "Kalayukti",  "Siddharthi",  "Raudri",     "Durmati",    "Dundubhi",
    "Rudhirodgari", "Raktakshi", "Krodhana", "Akshaya",
};

namespace {

// The start of the amanta (nija) Chaitra of a Gregorian year: the last new moon before the Mesha
// sankranti (the Chaitra of the amanta reckoning is the month in which the Sun enters Mesha).
// 0.0 when a search finds nothing (outside the ephemeris's range).
double chaitra_start(std::int32_t year) {
    const auto mesha = find_crossing_forward(Angle::SiderealSun, julday(year, 3, 1, 0.0), 0.0, 60.0);
    if (!mesha) return 0.0;
    return find_crossing_backward(Angle::Elongation, *mesha, 0.0, 31.0).value_or(0.0);
}

}  // namespace

SamvatYear compute_samvat(const CivilDate& date, const Observer& observer) {
    check_date_place(date, observer);
    ensure_initialised();
    CallScope scope;
    const double moment = date_limb_moment(date, observer);
    const double chaitra = chaitra_start(date.year);
    if (chaitra == 0.0) throw Panic("no new moon before the Mesha sankranti was found");
    // The new year's day is the day of Chaitra Shukla Pratipada: the first whose sunrise finds the
    // pratipada, or, when the pratipada begins and ends between two sunrises (a kshaya tithi), the
    // day in which it falls. So the year has begun on a date whose sunrise follows the new moon, or
    // whose next sunrise follows the pratipada's end.
    bool passed = moment >= chaitra;
    if (!passed && moment > chaitra - 2.0) {
        const auto pratipada_end = find_crossing_forward(Angle::Elongation, chaitra, 12.0, 2.0);
        if (!pratipada_end) throw Panic("the end of Chaitra Shukla Pratipada was not found within two days");
        const CivilDate next = observer.time.local_date(observer.time.local_midnight(date) + 1.5);
        passed = date_limb_moment(next, observer) > *pratipada_end;
    }
    const std::int32_t begun_in = passed ? date.year : date.year - 1;
    SamvatYear r;
    r.vikram_samvat = era_year(begun_in, 57, true);
    r.shaka_samvat = era_year(date.year, -78, passed);
    r.samvatsara_index = static_cast<std::uint32_t>(jovian_cycle_index(begun_in, PRABHAVA_YEAR));
    r.samvatsara = SAMVATSARA_NAMES[r.samvatsara_index];
    r.new_year_jd = passed ? chaitra : chaitra_start(date.year - 1);
    return r;
}

}  // namespace almarind
