// Observance labels and the sunrises of neighbouring civil days.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/ephemeris.hpp"
#include "astro/sun.hpp"
#include "civil/observer.hpp"
#include "observance/kaala.hpp"

namespace almarind {
namespace {

template <class E>
struct LabelCase {
    std::string label;
    E expected;
};

TEST(ObservanceLabels, Kaala) {
    const std::vector<LabelCase<Kaala>> cases = {
        {"pratah", Kaala::Praatah},
        {"praatah", Kaala::Praatah},
        {"प्रातः", Kaala::Praatah},
        {"sangava", Kaala::Sangava},
        {"saangava", Kaala::Sangava},
        {"साङ्गवः", Kaala::Sangava},
        {"madhyahna", Kaala::Madhyahna},
        {"madhyaahna", Kaala::Madhyahna},
        {"मध्याह्नः", Kaala::Madhyahna},
        {"aparahna", Kaala::Aparahna},
        {"aparaahna", Kaala::Aparahna},
        {"अपराह्णः", Kaala::Aparahna},
        {"sayahna", Kaala::Saayaahna},
        {"saayaahna", Kaala::Saayaahna},
        {"सायाह्नः", Kaala::Saayaahna},
        {"purvahna", Kaala::Poorvahna},
        {"poorvahna", Kaala::Poorvahna},
        {"पूर्वाह्णः", Kaala::Poorvahna},
        {"pradosha", Kaala::Pradosha},
        {"प्रदोषः", Kaala::Pradosha},
        {"nishita", Kaala::Nishita},
        {"nishitha", Kaala::Nishita},
        {"निशीथः", Kaala::Nishita},
        {"full_day", Kaala::FullDay},
        {"fullday", Kaala::FullDay},
        {"sangava_full", Kaala::FullDay},
        // ASCII letters fold in any mixture of cases.
        {"Madhyahna", Kaala::Madhyahna},
        {"PRADOSHA", Kaala::Pradosha},
        {"NiShItHa", Kaala::Nishita},
        {"Full_Day", Kaala::FullDay},
        // Everything else is sunrise: the label itself, blanks, near misses, other spellings.
        {"sunrise", Kaala::Sunrise},
        {"", Kaala::Sunrise},
        {" pradosha", Kaala::Sunrise},
        {"pradosha ", Kaala::Sunrise},
        {"pradosh", Kaala::Sunrise},
        {"full day", Kaala::Sunrise},
        {"अपराह्नः", Kaala::Sunrise},  // with न instead of ण
        {"मध्याह्णः", Kaala::Sunrise},  // with ण instead of न
        {"prādosha", Kaala::Sunrise},
        {"PRĀTAH", Kaala::Sunrise},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Kaala::from_label(c.label), c.expected) << "label '" << c.label << "'";
    }
}

TEST(ObservanceLabels, PriorityAndAdhikaMaasa) {
    const std::vector<LabelCase<Priority>> priorities = {
        {"earlier", Priority::Puurvaviddha},
        {"purvaviddha", Priority::Puurvaviddha},
        {"puurvaviddha", Priority::Puurvaviddha},
        {"Purva_Viddha", Priority::Puurvaviddha},
        {"vyapti", Priority::Vyapti},
        {"VYAPTI", Priority::Vyapti},
        {"vyaapti", Priority::Vyapti},
        {"paraviddha", Priority::Paraviddha},
        {"", Priority::Paraviddha},
        {" vyapti", Priority::Paraviddha},
        {"later", Priority::Paraviddha},
        {"vyāpti", Priority::Paraviddha},
        {"kaala_vyapti", Priority::KaalaVyapti},
        {"Kaala_Vyapti", Priority::KaalaVyapti},
        {"kaalavyapti", Priority::Paraviddha},
    };
    for (const auto& c : priorities) {
        EXPECT_EQ(Priority::from_label(c.label), c.expected) << "label '" << c.label << "'";
    }
    const std::vector<LabelCase<AdhikaMaasa>> adhika = {
        {"adhika", AdhikaMaasa::AdhikaOnly},
        {"Adhika_Only", AdhikaMaasa::AdhikaOnly},
        {"both", AdhikaMaasa::Both},
        {"ADHIKA_AND_NIJA", AdhikaMaasa::Both},
        {"adhika_if_exists", AdhikaMaasa::AdhikaIfExists},
        {"nija", AdhikaMaasa::NijaOnly},
        {"nija_only", AdhikaMaasa::NijaOnly},
        {"", AdhikaMaasa::NijaOnly},
        {"both ", AdhikaMaasa::NijaOnly},
        {"adhika if exists", AdhikaMaasa::NijaOnly},
    };
    for (const auto& c : adhika) {
        EXPECT_EQ(AdhikaMaasa::from_label(c.label), c.expected) << "label '" << c.label << "'";
    }
}

TEST(ObservanceLabels, KaalaOutputLabelsReadBack) {
    const std::vector<std::string> labels = {"sunrise",   "praatah",   "sangava",  "madhyahna", "aparahna",
                                             "saayaahna", "poorvahna", "pradosha", "nishita",   "full_day"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const Kaala k = static_cast<Kaala::Member>(i);
        EXPECT_EQ(kaala_label(k), labels[i]);
        EXPECT_EQ(Kaala::from_label(labels[i]), k) << labels[i];
    }
}

// A sunrise found for a local civil date: first sunrise after that date's local midnight.
double sunrise_of(std::int32_t year, std::uint32_t month, std::uint32_t day, std::int32_t offset, double lat,
                  double lng) {
    return sunrise_after(CivilTime::fixed(offset).local_midnight(CivilDate{year, month, day}), Place{lat, lng, 0.0});
}

struct NeighbourCase {
    const char* place;
    double lat, lng;
    std::int32_t offset;
    double local_hour;  // the moment, local time on 10 March 2024
};

TEST(NeighbouringSunrise, SunriseOfTheDateBeforeAndAfter) {
    ensure_initialised();
    const std::vector<NeighbourCase> cases = {
        {"New Delhi, late evening", 28.6139, 77.2090, 19800, 23.5},
        {"New Delhi, just after midnight", 28.6139, 77.2090, 19800, 0.25},
        {"New York, late evening", 40.7128, -74.0060, -18000, 23.5},
        {"New York, early morning", 40.7128, -74.0060, -18000, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        const double jd = CivilTime::fixed(c.offset).local_midnight(CivilDate{2024, 3, 10}) + c.local_hour / 24.0;
        const LocalSunrise next = next_day_sunrise(jd, Observer{Place{c.lat, c.lng, 0.0}, CivilTime::fixed(c.offset)});
        const LocalSunrise prev =
            previous_day_sunrise(jd, Observer{Place{c.lat, c.lng, 0.0}, CivilTime::fixed(c.offset)});
        EXPECT_EQ(next.jd, sunrise_of(2024, 3, 11, c.offset, c.lat, c.lng));
        EXPECT_EQ(prev.jd, sunrise_of(2024, 3, 9, c.offset, c.lat, c.lng));
        EXPECT_EQ(format_date(next.local), "2024-03-11");
        EXPECT_EQ(format_date(prev.local), "2024-03-09");
        // Morning sunrises on the local clock.
        for (const LocalSunrise& s : {next, prev}) {
            EXPECT_GE(s.local.hour, 5u);
            EXPECT_LE(s.local.hour, 7u);
        }
    }
}

TEST(NeighbouringSunrise, LateEveningInIndiaIsAboutSixAndAHalfHoursBeforeTheNextSunrise) {
    ensure_initialised();
    const double jd = CivilTime::fixed(19800).local_midnight(CivilDate{2024, 3, 10}) + 23.5 / 24.0;
    const LocalSunrise next = next_day_sunrise(jd, Observer{Place{28.6139, 77.2090, 216.0}, CivilTime::fixed(19800)});
    EXPECT_NEAR((next.jd - jd) * 24.0, 6.5 + 34.0 / 60.0, 0.25);  // sunrise near 06:34
    const LocalSunrise prev =
        previous_day_sunrise(jd, Observer{Place{28.6139, 77.2090, 216.0}, CivilTime::fixed(19800)});
    // Not the sunrise of 10 March itself, one day earlier than that.
    EXPECT_NEAR(jd - prev.jd, 1.0 + (23.5 - 6.6) / 24.0, 0.02);
}

TEST(NeighbouringSunrise, FromASunriseItself) {
    ensure_initialised();
    const double today = sunrise_of(2024, 6, 21, 36000, -33.8688, 151.2093);
    const LocalSunrise next =
        next_day_sunrise(today, Observer{Place{-33.8688, 151.2093, 0.0}, CivilTime::fixed(36000)});
    const LocalSunrise prev =
        previous_day_sunrise(today, Observer{Place{-33.8688, 151.2093, 0.0}, CivilTime::fixed(36000)});
    EXPECT_EQ(format_date(next.local), "2024-06-22");
    EXPECT_EQ(format_date(prev.local), "2024-06-20");
    EXPECT_NEAR(next.jd - today, 1.0, 0.01);
    EXPECT_NEAR(today - prev.jd, 1.0, 0.01);
}

}  // namespace
}  // namespace almarind
