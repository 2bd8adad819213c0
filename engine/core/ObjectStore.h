// The object store: owner of the engine objects of one World — every game object (which owns its
// components) and the free-standing objects (data assets, run-time copies) — and the queue of the
// deferred destruction that runs at the end of each frame.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class ObjectStore {
public:
    ObjectStore();
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    // The store of the running engine (throws InvalidOperationException without a Host).
    static ObjectStore& Current();

    // Takes ownership; returns the object.
    Object* Adopt(std::unique_ptr<Object> object);
    // Gives ownership back (the object stays alive); null when the store does not own it.
    std::unique_ptr<Object> Release(Object* object);
    bool Owns(const Object* object) const;
    std::size_t Count() const { return objects_.size(); }
    // Every owned object, in no particular order (for queries; do not add or remove while iterating).
    const std::vector<std::unique_ptr<Object>>& Objects() const { return objects_; }

    // Deferred destruction.
    void QueueDestroy(Object* object);
    void QueueDestroy(Object* object, double dueScaledTime);
    // Destroys what was queued (in queue order) and what is due at `scaledTime`.
    void RunDeferredDestruction(double scaledTime);

    // Frees an owned object whose destruction has run (engine code).
    void Free(Object* object);
    // Destruction of a free-standing object: Refs read empty; the memory goes when the running engine's
    // store owns it, otherwise it stays with its owner.
    static void DestroyFree(Object& object);

private:
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Ref<Object>> queue_;
    std::vector<Ref<Object>> running_; // the queue being worked on, reused
    struct Delayed {
        Ref<Object> object;
        double due;
    };
    std::vector<Delayed> delayed_;
};

// A free-standing object owned by the running engine's store (data assets, copies made at run time).
template <typename T, typename... Args> T* NewObject(Args&&... args) {
    static_assert(std::is_base_of_v<Object, T>, "NewObject makes engine objects");
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = object.get();
    ObjectStore::Current().Adopt(std::move(object));
    return raw;
}

// Hands an object made elsewhere to the running engine's store.
template <typename T> T* AdoptObject(std::unique_ptr<T> object) {
    static_assert(std::is_base_of_v<Object, T>, "AdoptObject takes engine objects");
    T* raw = object.get();
    ObjectStore::Current().Adopt(std::unique_ptr<Object>(std::move(object)));
    return raw;
}

} // namespace engine
