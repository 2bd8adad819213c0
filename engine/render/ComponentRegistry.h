// ComponentRegistry<T>: the running components of one kind (cameras, renderers, particle systems, audio
// sources) that an engine module walks every frame. Components add themselves when enabled and remove
// themselves when disabled, so the list never holds a component that does not run.
#pragma once

#include "engine/core/Ref.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

template <class T> class ComponentRegistry {
public:
    // Adding a component twice keeps one entry. Adding and removing take constant time: a level has
    // thousands of renderers, and every clone (a rival, a road piece) adds and later removes its own.
    void Add(T& component) {
        if (Contains(component)) {
            return;
        }
        positions_[&component] = items_.size();
        items_.push_back(Ref<T>(&component));
    }
    // Leaves a hole that keeps the others' order; holes go when there are as many as live entries.
    void Remove(const T& component) {
        const auto found = positions_.find(&component);
        if (found == positions_.end()) {
            return;
        }
        if (items_[found->second].Get() == &component) {
            items_[found->second].Reset();
            ++holes_;
        }
        positions_.erase(found);
        if (holes_ * 2 > items_.size()) {
            Compact();
        }
    }
    bool Contains(const T& component) const {
        const auto found = positions_.find(&component);
        // An entry of a component destroyed without being removed may share the address of a new one.
        return found != positions_.end() && items_[found->second].Get() == &component;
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
    // Drops the holes and the entries of destroyed components, keeping the order.
    void Compact() {
        std::erase_if(items_, [](const Ref<T>& ref) { return ref.Get() == nullptr; });
        positions_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i) {
            positions_[items_[i].Get()] = i;
        }
        holes_ = 0;
    }

    std::vector<Ref<T>> items_; // in enable order; an empty reference is a hole
    std::unordered_map<const T*, std::size_t> positions_;
    std::size_t holes_ = 0;
};

} // namespace engine
