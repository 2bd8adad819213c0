// PoolableParticle: a pooled one-shot effect that returns itself. On waking it takes the particle effect
// of its object and sets the effect's stop action to notify; when the effect has stopped it releases the
// element to the pool that made it. With a component pool of its template, one-shot effects are recycled
// without code: get one, place it, and it goes back when it is done.
#pragma once

#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "framework/pooling/PoolElementBehaviour.h"

namespace quorvel::Pooling::Runtime {

class PoolableParticle : public PoolElementBehaviour {
public:
    // The particle effect of the same object (null before waking, or when the object has none).
    engine::ParticleSystem* ParticleEffect() const { return particleEffect_.Get(); }

    // An object without a particle effect is reported to the log.
    void OnWake() override;
    void OnParticleSystemStopped() override { ReturnToPool(); }

private:
    engine::Ref<engine::ParticleSystem> particleEffect_;
};

} // namespace quorvel::Pooling::Runtime
