// Wheel: one wheel on a rack (its templates and their copies). While it sits on the player's rack it adds
// its level's speed and money per second (AddWheelUpgrades / RemoveWheelUpgrades); it lands in its slot,
// then spins every fixed step at a rate that follows the player's speed, replays its spin effect at a
// speed-dependent interval and bounces when a speed upgrade is bought.
//
// File form (on a template): {"$type": "Game.Scripts.Wheel", "$id": "wheel", "Level": 1,
//     "WheelData": "data/WheelData.asset.json", "_currentPlayerLineSpeed":
//     "data/Game.asset.json#PlayerSpeed", …, "_wheelParticle": {"id": "spin"}, "_startParticle": {"id":
//     "land"}}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Vector3.h"
#include "engine/time/Routine.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/wheels/WheelData.h"
#include "platform/anim/Tween.h"

#include <cstdint>
#include <optional>

namespace Game::Scripts {

class Wheel final : public engine::Component {
    QV_REFLECT();

public:
    // The wheel's level; the template at index k of a rack has level k + 1.
    std::int32_t Level = 1;
    // The balance of the wheel's family.
    engine::Ref<Game::Scripts::WheelData> WheelData;

    // PlayerStaticSpeed and EnemySpeed += SpeedUp(Level); BaseMoneyPerSecond += MoneyPerSecondUp(Level)
    // rounded down.
    void AddWheelUpgrades();
    // The same amounts taken back, except that the money is rounded to the nearest integer (halves to
    // even), so a fraction of one half or more takes back one more than was added.
    void RemoveWheelUpgrades();

    // Moves the wheel to its slot's origin in `startTweenTime` seconds; on arrival the wheel starts
    // spinning and turns to the local rotation of `rotationTargetWheel` (may be null: no turn).
    void StartWheelAnim(Wheel* rotationTargetWheel, float startTweenTime);
    // A fading scale shake (heard on the speed button event).
    void BounceWheel();

    // False until the wheel has landed.
    bool IsRotating() const { return _isRotating; }
    // Seconds the spin effect waits before its next replay at the current speed and frame time, or none
    // while that speed is zero, negative or not a number (the routine then checks again next frame).
    std::optional<double> ParticleRepeatWait() const;

    // Readies a wheel to be kept switched off for reuse: stops its landing, spin, bounce and effect routine
    // and takes its effects back from the slot, so that the switch-off that follows keeps the spin effect
    // (a wheel switched off otherwise destroys it). Use ResetToTemplate before placing it again.
    void Stow();
    // Gives a stowed copy of `original` the state of a fresh clone of it: not landed, its local scale and
    // both effects back under it at the template's places, stopped (a landing effect that has played and
    // removed itself is cloned anew from the template's).
    void ResetToTemplate(const Wheel& original);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    void WheelSetUp(Wheel* rotationTargetWheel);
    engine::Routine RepeatWheelParticle();
    const Game::Scripts::WheelData& CheckedData() const;

    quorvel::MVVM::Runtime::Property<bool> _wasSpeedUp;
    quorvel::MVVM::Runtime::Property<double> _currentPlayerLineSpeed;
    quorvel::MVVM::Runtime::Property<double> _staticPlayerLineSpeed;
    quorvel::MVVM::Runtime::Property<double> _maxSpeedBooster;
    quorvel::MVVM::Runtime::Property<double> _enemyLineSpeed;
    quorvel::MVVM::Runtime::Property<std::int32_t> _moneyPerSecond;
    quorvel::MVVM::Runtime::Event<> _speedButton;

    float _rotatingBooster = 1.0f;
    engine::Vector3 _rotatingDirection{1.0f, 0.0f, 0.0f};
    float _punchStrength = 0.2f;
    float _punchTime = 0.3f;
    float _wheelParticleRepeatTime = 1.0f;
    engine::Ref<engine::ParticleSystem> _startParticle;
    engine::Ref<engine::ParticleSystem> _wheelParticle;

    platform::anim::Tween _bounceTween;
    platform::anim::Tween _startTween;
    engine::RoutineHandle _particleRoutine;
    bool _isRotating = false;
    // Set by Stow until ResetToTemplate: the spin effect is kept through a switch-off.
    bool _stowed = false;
};

} // namespace Game::Scripts
