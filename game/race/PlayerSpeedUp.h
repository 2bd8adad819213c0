// PlayerSpeedUp: the race's speed model. Every fixed step the speed eases back towards the boosted
// cruising speed (PlayerStaticSpeed × SpeedBooster), never below it and never above MaxSpeedBooster
// times it, and is written to PlayerSpeed; within 5 % of cruising the speed-up is over. A tap (SpeedUp,
// bound to the race screen's tap area) adds a burst and a light haptic, and the tenth tap hides the
// tutorial; an income purchase adds a triple burst.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"

#include <cstdint>

namespace Game::Scripts {

class PlayerSpeedUp final : public engine::Component {
    QV_REFLECT();

public:
    // One tap: light haptic, count the tap (exactly _tapCountToHideTutorial taps hide the tutorial), add
    // _tapSpeedPower and mark the speed-up.
    void SpeedUp();
    // Runs on IncomeButtonEvent: three taps' worth of speed, without haptic or tap count.
    void SpeedUpIncome();

    float CurrentSpeed() const { return _currentSpeed; }
    std::int32_t TapCount() const { return _tapCount; }

    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    quorvel::MVVM::Runtime::Event<bool> _tutorial;
    quorvel::MVVM::Runtime::Property<bool> _wasSpeedUp;
    quorvel::MVVM::Runtime::Property<double> _speedBooster;
    quorvel::MVVM::Runtime::Property<double> _maxSpeedBooster;
    quorvel::MVVM::Runtime::Property<double> _roadSpeed;
    quorvel::MVVM::Runtime::Property<double> _staticSpeed;
    quorvel::MVVM::Runtime::Event<> _incomeButton;
    std::int32_t _tapCountToHideTutorial = 10;
    float _tapSpeedPower = 0.0f;
    float _normalizeSpeedTime = 0.0f;

    std::int32_t _tapCount = 0;
    float _currentSpeed = 0.0f;
};

} // namespace Game::Scripts
