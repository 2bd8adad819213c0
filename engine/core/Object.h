// Base of every engine object (game objects, components, data assets): a name, an instance id and the
// alive/destroyed state that safe references (Ref<T>) read. Also declares destruction.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Object;

namespace detail {

// One entry per living Object. A Ref holds (slot, generation); the generation changes when the object is
// destroyed, so every Ref made before reads empty from then on. Main thread only, like the rest of the
// object model. Constant-initialised, so objects made during static initialisation find it ready.
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0;
};
inline std::vector<ObjectSlot> objectSlots;

} // namespace detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // A component's name is its game object's name.
    virtual const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    // Unique among all objects made in this process (never reused).
    std::int32_t InstanceId() const { return instanceId_; }

    // False once the object has been destroyed (its destroy hooks have run). A destroyed object may still
    // be in memory for a moment (its owner frees it), but every Ref to it reads empty.
    bool Alive() const { return alive_; }
    // True between Destroy(this) and the end-of-frame destruction.
    bool DestroyPending() const { return destroyPending_; }

    // "name (Full.Type.Name)". The type name comes from the C++ type with "::" written as ".".
    virtual std::string ToString() const;
    // The full type name used by ToString (e.g. "engine.GameObject").
    std::string TypeName() const;

protected:
    Object();
    explicit Object(std::string name);

private:
    template <typename> friend class Ref;
    friend class ObjectStore;
    friend class Lifecycle;

    // Called by the destruction code once the object's hooks have run: Refs read empty from now on.
    void MarkDestroyed();

    std::string name_;
    std::int32_t instanceId_;
    std::uint32_t slot_;
    std::uint32_t generation_;
    std::int32_t storeIndex_ = -1; // position in the ObjectStore when the store owns this object
    bool alive_ = true;
    bool destroyPending_ = false;
};

// Destroys the object at the end of the current frame (the deferred destruction phase). Until then the
// object stays alive and working. Destroying a game object destroys its children and components;
// destroying a component removes it from its object. Destroying a Transform is refused (destroy the game
// object instead). Null or already destroyed objects are ignored.
void Destroy(Object* object);
// The same, after `delaySeconds` of scaled time (checked at the end of each frame).
void Destroy(Object* object, float delaySeconds);
// Destroys the object now: disable hooks, then destroy hooks, then the memory (for objects owned by the
// engine). For pools and tests; code inside frame hooks should prefer Destroy.
void DestroyImmediate(Object* object);

} // namespace engine
