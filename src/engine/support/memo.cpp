#include "support/memo.hpp"

#include <cmath>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"

namespace almarind {

namespace {
thread_local CallCache* t_current = nullptr;  // each thread runs its own calls
}

CallCache* current_call_cache() { return t_current; }

CallScope::CallScope() {
    if (t_current == nullptr && search_mode() == SearchMode::Fast) {
        owned_ = std::make_unique<CallCache>();
        t_current = owned_.get();
    }
}

CallScope::~CallScope() {
    if (owned_ && t_current == owned_.get()) t_current = nullptr;
}

void note_anchor(double jd_ut) {
    CallCache* cache = current_call_cache();
    if (cache == nullptr || !std::isfinite(jd_ut)) return;
    calc_body(jd_ut, 0);
    calc_body(jd_ut, 1);
    ayanamsa(jd_ut);
    cache->anchors.insert(jd_ut);
}

}  // namespace almarind
