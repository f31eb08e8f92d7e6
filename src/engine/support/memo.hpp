// Memoisation inside one engine call: a generic per-call, per-thread memo of keyed slots.
//
// Values that are deterministic functions of their inputs (ephemeris positions, rise and set
// times, a year's ingresses or lunar months) computed twice within one call are the same value:
// keeping the first changes no output. The outermost CallScope of an engine entry point opens the
// call's memo; nested scopes share it; it is destroyed when that call returns, so nothing
// survives a call. Each thread has its own. The memo knows no engine type: each module declares
// the slots it keeps (any default-constructible type with a size()) and reaches them by type.
// While memos are switched off on a thread (the literal reference mode of tests and benchmarks),
// no call opens one and everything is computed afresh.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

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

// Values keyed by exact inputs; `get_or` computes and stores on the first request. References
// to stored values stay valid while the memo lives.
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

// The slots of one call, each created on first use.
class CallMemo {
public:
    template <class Slot>
    Slot& slot() {
        const std::size_t i = slot_index<Slot>();
        if (i >= slots_.size()) slots_.resize(i + 1);
        if (!slots_[i]) slots_[i] = std::make_unique<Holder<Slot>>();
        return static_cast<Holder<Slot>&>(*slots_[i]).value;
    }

    // The entries kept by every slot together.
    std::size_t entries() const;

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
        virtual std::size_t size() const = 0;
    };
    template <class Slot>
    struct Holder final : SlotBase {
        Slot value;
        std::size_t size() const override { return value.size(); }
    };

    static std::size_t next_slot_index();
    template <class Slot>
    static std::size_t slot_index() {
        static const std::size_t index = next_slot_index();
        return index;
    }

    std::vector<std::unique_ptr<SlotBase>> slots_;
};

// The memo of the calling thread's engine call in progress, or null (outside a call, or while
// memos are off).
CallMemo* current_call_memo();

class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    std::unique_ptr<CallMemo> owned_;
};

// A memo of its own for the work inside it, whatever call is in progress: the enclosing call's
// memo is set aside and nothing kept inside reaches it (the scope of work done under a different
// setting of the library, such as another sidereal mode). The enclosing memo is current again
// when the scope ends. While memos are off, nothing is kept inside either.
class FreshCallScope {
public:
    FreshCallScope();
    ~FreshCallScope();
    FreshCallScope(const FreshCallScope&) = delete;
    FreshCallScope& operator=(const FreshCallScope&) = delete;

private:
    CallMemo* previous_;
    std::unique_ptr<CallMemo> owned_;
};

// Whether calls on this thread open memos (on unless switched off).
bool memos_enabled();
void set_memos_enabled(bool enabled);

// The call's slot of type Slot, or null outside a call.
template <class Slot>
Slot* call_slot() {
    CallMemo* memo = current_call_memo();
    return memo ? &memo->slot<Slot>() : nullptr;
}

// The value kept under `key` in the call's Slot (a Memo<V>), computed on first request; computed
// directly outside a call.
template <class Slot, class F>
std::decay_t<std::invoke_result_t<F&>> memoised(const BitsKey& key, F&& compute) {
    if (Slot* slot = call_slot<Slot>()) return slot->get_or(key, compute);
    return compute();
}

}  // namespace almarind
