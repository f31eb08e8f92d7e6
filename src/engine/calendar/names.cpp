#include "calendar/names.hpp"

#include "civil/civil_date.hpp"
#include "support/errors.hpp"

namespace almarind {

const std::array<std::string_view, 30> TITHI_NAMES = {
    "Pratipada", "Dvitiya",  "Tritiya",   "Chaturthi",  "Panchami",    "Shashthi",    "Saptami", "Ashtami",
    "Navami",    "Dashami",  "Ekadashi",  "Dvadashi",   "Trayodashi",  "Chaturdashi", "Purnima", "Pratipada",
    "Dvitiya",   "Tritiya",  "Chaturthi", "Panchami",   "Shashthi",    "Saptami",     "Ashtami", "Navami",
    "Dashami",   "Ekadashi", "Dvadashi",  "Trayodashi", "Chaturdashi", "Amavasya",
};

const std::array<std::string_view, 27> NAKSHATRA_NAMES = {
    "Ashwini",
    "Bharani",
    "Krittika",
    "Rohini",
    "Mrigashira",
    "Ardra",
    "Punarvasu",
    "Pushya",
    "Ashlesha",
    "Magha",
    "Purva Phalguni",
    "Uttara Phalguni",
    "Hasta",
    "Chitra",
    "Swati",
    "Vishakha",
    "Anuradha",
    "Jyeshtha",
    "Mula",
    "Purva Ashadha",
    "Uttara Ashadha",
    "Shravana",
    "Dhanishta",
    "Shatabhisha",
    "Purva Bhadrapada",
    "Uttara Bhadrapada",
    "Revati",
};

const std::array<std::string_view, 27> NAKSHATRA_LORDS = {
    "Ketu", "Venus", "Sun", "Moon", "Mars", "Rahu", "Jupiter", "Saturn", "Mercury",
    "Ketu", "Venus", "Sun", "Moon", "Mars", "Rahu", "Jupiter", "Saturn", "Mercury",
    "Ketu", "Venus", "Sun", "Moon", "Mars", "Rahu", "Jupiter", "Saturn", "Mercury",
};

const std::array<std::string_view, 27> YOGA_NAMES = {
    "Vishkambha", "Priti",   "Ayushman", "Saubhagya", "Shobhana", "Atiganda", "Sukarma", "Dhriti",    "Shula",
    "Ganda",      "Vriddhi", "Dhruva",   "Vyaghata",  "Harshana", "Vajra",    "Siddhi",  "Vyatipata", "Variyan",
    "Parigha",    "Shiva",   "Siddha",   "Sadhya",    "Shubha",   "Shukla",   "Brahma",  "Indra",     "Vaidhriti",
};

const std::array<std::string_view, 11> KARANA_NAMES = {
    "Bava",   "Balava",  "Kaulava",     "Taitila", "Garaja",     "Vanija",
    "Vishti", "Shakuni", "Chatushpada", "Nagava",  "Kimstughna",
};

const std::array<std::string_view, 7> VARA_NAMES = {
    "Ravivara", "Somavara", "Mangalavara", "Budhavara", "Guruvara", "Shukravara", "Shanivara",
};

const std::array<std::string_view, 7> VARA_ENGLISH_NAMES = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
};

const std::array<std::string_view, 12> LUNAR_MONTH_NAMES = {
    "Chaitra", "Vaishakha", "Jyeshtha",     "Ashadha", "Shravana", "Bhadrapada",
    "Ashwin",  "Kartik",    "Margashirsha", "Pausha",  "Magha",    "Phalguna",
};

const std::array<std::string_view, 12> RASHI_NAMES = {
    "Mesha", "Vrishabha", "Mithuna", "Karka",  "Simha",  "Kanya",
    "Tula",  "Vrischika", "Dhanu",   "Makara", "Kumbha", "Meena",
};

const std::array<std::string_view, 12> SANKRANTI_NAMES = {
    "Makar Sankranti",     "Kumbha Sankranti",  "Meena Sankranti",     "Mesha Sankranti",
    "Vrishabha Sankranti", "Mithuna Sankranti", "Karka Sankranti",     "Simha Sankranti",
    "Kanya Sankranti",     "Tula Sankranti",    "Vrischika Sankranti", "Dhanu Sankranti",
};

const std::array<std::string_view, 7> CHOGHADIYA_NAMES = {
    "Udveg", "Char", "Labh", "Amrit", "Kaal", "Shubh", "Rog",
};

const std::array<std::string_view, 7> CHOGHADIYA_QUALITIES = {
    "bad", "neutral", "good", "good", "bad", "good", "bad",
};

const std::array<WindowName, 4> DAY_WINDOWS = {{
    {"rahu_kalam", "Rahu Kalam", false},
    {"yama_gandam", "Yama Gandam", false},
    {"gulika_kalam", "Gulika Kalam", false},
    {"abhijit_muhurat", "Abhijit Muhurat", true},
}};

const std::array<WindowName, 6> DAY_PERIODS = {{
    {"brahma_muhurta", "Brahma Muhurta", true},
    {"durmuhurtam", "Durmuhurtam", false},
    {"varjyam", "Varjyam", false},
    {"amrit_kalam", "Amrita Kalam", true},
    {"pradosha", "Pradosha", true},
    {"sutak", "Sutak", false},
}};

std::string_view paksha_name(std::uint32_t tithi_number) { return tithi_number < 16 ? kShukla : kKrishna; }

std::string tithi_label(std::uint32_t tithi_number) {
    if (tithi_number < 1 || tithi_number > 30) {
        throw Panic("tithi " + std::to_string(tithi_number) + " has no name (tithis are 1..30)");
    }
    std::string label(paksha_name(tithi_number));
    label += ' ';
    label += TITHI_NAMES[tithi_number - 1];
    return label;
}

std::string_view lunar_month_name(std::uint32_t number) {
    return number >= 1 && number <= 12 ? LUNAR_MONTH_NAMES[number - 1] : kUnknownName;
}

std::string_view nakshatra_name(std::uint32_t number) {
    return number >= 1 && number <= 27 ? NAKSHATRA_NAMES[number - 1] : kUnknownName;
}

}  // namespace almarind
