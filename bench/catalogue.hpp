// A festival catalogue that uses every rule, every priority, adhika handling and many kaalas;
// shared by the benchmarks and the fast-versus-reference identity tests.
#pragma once

#include <string>
#include <vector>

#include "observance/ekadashi.hpp"
#include "observance/festival.hpp"
#include "observance/year_observances.hpp"

namespace almarind::sample {

inline FestivalDef tithi_def(std::string id, std::uint32_t month, std::uint32_t tithi,
                             Priority p = Priority::Paraviddha, Kaala k = Kaala::Sunrise,
                             AdhikaMaasa a = AdhikaMaasa::NijaOnly) {
    FestivalDef d;
    d.id = id;
    d.name = id;
    d.rule = "tithi_at_sunrise";
    d.lunar_month = month;
    d.tithi = tithi;
    d.priority = p;
    d.kaala = k;
    d.adhika_maasa = a;
    return d;
}

inline std::vector<FestivalDef> catalogue() {
    std::vector<FestivalDef> defs;
    for (std::uint32_t i = 0; i < 12; ++i) {
        FestivalDef d;
        d.id = "sankranti-" + std::to_string(i);
        d.name = d.id;
        d.rule = "sankranti";
        d.sankranti_index = i;
        defs.push_back(d);
    }
    for (std::uint32_t n : {4u, 8u, 13u, 22u}) {
        FestivalDef d;
        d.id = "nakshatra-" + std::to_string(n);
        d.name = d.id;
        d.rule = "nakshatra_at_sunrise";
        d.nakshatra = n;
        d.sankranti_index = n % 12;
        defs.push_back(d);
    }
    // Shravana in the solar month Simha opens (Onam), its first and its last occurrence there.
    for (const bool last : {false, true}) {
        FestivalDef d;
        d.id = std::string("shravana-in-simha-") + (last ? "last" : "first");
        d.name = d.id;
        d.rule = "nakshatra_at_sunrise";
        d.nakshatra = 22;
        d.sankranti_index = 7;
        d.in_solar_month = true;
        d.last_in_solar_month = last;
        defs.push_back(d);
    }
    using K = Kaala;
    using P = Priority;
    using A = AdhikaMaasa;
    defs.push_back(tithi_def("ugadi", 1, 1));
    defs.push_back(tithi_def("rama-navami", 1, 9, P::Vyapti, K::Madhyahna));
    defs.push_back(tithi_def("hanuman-jayanti", 1, 15));
    defs.push_back(tithi_def("akshaya-tritiya", 2, 3, P::Vyapti, K::Poorvahna));
    defs.push_back(tithi_def("buddha-purnima", 2, 15));
    defs.push_back(tithi_def("nirjala-ekadashi", 3, 11));
    defs.push_back(tithi_def("rath-yatra", 4, 2));
    defs.push_back(tithi_def("guru-purnima", 4, 15, P::Vyapti, K::Praatah));
    defs.push_back(tithi_def("naga-panchami", 5, 5, P::Puurvaviddha));
    defs.push_back(tithi_def("raksha-bandhan", 5, 15, P::Vyapti, K::Aparahna));
    defs.push_back(tithi_def("shravana-adhika", 5, 11, P::Paraviddha, K::Sunrise, A::AdhikaOnly));
    defs.push_back(tithi_def("shravana-if-adhika", 5, 4, P::Paraviddha, K::Sunrise, A::AdhikaIfExists));
    defs.push_back(tithi_def("janmashtami", 6, 23, P::Vyapti, K::Nishita));
    defs.push_back(tithi_def("ganesh-chaturthi", 6, 4, P::Vyapti, K::Madhyahna));
    defs.push_back(tithi_def("anant-chaturdashi", 6, 14, P::Paraviddha, K::Sunrise, A::Both));
    defs.push_back(tithi_def("navaratri", 7, 1));
    defs.push_back(tithi_def("durga-ashtami", 7, 8, P::Vyapti, K::Sangava));
    defs.push_back(tithi_def("dussehra", 7, 10, P::Vyapti, K::Aparahna));
    defs.push_back(tithi_def("sharad-purnima", 7, 15, P::Vyapti, K::Nishita));
    defs.push_back(tithi_def("karva-chauth", 7, 19, P::Vyapti, K::Pradosha));
    defs.push_back(tithi_def("dhanteras", 7, 28, P::Vyapti, K::Pradosha));
    defs.push_back(tithi_def("diwali", 7, 30, P::Vyapti, K::Pradosha));
    defs.push_back(tithi_def("govardhan", 8, 1, P::Puurvaviddha));
    defs.push_back(tithi_def("bhai-dooj", 8, 2, P::Vyapti, K::Aparahna));
    defs.push_back(tithi_def("kartik-purnima", 8, 15, P::Vyapti, K::Saayaahna));
    defs.push_back(tithi_def("gita-jayanti", 9, 11));
    defs.push_back(tithi_def("dattatreya-jayanti", 9, 15, P::Vyapti, K::FullDay));
    defs.push_back(tithi_def("pausha-putrada", 10, 11));
    defs.push_back(tithi_def("vasant-panchami", 11, 5, P::Vyapti, K::Poorvahna));
    defs.push_back(tithi_def("maha-shivaratri", 11, 29, P::Vyapti, K::Nishita));
    defs.push_back(tithi_def("holika-dahan", 12, 15, P::Vyapti, K::Pradosha));
    defs.push_back(tithi_def("holi", 12, 16, P::Vyapti, K::Sunrise));
    return defs;
}

inline std::vector<EkadashiDef> ekadashi_catalogue() {
    std::vector<EkadashiDef> defs;
    for (std::uint32_t m = 1; m <= 12; ++m) {
        defs.push_back({m, "Shukla Ekadashi " + std::to_string(m), "Krishna Ekadashi " + std::to_string(m)});
    }
    return defs;
}

// The sample catalogue as a year's query: an entry of tradition both for each festival
// definition and for each ekadashi.
inline YearQuery year_query(std::int32_t year) {
    YearQuery q;
    q.year = year;
    q.festivals = catalogue();
    q.ekadashis = ekadashi_catalogue();
    for (const FestivalDef& d : q.festivals) {
        CatalogueEntry e;
        e.id = d.id;
        e.rule = d.rule;
        e.tithi = d.tithi;
        e.nakshatra = d.nakshatra.value_or(0);
        e.sankranti_index = d.sankranti_index;
        q.entries.push_back(e);
    }
    for (const EkadashiDef& d : q.ekadashis) {
        for (const auto& [name, tithi] : {std::pair{d.shukla_name, 11u}, std::pair{d.krishna_name, 26u}}) {
            CatalogueEntry e;
            e.id = name;
            e.rule = "ekadashi";
            e.tithi = tithi;
            q.entries.push_back(e);
        }
    }
    return q;
}

}  // namespace almarind::sample
