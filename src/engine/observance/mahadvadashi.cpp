#include "observance/mahadvadashi.hpp"

namespace almarind {

MahadvadashiFound find_mahadvadashi(std::uint32_t target, const double (&at)[4]) {
    const std::uint32_t dvadashi = target + 1;
    const auto dawn = [&](int k) { return tithi_at_jd(at[k] - kArunodaya); };
    MahadvadashiFound found;
    if (dawn(1) == target) {
        found.kind = dawn(2) == dvadashi && dawn(3) == dvadashi ? Mahadvadashi::EkadashiGrows : Mahadvadashi::Unmilani;
    } else if (dawn(1) == dvadashi && dawn(2) == dvadashi) {
        found.kind = Mahadvadashi::Vyanjuli;
    } else if (tithi_at_jd(at[1]) == target + 2) {
        const std::optional<Span> span = arc_span_near(tithi_arc(dvadashi, false), at[0]);
        if (span && span->start > at[0] && span->end <= at[1]) {
            found.kind = Mahadvadashi::Trisprsa;
            found.dvadashi = *span;
        }
    }
    return found;
}

}  // namespace almarind
