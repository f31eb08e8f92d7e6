// The vocabulary of observance rules (kaala, priority, adhika maasa) and the sunrises of the
// civil days before and after a moment.
#pragma once

#include <cstdint>
#include <string_view>

#include "civil/civil_date.hpp"
#include "civil/observer.hpp"
#include "support/errors.hpp"

namespace almarind {

// The rule enums: small members copied freely, each with its total label parser `from_label`
// (ASCII letters A-Z lower-cased, then exact comparison: Devanagari byte for byte, no trimming;
// a label that is not listed, the empty one included, gives the first member).

// The part of the day or night in which a tithi must be present (numbered 0..9 in this order).
struct Kaala {
    enum Member : std::uint8_t {
        Sunrise,
        Praatah,
        Sangava,
        Madhyahna,
        Aparahna,
        Saayaahna,
        Poorvahna,
        Pradosha,
        Nishita,
        FullDay
    };
    constexpr Kaala(Member m = Sunrise) : member(m) {}
    constexpr operator Member() const { return member; }
    static Kaala from_label(std::string_view label);
    Member member;
};

// Which of two candidate days a festival prefers. KaalaVyapti: the day whose kaala the tithi
// prevails in, measured, with the customary tie rule (observance/festival_choice.cpp).
struct Priority {
    enum Member : std::uint8_t { Paraviddha, Puurvaviddha, Vyapti, KaalaVyapti };
    constexpr Priority(Member m = Paraviddha) : member(m) {}
    constexpr operator Member() const { return member; }
    static Priority from_label(std::string_view label);
    Member member;
};

// Which month is searched when the named month occurs twice (adhika before nija).
struct AdhikaMaasa {
    enum Member : std::uint8_t { NijaOnly, AdhikaOnly, Both, AdhikaIfExists };
    constexpr AdhikaMaasa(Member m = NijaOnly) : member(m) {}
    constexpr operator Member() const { return member; }
    static AdhikaMaasa from_label(std::string_view label);
    Member member;
};

// The label written into results: "sunrise", "praatah", ..., "full_day".
std::string_view kaala_label(Kaala kaala);

// A kaala's span of one day, UT Julian Days.
struct KaalaWindow {
    double start;
    double end;
};

// The kaala's window on a day with sunrise `rise` and sunset `set`; `next_rise` closes the night
// that follows the sunset. The daytime's fivefold division of the dharmashastra digests
// (Nirnayasindhu; Kane, History of Dharmasastra, vol. V): praatah, sangava, madhyahna, aparahna and
// saayaahna, a fifth of the daytime each; poorvahna its first half; pradosha the pradosha window
// after sunset (calendar/day_periods.hpp); nishita one ghatika either side of the middle of the
// night; sunrise one minute either side of it; full_day sunrise to sunset. A kaala outside 0..9
// throws Panic.
KaalaWindow kaala_window(Kaala kaala, double rise, double set, double next_rise);

// A sunrise with its local civil date-time. A walk that reads the dates without a sunrise
// (SunlessDates::AtSixLocal) gives such a date's stand-in moment, 06:00 local, with `risen` false.
struct LocalSunrise {
    double jd = 0.0;
    CivilDateTime local;
    bool risen = true;
};

// The sunrise of the local civil date after (before) the local date of jd: one whole day from jd,
// split into a date, its local midnight, the first sunrise after it. The session is not started.
LocalSunrise next_day_sunrise(double jd, const Observer& observer);
LocalSunrise previous_day_sunrise(double jd, const Observer& observer);

}  // namespace almarind
