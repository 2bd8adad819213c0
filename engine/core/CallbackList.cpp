// Reclamation of the arrays that callback lists replaced: a lock-free stack of retired arrays, freed by
// the main thread when no read of any list is in progress.
#include "engine/core/CallbackList.h"

namespace engine::detail {

namespace {
std::atomic<bool> gMainClaimed{false};
std::atomic<RetiredArray*> gRetired{nullptr};
std::atomic<unsigned> gForeignReaders{0};

void PushAll(RetiredArray* first) noexcept {
    if (first == nullptr) {
        return;
    }
    RetiredArray* last = first;
    while (last->nextRetired != nullptr) {
        last = last->nextRetired;
    }
    RetiredArray* head = gRetired.load(std::memory_order_seq_cst);
    do {
        last->nextRetired = head;
    } while (!gRetired.compare_exchange_weak(head, first, std::memory_order_seq_cst));
}
} // namespace

ThreadRole ResolveThreadRole() noexcept {
    bool expected = false;
    tRole = gMainClaimed.compare_exchange_strong(expected, true) ? ThreadRole::Main : ThreadRole::Other;
    return tRole;
}

void Retire(RetiredArray* array) noexcept {
    array->nextRetired = nullptr;
    PushAll(array);
}

bool HasRetired() noexcept { return gRetired.load(std::memory_order_relaxed) != nullptr; }

void ReclaimRetired() noexcept {
    // Take the retired arrays first, then check for readers on other threads: a reader that starts after
    // the check loads a list's current array, which none of the taken ones is any more.
    RetiredArray* taken = gRetired.exchange(nullptr, std::memory_order_seq_cst);
    if (taken == nullptr) {
        return;
    }
    if (gForeignReaders.load(std::memory_order_seq_cst) != 0) {
        PushAll(taken);
        return;
    }
    while (taken != nullptr) {
        RetiredArray* next = taken->nextRetired;
        taken->destroy(taken);
        taken = next;
    }
}

void EnterForeignRead() noexcept { gForeignReaders.fetch_add(1, std::memory_order_seq_cst); }

void LeaveForeignRead() noexcept { gForeignReaders.fetch_sub(1, std::memory_order_seq_cst); }

} // namespace engine::detail
