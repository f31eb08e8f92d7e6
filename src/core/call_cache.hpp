// Memoisation inside one engine call.
//
// Ephemeris positions and rise/set times are deterministic functions of their inputs, so a value
// computed twice within one call is the same value: caching it changes no output. The outermost
// CallScope of an engine entry point creates the cache; nested scopes share it; it is destroyed
// when that call returns, so nothing survives a call. Under the reference search mode no cache is
// created and everything is computed literally.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lunar_month.hpp"
#include "sankranti.hpp"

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

private:
    std::unordered_map<BitsKey, V, BitsKeyHash> values_;
};

// One slot per memoised computation of a call.
struct CallCache {
    Memo<double> rise_set;                          // swe_rise_trans results
    Memo<std::vector<SankrantiEvent>> sankrantis;   // per year
    Memo<std::vector<LunarMonth>> lunar_months;     // per year and reckoning
};

// The cache of the engine call in progress, or null (outside a call, or in reference mode).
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

// The value from the call's cache slot, computed on first request; computed directly when no
// call cache is active.
template <class V, class F>
V memoised(Memo<V> CallCache::*slot, const BitsKey& key, F&& compute) {
    if (CallCache* cache = current_call_cache()) return (cache->*slot).get_or(key, compute);
    return compute();
}

}  // namespace almarind
