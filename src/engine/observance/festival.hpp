// Festival resolution: the sankranti, nakshatra and tithi rules, with the priority and kaala
// decision between two candidate days.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/solar_calendar.hpp"
#include "civil/observer.hpp"
#include "observance/kaala.hpp"
#include "observance/relative_day.hpp"

namespace almarind {

// Rule "nakshatra_in_fortnight": the bright or dark fortnight of the lunar month.
enum class Fortnight : std::uint8_t { None, Shukla, Krishna };

struct FestivalDef {
    std::string id;
    std::string name;
    // "sankranti", "solar_month_start", "tithi_at_sunrise", "tithi_at_moonrise", "nakshatra_at_sunrise"
    // "nakshatra_in_fortnight" or "tithi_in_solar_month"
    std::string rule;
    std::optional<std::uint32_t> sankranti_index;
    std::optional<std::uint32_t> nakshatra;
    std::uint32_t lunar_month = 0;  // 1 = Chaitra ... 12 = Phalguna
    std::string lunar_month_given;  // the repr of a value read as 0 since it is no whole number
    std::uint32_t tithi = 0;        // 1..30
    Priority priority = Priority::Paraviddha;
    AdhikaMaasa adhika_maasa = AdhikaMaasa::NijaOnly;
    Kaala kaala = Kaala::Sunrise;
    // Under a vyapti priority: the tithi counts only outside Bhadra (Vishti karana).
    bool avoid_bhadra = false;
    // Under a vyapti priority: the tithi is kept joined with the one before it, never on a day
    // whose kaala the next tithi pierces (observance/festival_joined.cpp).
    bool joined_with_previous = false;
    // Rule "tithi_at_moonrise": the moonrise before the day's sunrise keeps the rite (Naraka
    // Chaturdashi's bath), so a kshaya tithi may be kept on the morning after the day it begins
    // (observance/festival_moonrise.cpp).
    bool before_dawn = false;
    // Under a vyapti priority: the nakshatra (1..27) whose yoga in the later day's kaala keeps the
    // later day where the tithi lasts three muhurtas past its sunrise
    // (observance/festival_star_yoga.cpp: Vijayadashami with Shravana).
    std::optional<std::uint32_t> star_yoga;
    // Rule "sankranti": the day of the ingress's punya kaala (observance/punya_kaala), not the
    // ingress's civil day.
    bool punya_kaala = false;
    // Rule "nakshatra_at_sunrise": the nakshatra's day inside the solar month that the ingress
    // opens, not the one nearest the ingress.
    bool in_solar_month = false;
    // With in_solar_month: the month's last occurrence of the nakshatra where it comes twice, not
    // its first.
    bool last_in_solar_month = false;
    // With in_solar_month: the nakshatra's span nearest a full moon of the month, kept on the full
    // moon's day (observance/full_moon_star); with `evening`, on the evening it pervades most.
    bool near_full_moon = false;
    bool evening = false;
    // Rule "nakshatra_in_fortnight" (with lunar_month and nakshatra): which fortnight of the month.
    Fortnight fortnight = Fortnight::None;
    // Rules "solar_month_start" and "tithi_in_solar_month": the regional calendar whose month the
    // ingress opens.
    std::optional<SolarCalendar> solar_calendar;
    // Every rule: the day kept relative to the one the rule finds (observance/relative_day).
    RelativeDay relative;
};

struct FestivalAlternate {
    std::string reasoning;
    std::string_view priority;  // "paraviddha" or "puurvaviddha"
    double sunrise_jd = 0.0;
    std::int32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
};

struct FestivalOccurrence {
    std::string festival_id;
    std::string festival_name;
    std::string reasoning;
    std::optional<FestivalAlternate> alternate;
    std::string_view lunar_month_name;
    std::string_view priority_applied;
    std::string_view kaala_applied;
    double sunrise_jd = 0.0;
    std::int32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t tithi_at_sunrise = 0;
    bool is_adhik_month = false;
    // Anchored by an ingress of the year itself, not by one of a neighbouring year.
    bool anchored_in_year = true;
};

// Resolves each definition by its rule into the dates in `year` at the place: from the year's own
// anchoring ingress and from those of the neighbouring years, so that a definition of a month that
// can begin in December (Margashirsha, Pausha, Magha) can fall twice in a year or in the December
// of the next year's ingress; a day found twice is listed once. The results sorted by sunrise
// (stable). A tithi definition with a month outside 1..12 or tithi 31 throws
// Panic naming the definition. `purnimant` is accepted but month spans are always new-moon months.
std::vector<FestivalOccurrence> compute_festivals(const std::vector<FestivalDef>& defs, std::int32_t year,
                                                  const Observer& observer, bool purnimant);

}  // namespace almarind
