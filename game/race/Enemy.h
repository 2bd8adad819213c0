// Enemy: a rival's vessel. It carries its race position over its hull, reacts when the player overtakes
// it (drops one place, animates, shows an emoji, is removed a few seconds later) and, every fixed step,
// lets the physics carry it only while it is near the player: far away its body is kinematic, so the
// rivals' road slides under it. A rival summoned by an EnemyManager is handed back to it for reuse when
// its removal is due, instead of being destroyed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/WorldText.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Game::Scripts {

class EnemyManager;

class Enemy final : public engine::Component {
    QV_REFLECT();

public:
    // True once the player has overtaken this rival.
    bool WasContact = false;
    // The rival's race position.
    std::int32_t Number = 0;
    // Set by the rival manager when it summons the rival.
    engine::Ref<engine::Transform> SpawnPoint;
    engine::Ref<engine::Transform> PlayerTransform;

    // Takes the position and shows it as "{0}th".
    void ChangeNumber(std::int32_t newNumber);
    // Removes the rival's object after _timeToDestroy seconds of scaled time (its manager, when it has
    // one, parks it for reuse at that moment instead).
    void Destroy();
    // The animator's "Overtake" trigger.
    void DoAnimation();
    // Clones one emoji effect, drawn at random, at the particle spawn point (as its child, unrotated).
    void ShowParticle();

    bool IsVigor() const { return _isVigor; }
    void SetIsVigor(bool vigor) { _isVigor = vigor; }
    float TimeToDestroy() const { return _timeToDestroy; }
    void SetTimeToDestroy(float seconds) { _timeToDestroy = seconds; }

    void OnFixedUpdate() override;

private:
    friend class EnemyManager;

    // Drops what the race set besides the declared fields (which the manager copies from the template on
    // reuse): the manager's references and the pending removal.
    void ForgetRace();

    bool _isVigor = false;
    std::vector<engine::Ref<engine::ParticleSystem>> _emodjiParticles;
    engine::Ref<engine::Transform> _particleSpawnPoint;
    engine::Ref<engine::Animator> _enemyAnimator;
    engine::Ref<engine::WorldText> _numberText;
    float _timeToDestroy = 5.0f;
    engine::Ref<engine::Rigidbody> _rb;

    // Set by the manager that summoned the rival (not authored): where it goes back to, as which template.
    engine::Ref<EnemyManager> _pool;
    std::int32_t _poolIndex = -1;
    // Scaled time at which the pending removal is due, if one is.
    std::optional<double> _removalDue;
};

} // namespace Game::Scripts
