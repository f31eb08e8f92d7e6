// Ordering of occurrences by an instant: a NaN key is a broken invariant, not an order.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "support/errors.hpp"

namespace almarind {

// Throws Panic when a sort key is NaN (the sort would have no consistent order).
inline void require_sortable(double key, std::string_view what) {
    if (std::isnan(key)) throw Panic("cannot order " + std::string(what) + " is NaN");
}

// Stable sort by a Julian Day key; a NaN key would leave the order undefined.
template <class T, class Key>
void sort_by_jd(std::vector<T>& items, const Key& key, std::string_view what) {
    for (const T& item : items) require_sortable(key(item), what);
    std::stable_sort(items.begin(), items.end(), [&](const T& x, const T& y) { return key(x) < key(y); });
}

}  // namespace almarind
