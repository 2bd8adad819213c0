// Enemy: overtake reactions and the switch between carried (dynamic) and left behind (kinematic).
#include "game/race/Enemy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/race/EnemyManager.h"
#include "game/race/RaceEffects.h"

#include <cmath>

// Shows a rival's number, plays its overtake effects, arranges its removal and switches its body
// between dynamic and kinematic by distance to the player. The manager sets the transforms and the
// pool when it summons the rival; without them the fixed step does nothing and removal is plain
// delayed destruction.
QV_TYPE(Game::Scripts::Enemy, "Game.Scripts.Enemy")
    .Base<engine::Component>()
    .Field("_isVigor", &Self::_isVigor)
    .Field("WasContact", &Self::WasContact)
    .Field("Number", &Self::Number)
    .Field("_emodjiParticles", &Self::_emodjiParticles)
    .Field("_particleSpawnPoint", &Self::_particleSpawnPoint)
    .Field("_enemyAnimator", &Self::_enemyAnimator)
    .Field("_numberText", &Self::_numberText)
    .Field("_timeToDestroy", &Self::_timeToDestroy)
    .Field("_rb", &Self::_rb);

namespace Game::Scripts {

void Enemy::ChangeNumber(std::int32_t newNumber) {
    Number = newNumber;
    RaceEffects::ShowPosition(_numberText, Number);
}

void Enemy::Destroy() {
    // An authored delay that is no number (or negative) removes the rival at the end of the frame.
    const float delay = std::isfinite(_timeToDestroy) && _timeToDestroy > 0.0f ? _timeToDestroy : 0.0f;
    // Retire returns false when the manager is not running or there is no world. Returning on
    // success matters: a rival queued for parking must not be destroyed as well.
    if (EnemyManager* pool = _pool.Get(); pool != nullptr && pool->Retire(*this, delay)) {
        return;
    }
    engine::Destroy(GetGameObject(), delay);
}

// _pool and _poolIndex are left alone because SummonEnemy overwrites them right after the reuse.
void Enemy::ForgetRace() {
    // Not authored: a clone starts without them.
    SpawnPoint = {};
    PlayerTransform = {};
    _removalDue.reset();
}

void Enemy::DoAnimation() {
    if (engine::Animator* animator = _enemyAnimator.Get()) {
        animator->SetTrigger("Overtake");
    }
}

void Enemy::ShowParticle() {
    RaceEffects::SpawnEmoji(_emodjiParticles, _particleSpawnPoint);
}

void Enemy::OnFixedUpdate() {
    const engine::Transform* player = PlayerTransform.Get();
    const engine::Transform* spawn = SpawnPoint.Get();
    engine::Rigidbody* body = _rb.Get();
    if (player == nullptr || spawn == nullptr || body == nullptr || _isVigor) {
        return;
    }
    const float distance = engine::Vector3::Distance(player->Position(), GetTransform()->Position());
    // A spawn point at x = 90 puts the switch at a distance of 60; with x at zero or below, every
    // distance counts as far.
    const bool far = distance >= spawn->Position().x / 1.5f;
    if (body->IsKinematic() != far) {
        body->SetIsKinematic(far);
    }
}

} // namespace Game::Scripts
