// Player: the player's vessel. Touching a rival (through the rival's child collider) overtakes it: the
// player takes the rival's position, the rival drops one place, the player is paid the overtake reward
// (shown as a flying text) and the next rival is summoned. While the player is sped up the vessel shows
// wind and, every few seconds, a splash.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/render/WorldText.h"
#include "engine/time/Routine.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/race/MVVMSummonReward.h"
#include "game/race/OvertakingRewardData.h"

#include <cstdint>
#include <vector>

namespace Game::Scripts {

class Player final : public engine::Component {
    QV_REFLECT();

public:
    // Writes the position to PlayerNumber and shows it as "{0}th".
    void ChangeNumber(std::int32_t newNumber);

    // Whether the splash routine runs.
    bool SplashRunning() const { return _waterVerticalRoutine.Running(); }

    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void OnWasSpeedUpChanged(bool oldValue, bool newValue);
    engine::Routine WaterVerticalRoutine();
    std::int32_t OvertakeReward() const;

    std::vector<engine::Ref<engine::ParticleSystem>> _emodjiParticles;
    engine::Ref<engine::Transform> _particleSpawnPoint;
    engine::Ref<engine::Animator> _playerAnimator;
    quorvel::MVVM::Runtime::Event<> _playerOvertakeEnemy;
    quorvel::MVVM::Runtime::Property<std::int32_t> _money;
    quorvel::MVVM::Runtime::Property<double> _incomeBooster;
    quorvel::MVVM::Runtime::Property<std::int32_t> _playerNumber;
    quorvel::MVVM::Runtime::Event<MVVMSummonReward> _summonReward;
    quorvel::MVVM::Runtime::Property<bool> _wasSpeedUp;
    engine::Ref<OvertakingRewardData> _overtakingRewardData;
    engine::Ref<engine::WorldText> _numberText;
    engine::Ref<engine::Transform> _rewardSpawnPoint;
    engine::Vector3 _rewardScale = engine::Vector3::One();
    engine::Ref<engine::ParticleSystem> _windVFX;
    engine::Ref<engine::ParticleSystem> _waterVertical;
    float _waterVerticalReloadTime = 0.0f;

    engine::RoutineHandle _waterVerticalRoutine;
};

} // namespace Game::Scripts
