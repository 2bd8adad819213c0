// ComponentRegistry<T>: the running components of one kind (cameras, renderers, particle systems, audio
// sources) that an engine module walks every frame. Components add themselves when enabled and remove
// themselves when disabled, so the list never holds a component that does not run.
#pragma once

#include "engine/core/Ref.h"

#include <algorithm>
#include <vector>

namespace engine {

template <class T> class ComponentRegistry {
public:
    // Adding a component twice keeps one entry.
    void Add(T& component) {
        if (!Contains(component)) {
            items_.push_back(Ref<T>(&component));
        }
    }
    void Remove(const T& component) {
        std::erase_if(items_,
                      [&](const Ref<T>& ref) { return ref.Get() == nullptr || ref.Get() == &component; });
    }
    bool Contains(const T& component) const {
        return std::any_of(items_.begin(), items_.end(),
                           [&](const Ref<T>& ref) { return ref.Get() == &component; });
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
    std::vector<Ref<T>> items_;
};

} // namespace engine
