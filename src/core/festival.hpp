// Observance rules: tithi presence tests, festival resolution with the priority and kaala
// decision, ekadashis and vrats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observance.hpp"

namespace almarind {

// ---- tithi presence ---------------------------------------------------------------------------

// The tithi (1..30) at a UT JD: trunc(norm360(Moon - Sun) / 12) + 1, tropical longitudes.
std::uint32_t tithi_at_jd(double jd);

// Whether any part of the tithi's span overlaps [start, end] (UT, start <= end).
bool tithi_present_in_window(std::uint32_t tithi, double start, double end);

// The first sunrise of the civil days from the one containing start_jd up to end_jd at which the
// tithi prevails; failing that, the first at which the preceding tithi prevails (a kshaya tithi).
std::optional<LocalSunrise> find_tithi_at_sunrise_in_range(std::uint32_t tithi, std::int32_t utc_offset,
                                                           double start_jd, double end_jd, double lat,
                                                           double lng, double alt);

// ---- festivals --------------------------------------------------------------------------------

struct FestivalDef {
    std::string id;
    std::string name;
    std::string rule;  // "sankranti", "tithi_at_sunrise" or "nakshatra_at_sunrise"
    std::optional<std::uint32_t> sankranti_index;
    std::optional<std::uint32_t> nakshatra;
    std::uint32_t lunar_month = 0;  // 1 = Chaitra ... 12 = Phalguna
    std::string lunar_month_given;  // the repr of a value read as 0 since it is no whole number
    std::uint32_t tithi = 0;        // 1..30
    Priority priority = Priority::Paraviddha;
    AdhikaMaasa adhika_maasa = AdhikaMaasa::NijaOnly;
    Kaala kaala = Kaala::Sunrise;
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
                                                  std::int32_t utc_offset, bool purnimant, double lat,
                                                  double lng, double alt);

// ---- ekadashis --------------------------------------------------------------------------------

struct EkadashiDef {
    std::uint32_t month = 0;  // 1..12
    std::string shukla_name;
    std::string krishna_name;
};

struct EkadashiOccurrence {
    std::string name;
    std::uint32_t lunar_month = 0;
    std::string_view lunar_month_name;
    std::string_view paksha;
    std::int32_t smartha_year = 0;
    std::uint32_t smartha_month = 0;
    std::uint32_t smartha_day = 0;
    double smartha_sunrise_jd = 0.0;
    std::int32_t vaishnava_year = 0;
    std::uint32_t vaishnava_month = 0;
    std::uint32_t vaishnava_day = 0;
    double vaishnava_sunrise_jd = 0.0;
    std::string reasoning;
};

std::optional<EkadashiOccurrence> resolve_ekadashi(std::uint32_t month, std::string_view month_name,
                                                   bool shukla, const std::string& name,
                                                   std::int32_t utc_offset, double start_jd,
                                                   double end_jd, double lat, double lng, double alt);

// Both ekadashis of every nija month named by a definition, Smartha date in `year`, sorted by the
// Smartha sunrise, consecutive duplicates removed. A month outside 1..12 throws Panic.
std::vector<EkadashiOccurrence> compute_ekadashis(const std::vector<EkadashiDef>& defs, std::int32_t year,
                                                  std::int32_t utc_offset, double lat, double lng,
                                                  double alt);

// ---- vrats ------------------------------------------------------------------------------------

struct VratOccurrence {
    std::string vrat_type;
    std::string name;  // "<vrat type> (<month name>)"
    std::int32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    double sunrise_jd = 0.0;
    std::string_view lunar_month_name;
    std::string_view paksha;
};

std::vector<VratOccurrence> compute_vrat_dates(std::int32_t year, std::int32_t utc_offset, double lat,
                                               double lng, double alt);

// Throws Panic when a sort key is NaN (the sort would have no consistent order).
void require_sortable(double key, std::string_view what);

}  // namespace almarind
