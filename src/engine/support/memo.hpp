// Memoisation inside one engine call.
//
// Ephemeris positions and rise/set times are deterministic functions of their inputs, so a value
// computed twice within one call is the same value: caching it changes no output. The outermost
// CallScope of an engine entry point creates the cache; nested scopes share it; it is destroyed
// when that call returns, so nothing survives a call. Each thread has its own. Under the
// reference search mode no cache is created and everything is computed literally.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "astro/ephemeris.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/sankranti.hpp"

namespace almarind {

// A key made of the exact bits of a few doubles and one integer.
struct BitsKey {
    std::uint64_t a = 0, b = 0, c = 0, d = 0;
    std::int64_t tag = 0;
    bool operator==(const BitsKey&) const = default;
};

inline std::uint64_t double_bits(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

inline BitsKey bits_key(double a, double b, double c, double d, std::int64_t tag) {
    return {double_bits(a), double_bits(b), double_bits(c), double_bits(d), tag};
}

struct BitsKeyHash {
    std::size_t operator()(const BitsKey& k) const noexcept {
        std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(k.tag);
        for (std::uint64_t v : {k.a, k.b, k.c, k.d}) {
            h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
        }
        return static_cast<std::size_t>(h);
    }
};

// Values keyed by exact inputs; `get_or` computes and stores on the first request.
template <class V>
class Memo {
public:
    template <class F>
    const V& get_or(const BitsKey& key, F&& compute) {
        auto it = values_.find(key);
        if (it == values_.end()) it = values_.emplace(key, compute()).first;
        return it->second;
    }

    std::size_t size() const { return values_.size(); }

private:
    std::unordered_map<BitsKey, V, BitsKeyHash> values_;
};

// A crossing of one target found by the fast search: its Julian Day and the distance within which
// the search's decisions are evaluated rather than predicted.
struct KnownCrossing {
    double jd;
    double guard;
};

// One slot per memoised computation of a call.
struct CallCache {
    Memo<BodyPosition> positions;                   // swe_calc_ut results, per instant and body
    Memo<double> ayanamsas;                         // Lahiri ayanamsa per instant
    Memo<double> rise_set;                          // swe_rise_trans results
    Memo<std::vector<SankrantiEvent>> sankrantis;   // per year
    Memo<std::vector<LunarMonth>> lunar_months;     // per year and reckoning
    // Precise crossings found by the fast search, per angle and normalised target: a later search
    // for the same target may take one as its root once it has checked that it is the first
    // crossing in its direction.
    std::unordered_map<BitsKey, std::vector<KnownCrossing>, BitsKeyHash> crossings;
    // Instants whose Sun, Moon and ayanamsa are known in this call (the days' sunrises): the fast
    // search interpolates between neighbouring ones for the starting point of its root.
    std::set<double> anchors;
};

// The cache of the calling thread's engine call in progress, or null (outside a call, or in
// reference mode).
CallCache* current_call_cache();

class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    std::unique_ptr<CallCache> owned_;
};

// Computes the Sun, Moon and ayanamsa at jd_ut within the call (once) and keeps jd_ut as an
// interpolation node for the searches that follow. Does nothing outside a call or for a jd_ut that
// is not finite.
void note_anchor(double jd_ut);

// The value from the call's cache slot, computed on first request; computed directly when no
// call cache is active.
template <class V, class F>
V memoised(Memo<V> CallCache::*slot, const BitsKey& key, F&& compute) {
    if (CallCache* cache = current_call_cache()) return (cache->*slot).get_or(key, compute);
    return compute();
}

}  // namespace almarind
