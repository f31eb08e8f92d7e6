// One crossing search as a test case, run under the current search mode, and exact comparison of
// its results.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "astro/search.hpp"

namespace almarind::search_test {

struct Search {
    bool forward;
    double start;
    double target;
    double span;
};

inline std::optional<double> run(Angle angle, const Search& s) {
    return s.forward ? find_crossing_forward(angle, s.start, s.target, s.span)
                     : find_crossing_backward(angle, s.start, s.target, s.span);
}

// Both absent, or the same double to the last bit.
inline bool same_bits(const std::optional<double>& x, const std::optional<double>& y) {
    if (x.has_value() != y.has_value()) return false;
    return !x || std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(*y);
}

}  // namespace almarind::search_test
