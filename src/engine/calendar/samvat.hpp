// Vikram samvat and Shaka years and the samvatsara of the 60-year cycle, for a local date.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "civil/observer.hpp"

namespace almarind {

extern const std::array<std::string_view, 60> SAMVATSARA_NAMES;

// The Gregorian year in which a year named Prabhava (the first of the cycle) began.
inline constexpr std::int32_t PRABHAVA_YEAR = 1987;

struct SamvatYear {
    std::int64_t vikram_samvat = 0;
    std::int64_t shaka_samvat = 0;
    std::uint32_t samvatsara_index = 0;  // 0..59, 0 = Prabhava
    std::string_view samvatsara;
    double new_year_jd = 0.0;  // UT: the new moon that began the current year (amanta Chaitra)
};

// The years current on one local date, Chaitradi (the year begins with the amanta Chaitra, the
// day of Chaitra Shukla Pratipada, see compute_samvat's notes in samvat.cpp):
//   Vikram samvat = Gregorian year of the new year + 57; Shaka = that year - 78;
//   the samvatsara runs with the same year, Prabhava for the year begun in 1987 (the southern
//   reckoning, with Ugadi, used in Karnataka, Andhra Pradesh, Telangana and Maharashtra).
// Validates its inputs. Starts the session.
SamvatYear compute_samvat(const CivilDate& date, const Observer& observer);

}  // namespace almarind
