// The vocabulary of observance rules (kaala, priority, adhika maasa) and the sunrises of the
// civil days before and after a moment.
#pragma once

#include <cstdint>
#include <string_view>

#include "types.hpp"

namespace almarind {

// The part of the day or night in which a tithi must be present (numbered 0..9 in this order).
enum class Kaala : std::uint8_t {
    Sunrise, Praatah, Sangava, Madhyahna, Aparahna, Saayaahna, Poorvahna, Pradosha, Nishita, FullDay
};
// Which of two candidate days a festival prefers.
enum class Priority : std::uint8_t { Paraviddha, Puurvaviddha, Vyapti };
// Which month is searched when the named month occurs twice (adhika before nija).
enum class AdhikaMaasa : std::uint8_t { NijaOnly, AdhikaOnly, Both, AdhikaIfExists };

// Total label parsers: ASCII letters lower-cased, then exact comparison (Devanagari byte for
// byte, no trimming); an unlisted label gives member 0.
Kaala kaala_from_label(std::string_view label);
Priority priority_from_label(std::string_view label);
AdhikaMaasa adhika_maasa_from_label(std::string_view label);

// The label written into results: "sunrise", "praatah", ..., "full_day".
std::string_view kaala_label(Kaala kaala);

// A sunrise with its local civil date-time.
struct LocalSunrise {
    double jd = 0.0;
    CivilDateTime local;
};

// The sunrise of the local civil date after (before) the local date of jd: one whole day from jd,
// split into a date, its local midnight, the first sunrise after it. The session is not started.
LocalSunrise next_day_sunrise(std::int32_t utc_offset, double jd, double lat, double lng, double alt);
LocalSunrise previous_day_sunrise(std::int32_t utc_offset, double jd, double lat, double lng, double alt);

}  // namespace almarind
