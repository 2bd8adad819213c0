// Component: the behaviour attached to a game object. Owns the life-cycle hooks the engine calls (wake,
// enable, first frame, per frame, fixed step, after frame, disable, destroy, triggers, gui, application
// events) and the routines it runs.
//
// Life cycle (see Lifecycle.h for the ordering rules):
// - A component wakes once, when its object is active in the hierarchy for the first time (at once for a
//   component added at run time to an active object; at Commit for a creation batch; at the object's
//   first activation otherwise). If it is enabled it is enabled right after its own wake.
// - OnStart runs once, at the first start pass after the component was enabled (a start pass opens
//   every fixed step and the frame-hook phase of every frame), before its first OnFixedUpdate/OnUpdate.
// - Disabling the component or deactivating its object runs OnDisable; enabling again runs OnEnable
//   (never OnWake again). Destruction runs OnDisable (when enabled) then OnDestroy (when woken).
// - Routines stop when the object is deactivated or the component destroyed; disabling the component
//   alone leaves them running.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

#include <cstdint>
#include <string>

namespace engine {

class Collider;
class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject_; }
    Transform* GetTransform() const;

    // The enabled flag the component was given; whether it runs also depends on its object's activity.
    bool Enabled() const { return enabled_; }
    // Runs OnEnable/OnDisable when this changes whether the component runs. Ignored for components that
    // cannot be disabled (Transform).
    void SetEnabled(bool enabled);
    virtual bool CanBeDisabled() const { return true; }
    // Enabled, woken and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // A component shares its game object's name.
    const std::string& Name() const override;
    void SetName(std::string name) override;

    // Routines (C++20 coroutines returning engine::Routine). A routine runs at once until its first wait.
    // Starting one on an inactive object logs an error and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    // Stops a routine started on this component (no effect on others' routines or finished ones).
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Hooks, empty by default. Called by the engine; public so that engine modules (physics, particles)
    // can deliver theirs, preferably through InvokeHook (Lifecycle.h), which reports exceptions.
    virtual void OnWake() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // The default per-frame hooks (update, fixed update, late update, gui) also note that they are the
    // default, and the passes leave the component out of that hook from then on: most components (renderers,
    // colliders, texts) have none, and a frame should not visit them. An override does not call them.
    virtual void OnUpdate() { defaultHooks_ |= kDefaultUpdate; }
    virtual void OnFixedUpdate() { defaultHooks_ |= kDefaultFixedUpdate; }
    virtual void OnLateUpdate() { defaultHooks_ |= kDefaultLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnGui() { defaultHooks_ |= kDefaultGui; }
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnParticleSystemStopped() {}
    // Hierarchy notifications, delivered to the woken components of active objects: on the moving object
    // and its descendants just before and just after their parent changes, and on an object whose direct
    // children were added, removed or reordered.
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}

    // Life-cycle state, for engine modules and tests.
    bool Woken() const { return woken_; }
    bool Started() const { return started_; }

protected:
    Component();

private:
    friend class GameObject;
    friend class Lifecycle;
    friend class RoutineScheduler;

    GameObject* gameObject_ = nullptr; // the owner (never null once added)
    std::uint64_t sequence_ = 0;       // wake order: the stable order of every pass
    std::int32_t order_ = 0;           // execution order of the type, taken at wake
    std::int32_t routineCount_ = 0;    // routines owned, so deactivation skips the search when zero
    bool enabled_ = true;
    bool woken_ = false;
    bool running_ = false; // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool inBatch_ = false;       // created inside an open CreationBatch: wakes at Commit
    bool inPasses_ = true;       // gets pass hooks (Transforms do not)
    bool destroying_ = false;    // destruction begun
    bool destroyHooked_ = false; // OnDestroy delivered
    // Per-frame hooks found to be the default ones (the passes skip them).
    static constexpr std::uint8_t kDefaultUpdate = 1;
    static constexpr std::uint8_t kDefaultFixedUpdate = 2;
    static constexpr std::uint8_t kDefaultLateUpdate = 4;
    static constexpr std::uint8_t kDefaultGui = 8;
    std::uint8_t defaultHooks_ = 0;
};

} // namespace engine
