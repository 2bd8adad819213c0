// Player: the overtake, its reward and the speed-up effects.
#include "game/race/Player.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "game/race/Enemy.h"
#include "game/race/RaceEffects.h"
#include "game/race/RaceMath.h"

#include <cmath>

// Turns a touch on a rival into an overtake, and shows the speed-up state as wind and splashes.
// OnTriggerEnter marks the rival, moves both position numbers, has OvertakeReward work out the pay
// from the new position, and then raises the reward and overtake events. Apart from that, the
// speed-up property drives the effects: its change handler, attached while the component is
// enabled, starts and stops the splash routine through a handle it shares with OnDisable.
QV_TYPE(Game::Scripts::Player, "Game.Scripts.Player")
    .Base<engine::Component>()
    .Field("_emodjiParticles", &Self::_emodjiParticles)
    .Field("_particleSpawnPoint", &Self::_particleSpawnPoint)
    .Field("_playerAnimator", &Self::_playerAnimator)
    .Field("_playerOvertakeEnemy", &Self::_playerOvertakeEnemy)
    .Field("_money", &Self::_money)
    .Field("_incomeBooster", &Self::_incomeBooster)
    .Field("_playerNumber", &Self::_playerNumber)
    .Field("_summonReward", &Self::_summonReward)
    .Field("_wasSpeedUp", &Self::_wasSpeedUp)
    .Field("_overtakingRewardData", &Self::_overtakingRewardData)
    .Field("_numberText", &Self::_numberText)
    .Field("_rewardSpawnPoint", &Self::_rewardSpawnPoint)
    .Field("_rewardScale", &Self::_rewardScale)
    .Field("_windVFX", &Self::_windVFX)
    .Field("_waterVertical", &Self::_waterVertical)
    .Field("_waterVerticalReloadTime", &Self::_waterVerticalReloadTime);

namespace Game::Scripts {

void Player::ChangeNumber(std::int32_t newNumber) {
    _playerNumber.SetValue(newNumber);
    RaceEffects::ShowPosition(_numberText, newNumber);
}

void Player::OnEnable() {
    _wasSpeedUp.ValueChanged().Add(this, &Player::OnWasSpeedUpChanged);
}

void Player::OnStart() {
    // Writes the property's own value back, so that the label shows the position before the first
    // overtake.
    ChangeNumber(_playerNumber.Value());
}

void Player::OnDisable() {
    _wasSpeedUp.ValueChanged().Remove(this, &Player::OnWasSpeedUpChanged);
    // The handler that would end the splashes has just been removed, so the routine has to be
    // stopped here.
    StopRoutine(_waterVerticalRoutine);
    _waterVerticalRoutine = {};
}

void Player::OnTriggerEnter(engine::Collider& other) {
    const engine::Transform* parent = other.GetTransform()->Parent();
    Enemy* enemy = parent != nullptr ? parent->GetGameObject()->GetComponent<Enemy>() : nullptr;
    // The rival sits on the collider's parent, not on the collider itself. A rival already marked
    // is skipped, so a further touch does not pay again.
    if (enemy == nullptr || enemy->WasContact) {
        return;
    }

    enemy->WasContact = true;
    enemy->Destroy();
    // Must come before the reward, which is looked up by the player's new number. Meeting rival 6
    // makes the player 6 and passes 7 to the rival.
    ChangeNumber(enemy->Number);
    enemy->ChangeNumber(enemy->Number + 1);
    enemy->DoAnimation();
    enemy->ShowParticle();

    const std::int32_t reward = OvertakeReward();
    _money.SetValue(RaceMath::Add(_money.Value(), reward));
    const engine::Transform* at = _rewardSpawnPoint.Get();
    const engine::Vector3 position = at != nullptr ? at->Position() : GetTransform()->Position();
    _summonReward.Invoke(MVVMSummonReward(position, _rewardScale, reward));

    if (engine::Animator* animator = _playerAnimator.Get()) {
        animator->SetTrigger("Overtake");
    }
    RaceEffects::SpawnEmoji(_emodjiParticles, _particleSpawnPoint);
    _playerOvertakeEnemy.Invoke();
}

// A booster of 2.7 and a curve value of 15.9 pay 2 × 15 = 30; a booster below 1 pays 0.
std::int32_t Player::OvertakeReward() const {
    const OvertakingRewardData* data = _overtakingRewardData.Get();
    if (data == nullptr) {
        engine::Log::Error("Player (" + Name() + "): _overtakingRewardData is not set; the overtake pays 0.");
        return 0;
    }
    // Each factor is cut to an integer on its own: a booster of 1.9 counts as 1.
    const std::int32_t booster = engine::Mathf::TruncateToInt(_incomeBooster.Value());
    const std::int32_t base = engine::Mathf::TruncateToInt(
        data->OvertakingReward.Evaluate(static_cast<float>(_playerNumber.Value())));
    return RaceMath::Multiply(booster, base);
}

void Player::OnWasSpeedUpChanged(bool, bool speedUp) {
    if (speedUp) {
        if (engine::ParticleSystem* wind = _windVFX.Get()) {
            wind->Play();
        }
        // Keeps a single splash routine, even if the handler hears true while one is running.
        if (!_waterVerticalRoutine.Running()) {
            _waterVerticalRoutine = StartRoutine(WaterVerticalRoutine());
        }
        return;
    }
    if (engine::ParticleSystem* wind = _windVFX.Get()) {
        wind->Stop();
    }
    StopRoutine(_waterVerticalRoutine);
    _waterVerticalRoutine = {};
}

// Waits before it splashes, so the first splash comes one reload time after the speed-up begins.
// The reload time is read anew each round.
engine::Routine Player::WaterVerticalRoutine() {
    while (_wasSpeedUp.Value()) {
        // A reload time that is no number, or negative, splashes every frame rather than never or at once.
        const float reload = _waterVerticalReloadTime;
        co_await engine::WaitForSeconds(std::isfinite(reload) && reload > 0.0f ? reload : 0.0);
        if (engine::ParticleSystem* splash = _waterVertical.Get()) {
            splash->Stop();
            splash->Play();
        }
    }
}

} // namespace Game::Scripts
