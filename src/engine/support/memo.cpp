#include "support/memo.hpp"

#include <atomic>

namespace almarind {

namespace {
thread_local CallMemo* t_current = nullptr;  // each thread runs its own calls
thread_local bool t_enabled = true;
std::atomic<std::size_t> g_next_slot{0};
}  // namespace

std::size_t CallMemo::next_slot_index() { return g_next_slot.fetch_add(1); }

std::size_t CallMemo::entries() const {
    std::size_t n = 0;
    for (const auto& s : slots_) {
        if (s) n += s->size();
    }
    return n;
}

CallMemo* current_call_memo() { return t_current; }

bool memos_enabled() { return t_enabled; }
void set_memos_enabled(bool enabled) { t_enabled = enabled; }

CallScope::CallScope() {
    if (t_current == nullptr && t_enabled) {
        owned_ = std::make_unique<CallMemo>();
        t_current = owned_.get();
    }
}

CallScope::~CallScope() {
    if (owned_ && t_current == owned_.get()) t_current = nullptr;
}

FreshCallScope::FreshCallScope() : previous_(t_current) {
    if (t_enabled) owned_ = std::make_unique<CallMemo>();
    t_current = owned_.get();
}

FreshCallScope::~FreshCallScope() { t_current = previous_; }

}  // namespace almarind
