// Ancestral rites: the shraddha date of a death in a target year and the whole shraddha timeline.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "civil/observer.hpp"

namespace almarind {

struct ShraddhaResult {
    std::uint32_t tithi = 0;        // death tithi 1..30
    std::uint32_t lunar_month = 0;  // month of the death 1..12
    std::string_view lunar_month_name;
    std::int32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    double sunrise_jd = 0.0;
    std::string reasoning;
};

// The shraddha of a target year: the death tithi at sunrise in the nija lunar month of the death
// (the festival resolver's tithi rule). Where the year holds two anniversaries (the month begins
// in January after an adhika year and again in December), the one anchored by the year's own
// ingress; nothing where the year holds none.
std::optional<ShraddhaResult> compute_shraddha(const CivilDate& death, std::int32_t target_year,
                                               const Observer& observer);

// Every anniversary that falls in the target year (none, one or two), in date order, each as
// compute_shraddha reports the year's one. Starts the session.
std::vector<ShraddhaResult> compute_shraddha_anniversaries(const CivilDate& death, std::int32_t target_year,
                                                           const Observer& observer);

// The number (1..12) of the new-moon lunar month that contains the sunrise of the civil date at
// the place (start_jd <= sunrise < end_jd).
std::uint32_t lunar_month_for_date(const CivilDate& date, const Observer& observer);

struct TithiOccurrence {
    std::string tithi_name;
    std::string_view paksha;
    std::string_view nakshatra_name;
    std::string_view masa;
    std::string_view vara;
    double jd = 0.0;
    std::int32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t tithi_number = 0;
};

struct ShraddhaTimeline {
    std::string death_date;
    std::string death_tithi;
    std::uint32_t death_tithi_number = 0;
    std::string_view death_paksha;
    std::string_view death_nakshatra;
    std::string_view death_masa;
    std::string teesra;
    std::string dashama;
    std::string terahvin;
    std::vector<TithiOccurrence> monthly_shraddhas;
    std::vector<TithiOccurrence> annual_shraddhas;
    std::vector<TithiOccurrence> pitru_paksha_dates;
};

// Throws std::bad_alloc (before any work) when the lists cannot be sized for the counts.
ShraddhaTimeline compute_shraddha_timeline(const CivilDate& death, const Observer& observer,
                                           std::uint64_t monthly_count, std::uint64_t annual_years,
                                           std::uint64_t pitru_paksha_years);

TithiOccurrence occurrence_at_sunrise(std::uint32_t tithi, double sunrise_jd, const Observer& observer);

}  // namespace almarind
