// The interface state one running engine keeps: the enabled canvases and selectables, so that drawing,
// pointer routing and visual-state updates find them without searching the scenes.
#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class Canvas;
class Selectable;

namespace detail {

struct UiWorld {
    // In the order they were enabled (the tie-breaker of equal sort orders).
    std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<Selectable>> selectables;

    // The running Host's state; null without a Host.
    static UiWorld* TryCurrent();

    template <class T> static void Register(std::vector<Ref<T>>& list, T* item) {
        const Ref<T> ref(item);
        for (const Ref<T>& existing : list) {
            if (existing == ref) {
                return;
            }
        }
        list.push_back(ref);
    }
    template <class T> static void Unregister(std::vector<Ref<T>>& list, T* item) {
        const Ref<T> ref(item);
        std::erase_if(list, [&](const Ref<T>& existing) { return existing == ref || !existing; });
    }
};

} // namespace detail
} // namespace engine
