// PoolableParticle: its type declaration and the hook-up to the particle effect's stop action.
#include "framework/pooling/PoolableParticle.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

// Ties a pooled element's return to the end of its particle effect, with OnWake arranging the stop
// notification that leads to ReturnToPool.
QV_TYPE(quorvel::Pooling::Runtime::PoolableParticle, "quorvel.Pooling.Runtime.PoolableParticle")
    .Base<quorvel::Pooling::Runtime::PoolElementBehaviour>()
    .Module("quorvel.Pooling.Runtime");

namespace quorvel::Pooling::Runtime {

void PoolableParticle::OnWake() {
    engine::ParticleSystem* effect = GetGameObject()->GetComponent<engine::ParticleSystem>();
    // Stored before the null test, so ParticleEffect reads null when the object has no effect.
    particleEffect_ = effect;
    if (effect == nullptr) {
        engine::Log::Error("PoolableParticle on '" + Name() +
                           "' needs a ParticleSystem on the same object; it will not return to its pool.");
        return;
    }
    // OnParticleSystemStopped relies on this stop action; it is what triggers the return.
    effect->SetStopAction(engine::ParticleSystemStopAction::Callback);
}

} // namespace quorvel::Pooling::Runtime
