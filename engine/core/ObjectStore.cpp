// Ownership of engine objects and the deferred and immediate destruction entry points.
#include "engine/core/ObjectStore.h"

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

// Owns engine objects and carries out their destruction. Destroy puts an object in queue_, or in
// delayed_ when it has a delay; RunDeferredDestruction moves due entries into the queue and
// empties it through DestroyImmediate. That hands game objects and components to the Lifecycle and
// other objects to DestroyFree. Each owned object stores its own index in objects_, which must be
// kept in step whenever an entry moves.
ObjectStore::ObjectStore() = default;

ObjectStore::~ObjectStore() {
    // Whatever is left goes without hooks; Refs to it read empty.
    for (auto& object : objects_) {
        // Cleared before any destructor runs, so that Owns answers false and nothing is released
        // from the vector while it is being cleared.
        object->storeIndex_ = -1;
    }
    objects_.clear();
}

ObjectStore& ObjectStore::Current() {
    return World::Current().Store();
}

Object* ObjectStore::Adopt(std::unique_ptr<Object> object) {
    if (!object) {
        throw ArgumentNullException("Cannot adopt a null object.", "object");
    }
    Object* raw = object.get();
    raw->storeIndex_ = static_cast<std::int32_t>(objects_.size());
    objects_.push_back(std::move(object));
    return raw;
}

// The index alone proves nothing, as it may belong to another store; the pointer at that index
// decides.
bool ObjectStore::Owns(const Object* object) const {
    if (object == nullptr || object->storeIndex_ < 0) {
        return false;
    }
    const auto index = static_cast<std::size_t>(object->storeIndex_);
    return index < objects_.size() && objects_[index].get() == object;
}

// Removes in constant time by moving the last entry into the gap: releasing B from [A, B, C, D]
// leaves [A, D, C], with D now at index 1. The order of objects_ therefore means nothing.
std::unique_ptr<Object> ObjectStore::Release(Object* object) {
    if (!Owns(object)) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(object->storeIndex_);
    std::unique_ptr<Object> owned = std::move(objects_[index]);
    // If the object is the last entry, its place is already null after the move, and setting the
    // index through it would dereference null.
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->storeIndex_ = static_cast<std::int32_t>(index);
    }
    objects_.pop_back();
    owned->storeIndex_ = -1;
    return owned;
}

void ObjectStore::Free(Object* object) {
    Release(object).reset();
}

// The pending flag keeps an object from being queued twice.
void ObjectStore::QueueDestroy(Object* object) {
    if (object == nullptr || !object->Alive() || object->destroyPending_) {
        return;
    }
    object->destroyPending_ = true;
    queue_.emplace_back(object);
}

// Doesn't set the pending flag, so a plain Destroy can still come first; this entry's Ref then
// reads empty and is dropped.
void ObjectStore::QueueDestroy(Object* object, double dueScaledTime) {
    if (object == nullptr || !object->Alive()) {
        return;
    }
    delayed_.push_back({Ref<Object>(object), dueScaledTime});
}

void ObjectStore::RunDeferredDestruction(double scaledTime) {
    if (!delayed_.empty()) {
        for (auto& entry : delayed_) {
            // With a due time of 12, the entry is moved at the first call whose scaledTime is 12
            // or more, and destroyed in that same call.
            if (entry.object && entry.due <= scaledTime) {
                QueueDestroy(entry.object.Get());
                entry.object.Reset();
            }
        }
        // Removes the entries just moved and those whose object was destroyed in some other way.
        std::erase_if(delayed_, [](const Delayed& entry) { return !entry.object; });
    }
    // Hooks may queue more destruction; those go in the same phase. The bound only stops a hook that
    // keeps making and destroying objects from hanging the frame.
    for (int round = 0; round < 64 && !queue_.empty(); ++round) {
        // Hooks append to queue_, so the loop walks a separate list that they can't reallocate.
        // What remains after 64 rounds waits for the next call.
        running_.swap(queue_);
        for (const Ref<Object>& ref : running_) {
            // Read again here because an earlier entry may have destroyed this one, as a parent
            // does its children.
            if (Object* object = ref.Get()) {
                InvokeHook(object, [object] { DestroyImmediate(object); });
            }
        }
        running_.clear();
    }
}

namespace {
void RefuseTransform(const Object* object) {
    if (const auto* transform = dynamic_cast<const Transform*>(object)) {
        throw InvalidOperationException("Cannot destroy the Transform of \"" + transform->Name() +
                                        "\": destroy the game object instead.");
    }
}
} // namespace

void Destroy(Object* object) {
    if (object == nullptr || !object->Alive()) {
        return;
    }
    RefuseTransform(object);
    if (World* world = World::TryCurrent()) {
        world->Store().QueueDestroy(object);
    } else {
        DestroyImmediate(object);
    }
}

void Destroy(Object* object, float delaySeconds) {
    if (object == nullptr || !object->Alive()) {
        return;
    }
    RefuseTransform(object);
    World* world = World::TryCurrent();
    if (world == nullptr) {
        DestroyImmediate(object);
    } else if (delaySeconds <= 0.0f) {
        world->Store().QueueDestroy(object);
    } else {
        // The delay becomes an absolute scaled time: a time of 10 and a delay of 2 give 12.
        world->Store().QueueDestroy(object, world->Clock().time + delaySeconds);
    }
}

// The order of the casts picks the path: a game object takes its whole tree along, a component
// only itself, and a Transform throws. Anything else has no hooks to run.
void DestroyImmediate(Object* object) {
    if (object == nullptr || !object->Alive()) {
        return;
    }
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        World::Current().Components().DestroyGameObjectNow(*gameObject);
        return;
    }
    if (auto* component = dynamic_cast<Component*>(object)) {
        RefuseTransform(object);
        World::Current().Components().DestroyComponentNow(*component);
        return;
    }
    ObjectStore::DestroyFree(*object);
}

// Marks first, so that Refs read empty before the memory goes. An object the store doesn't own is
// only marked; freeing it is left to its owner.
void ObjectStore::DestroyFree(Object& object) {
    object.MarkDestroyed();
    if (World* world = World::TryCurrent(); world != nullptr && world->Store().Owns(&object)) {
        world->Store().Free(&object);
    }
}

} // namespace engine
