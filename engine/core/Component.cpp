// Component basics: owner access, the enabled flag and the routine entry points.
#include "engine/core/Component.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// Passes a component's name and transform access on to its game object, and its state changes and
// routine calls on to the current World. Checks on the component's own fields come first, so a
// call that can change nothing ends before it reaches the World.
Component::Component() = default;
Component::~Component() = default;

Transform* Component::GetTransform() const {
    return gameObject_ != nullptr ? gameObject_->GetTransform() : nullptr;
}

const std::string& Component::Name() const {
    // A name set before there is an owner stays in the Object base and is hidden once gameObject_
    // is set.
    return gameObject_ != nullptr ? gameObject_->Name() : Object::Name();
}

void Component::SetName(std::string name) {
    if (gameObject_ != nullptr) {
        gameObject_->SetName(std::move(name));
    } else {
        Object::SetName(std::move(name));
    }
}

void Component::SetEnabled(bool enabled) {
    if (!CanBeDisabled() || enabled_ == enabled) {
        return;
    }
    // Stored before the World is told, so EnabledChanged already sees the new value.
    enabled_ = enabled;
    if (gameObject_ != nullptr && Alive()) {
        World::Current().Components().EnabledChanged(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return Alive() && enabled_ && woken_ && gameObject_ != nullptr && gameObject_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine) {
        return {};
    }
    // enabled_ is not tested: a disabled component on an active object can still start routines.
    if (!Alive() || destroying_ || gameObject_ == nullptr || !gameObject_->ActiveInHierarchy()) {
        Log::Error("Routine could not be started on \"" + Name() +
                   "\": its game object is inactive or destroyed.");
        return {};
    }
    return World::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    // A zero count skips the scheduler, whatever the handle refers to.
    if (handle && routineCount_ > 0) {
        World::Current().Routines().Stop(*this, handle.Id());
    }
}

void Component::StopAllRoutines() {
    if (routineCount_ > 0) {
        World::Current().Routines().StopAll(*this);
    }
}

} // namespace engine
