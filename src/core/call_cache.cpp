#include "call_cache.hpp"

#include <cmath>

#include "ephemeris.hpp"
#include "search.hpp"

namespace almarind {

namespace {
CallCache* g_current = nullptr;  // calls run under the interpreter lock, one at a time
}

CallCache* current_call_cache() { return g_current; }

CallScope::CallScope() {
    if (g_current == nullptr && search_mode() == SearchMode::Fast) {
        owned_ = std::make_unique<CallCache>();
        g_current = owned_.get();
    }
}

CallScope::~CallScope() {
    if (owned_ && g_current == owned_.get()) g_current = nullptr;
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
