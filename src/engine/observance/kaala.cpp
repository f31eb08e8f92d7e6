#include "observance/kaala.hpp"

#include <array>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/sun.hpp"
#include "calendar/day_periods.hpp"
#include "calendar/local_day.hpp"
#include "civil/observer.hpp"
#include "civil/units.hpp"
#include "support/errors.hpp"

namespace almarind {

namespace {

// Only A-Z are folded: the Devanagari labels are compared byte for byte as UTF-8.
std::string ascii_lower(std::string_view label) {
    std::string s(label);
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

template <class E>
struct LabelRow {
    std::string_view label;
    E member;
};

// Exact comparison of the folded label; anything unlisted (also with blanks around it) is the
// enum's first member.
template <class E, std::size_t N>
E parse_label(std::string_view label, const std::array<LabelRow<E>, N>& rows) {
    const std::string folded = ascii_lower(label);
    for (const auto& row : rows) {
        if (folded == row.label) return row.member;
    }
    return E{};
}

constexpr std::array<LabelRow<Kaala>, 26> kKaalaLabels = {{
    {"pratah", Kaala::Praatah},      {"praatah", Kaala::Praatah},      {"प्रातः", Kaala::Praatah},
    {"sangava", Kaala::Sangava},     {"saangava", Kaala::Sangava},     {"साङ्गवः", Kaala::Sangava},
    {"madhyahna", Kaala::Madhyahna}, {"madhyaahna", Kaala::Madhyahna}, {"मध्याह्नः", Kaala::Madhyahna},
    {"aparahna", Kaala::Aparahna},   {"aparaahna", Kaala::Aparahna},   {"अपराह्णः", Kaala::Aparahna},
    {"sayahna", Kaala::Saayaahna},   {"saayaahna", Kaala::Saayaahna},  {"सायाह्नः", Kaala::Saayaahna},
    {"purvahna", Kaala::Poorvahna},  {"poorvahna", Kaala::Poorvahna},  {"पूर्वाह्णः", Kaala::Poorvahna},
    {"pradosha", Kaala::Pradosha},   {"प्रदोषः", Kaala::Pradosha},      {"nishita", Kaala::Nishita},
    {"nishitha", Kaala::Nishita},    {"निशीथः", Kaala::Nishita},       {"full_day", Kaala::FullDay},
    {"fullday", Kaala::FullDay},     {"sangava_full", Kaala::FullDay},
}};

constexpr std::array<LabelRow<Priority>, 7> kPriorityLabels = {{
    {"earlier", Priority::Puurvaviddha},
    {"purvaviddha", Priority::Puurvaviddha},
    {"puurvaviddha", Priority::Puurvaviddha},
    {"purva_viddha", Priority::Puurvaviddha},
    {"vyapti", Priority::Vyapti},
    {"vyaapti", Priority::Vyapti},
    {"kaala_vyapti", Priority::KaalaVyapti},
}};

constexpr std::array<LabelRow<AdhikaMaasa>, 5> kAdhikaMaasaLabels = {{
    {"adhika", AdhikaMaasa::AdhikaOnly},
    {"adhika_only", AdhikaMaasa::AdhikaOnly},
    {"both", AdhikaMaasa::Both},
    {"adhika_and_nija", AdhikaMaasa::Both},
    {"adhika_if_exists", AdhikaMaasa::AdhikaIfExists},
}};

constexpr std::array<std::string_view, 10> kKaalaOutputLabels = {
    "sunrise",   "praatah",   "sangava",  "madhyahna", "aparahna",
    "saayaahna", "poorvahna", "pradosha", "nishita",   "full_day",
};

// The sunrise of the local civil date one whole day after (day_step +1) or before (-1) the
// local date of jd: first sunrise after that date's local midnight.
LocalSunrise neighbouring_sunrise(double jd, double day_step, const Observer& observer) {
    const CivilDate date =
        revjul_date(jd + static_cast<double>(observer.time.offset_at(jd)) / kSecondsPerDay + day_step);
    LocalSunrise r;
    r.jd = local_day(date, observer).sunrise_jd;
    r.local = observer.time.local_datetime(r.jd);
    return r;
}

// One minute either side of the sunrise.
constexpr double kSunriseHalfWindow = minutes(1.0);
// Nishita: one ghatika (24 minutes) either side of the middle of the night.
constexpr double kNishitaHalfWindow = ghatikas(1.0);
static_assert(kSunriseHalfWindow == 0.0006944444444444445 && kNishitaHalfWindow == 0.016666666666666666);

}  // namespace

KaalaWindow kaala_window(Kaala kaala, double rise, double set, double next_rise) {
    const double fifth = (set - rise) / 5.0;
    switch (kaala) {
        case Kaala::Sunrise: return {rise - kSunriseHalfWindow, rise + kSunriseHalfWindow};
        case Kaala::Praatah: return {rise, rise + fifth};
        case Kaala::Sangava: return {rise + fifth, rise + 2.0 * fifth};
        case Kaala::Madhyahna: return {rise + 2.0 * fifth, rise + 3.0 * fifth};
        case Kaala::Aparahna: return {rise + 3.0 * fifth, rise + 4.0 * fifth};
        case Kaala::Saayaahna: return {rise + 4.0 * fifth, set};
        case Kaala::Poorvahna: return {rise, rise + (set - rise) * 0.5};
        case Kaala::Pradosha: return {set, set + kPradoshaDays};
        case Kaala::Nishita: {
            const double middle = set + (next_rise - set) * 0.5;
            return {middle - kNishitaHalfWindow, middle + kNishitaHalfWindow};
        }
        case Kaala::FullDay: return {rise, set};
    }
    throw Panic("kaala window: kaala number " + std::to_string(static_cast<int>(kaala)) + " is outside 0..9");
}

Kaala Kaala::from_label(std::string_view label) { return parse_label(label, kKaalaLabels); }

Priority Priority::from_label(std::string_view label) { return parse_label(label, kPriorityLabels); }

AdhikaMaasa AdhikaMaasa::from_label(std::string_view label) { return parse_label(label, kAdhikaMaasaLabels); }

std::string_view kaala_label(Kaala kaala) {
    const auto i = static_cast<std::size_t>(kaala);
    if (i >= kKaalaOutputLabels.size()) {
        throw Panic("kaala_label: kaala member " + std::to_string(i) + " is outside 0..9");
    }
    return kKaalaOutputLabels[i];
}

LocalSunrise next_day_sunrise(double jd, const Observer& observer) { return neighbouring_sunrise(jd, 1.0, observer); }

LocalSunrise previous_day_sunrise(double jd, const Observer& observer) {
    return neighbouring_sunrise(jd, -1.0, observer);
}

}  // namespace almarind
