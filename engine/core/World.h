// World: everything one running engine holds — the object store, the scenes, the component life cycle,
// the routines and the clock values. The Host owns one; engine code reaches the current one through
// World::Current().
#pragma once

#include "engine/core/Lifecycle.h"
#include "engine/core/ObjectStore.h"
#include "engine/scene/Scene.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace engine {

class Host;

class World {
public:
    explicit World(Host* host);
    // Destroys whatever is left without hooks (Host::Shutdown runs them first).
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Throws InvalidOperationException when no Host is running.
    static World& Current();
    static World* TryCurrent() { return current_; }

    Host* GetHost() const { return host_; }
    ObjectStore& Store() { return store_; }
    SceneRegistry& Scenes() { return scenes_; }
    Lifecycle& Components() { return lifecycle_; }
    RoutineScheduler& Routines() { return routines_; }
    TimeState& Clock() { return time_; }

private:
    friend class Host;
    static inline World* current_ = nullptr;

    Host* host_;
    // The store owns the objects the other members point into: declared first, destroyed last.
    ObjectStore store_;
    TimeState time_;
    SceneRegistry scenes_;
    Lifecycle lifecycle_;
    RoutineScheduler routines_;
};

} // namespace engine
