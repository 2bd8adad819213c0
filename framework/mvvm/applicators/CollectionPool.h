// CollectionPool<C>: a shared pool of empty collections, so that short-lived owners (dynamic texts) reuse
// the storage of those discarded before them. Main thread only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace quorvel::MVVM::Runtime::Applicators {

template <class C> class CollectionPool {
public:
    CollectionPool() = delete;

    // An empty collection, reused when one was returned.
    static std::unique_ptr<C> Take() {
        std::vector<std::unique_ptr<C>>& free = Free();
        if (free.empty()) {
            return std::make_unique<C>();
        }
        std::unique_ptr<C> collection = std::move(free.back());
        free.pop_back();
        return collection;
    }
    // Clears the collection and keeps it for the next Take.
    static void Return(std::unique_ptr<C> collection) {
        if (collection) {
            collection->clear();
            Free().push_back(std::move(collection));
        }
    }
    static std::size_t FreeCount() { return Free().size(); }

private:
    static std::vector<std::unique_ptr<C>>& Free() {
        static std::vector<std::unique_ptr<C>> free;
        return free;
    }
};

} // namespace quorvel::MVVM::Runtime::Applicators
