// ComponentRegistry<T>: the running components of one kind (cameras, renderers, particle systems, audio
// sources) that an engine module walks every frame. Components add themselves when enabled and remove
// themselves when disabled, so the list never holds a component that does not run.
#pragma once

#include "engine/core/Ref.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T> class ComponentRegistry {
public:
    // Adding a component twice keeps one entry. Adding and removing take constant time: a level has
    // thousands of renderers, and every clone (a rival, a road piece) adds and later removes its own.
    // Neither allocates once the list and its index have grown to the most components ever enabled at
    // once, so pooled objects that are switched off and on cost no heap work.
    void Add(T& component) {
        if (Contains(component)) {
            return;
        }
        Position(&component) = items_.size();
        items_.push_back(Ref<T>(&component));
    }
    // Leaves a hole that keeps the others' order; holes go when there are as many as live entries.
    void Remove(const T& component) {
        const std::size_t at = Find(&component);
        if (at == kNone) {
            return;
        }
        const std::size_t index = index_[at].position;
        if (items_[index].Get() == &component) {
            items_[index].Reset();
            ++holes_;
        }
        Erase(at);
        if (holes_ * 2 > items_.size()) {
            Compact();
        }
    }
    bool Contains(const T& component) const {
        const std::size_t at = Find(&component);
        // An entry of a component destroyed without being removed may share the address of a new one.
        return at != kNone && items_[index_[at].position].Get() == &component;
    }

    // The live components in the order they were enabled. A copy, so a walk may enable, disable or destroy
    // components on the way.
    std::vector<T*> Snapshot() const {
        std::vector<T*> out;
        Snapshot(out);
        return out;
    }
    // The same into a buffer the caller reuses (cleared first).
    void Snapshot(std::vector<T*>& out) const {
        out.clear();
        out.reserve(items_.size());
        for (const Ref<T>& ref : items_) {
            if (T* item = ref.Get()) {
                out.push_back(item);
            }
        }
    }
    // The same as safe references, for walks whose steps may destroy components outright.
    void SnapshotRefs(std::vector<Ref<T>>& out) const {
        out.clear();
        for (const Ref<T>& ref : items_) {
            if (ref.Get() != nullptr) {
                out.push_back(ref);
            }
        }
    }
    // The first live component (in enable order) that `match` accepts, or null.
    template <class F> T* FindFirst(F&& match) const {
        for (const Ref<T>& ref : items_) {
            T* item = ref.Get();
            if (item != nullptr && match(*item)) {
                return item;
            }
        }
        return nullptr;
    }
    std::size_t Count() const {
        return static_cast<std::size_t>(std::count_if(
            items_.begin(), items_.end(), [](const Ref<T>& ref) { return ref.Get() != nullptr; }));
    }

private:
    // The index: open addressing with linear probing, at most half full, and erasure by moving the
    // following entries back (no tombstones), so it only reallocates when it grows.
    struct Slot {
        const T* key = nullptr;
        std::size_t position = 0;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::size_t Home(const T* key) const {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((bits >> 3) * 0x9E3779B97F4A7C15ull) & (index_.size() - 1);
    }
    std::size_t Find(const T* key) const {
        if (index_.empty()) {
            return kNone;
        }
        for (std::size_t at = Home(key);; at = (at + 1) & (index_.size() - 1)) {
            if (index_[at].key == key) {
                return at;
            }
            if (index_[at].key == nullptr) {
                return kNone;
            }
        }
    }
    // The position stored for `key`, inserted if new (an entry of a destroyed component at the same
    // address is taken over).
    std::size_t& Position(const T* key) {
        if (const std::size_t at = Find(key); at != kNone) {
            return index_[at].position;
        }
        if ((used_ + 1) * 2 > index_.size()) {
            Grow();
        }
        std::size_t at = Home(key);
        while (index_[at].key != nullptr) {
            at = (at + 1) & (index_.size() - 1);
        }
        index_[at].key = key;
        ++used_;
        return index_[at].position;
    }
    void Erase(std::size_t at) {
        const std::size_t mask = index_.size() - 1;
        std::size_t hole = at;
        for (std::size_t next = (hole + 1) & mask; index_[next].key != nullptr; next = (next + 1) & mask) {
            // An entry may fill the hole when the hole lies on its probe path (between home and here).
            const std::size_t home = Home(index_[next].key);
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                index_[hole] = index_[next];
                hole = next;
            }
        }
        index_[hole] = Slot{};
        --used_;
    }
    void Grow() {
        std::vector<Slot> old(std::max<std::size_t>(16, index_.size() * 2));
        old.swap(index_);
        used_ = 0;
        for (const Slot& slot : old) {
            if (slot.key != nullptr) {
                Position(slot.key) = slot.position;
            }
        }
    }

    // Drops the holes and the entries of destroyed components, keeping the order.
    void Compact() {
        std::erase_if(items_, [](const Ref<T>& ref) { return ref.Get() == nullptr; });
        std::fill(index_.begin(), index_.end(), Slot{});
        used_ = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            Position(items_[i].Get()) = i;
        }
        holes_ = 0;
    }

    std::vector<Ref<T>> items_; // in enable order; an empty reference is a hole
    std::vector<Slot> index_;   // component → position in items_; the size is a power of two
    std::size_t used_ = 0;
    std::size_t holes_ = 0;
};

} // namespace engine
