// PlayerSpeedUp: the per-step speed, taps and income bursts.
#include "game/race/PlayerSpeedUp.h"

#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "game/feedback/TapTicController.h"

// Keeps one speed value that taps and income purchases push up and each fixed step pulls back
// down. The bursts only add to it and raise the speed-up flag; limiting, publishing and clearing
// the flag are left to OnFixedUpdate.
QV_TYPE(Game::Scripts::PlayerSpeedUp, "Game.Scripts.PlayerSpeedUp")
    .Base<engine::Component>()
    .Field("_tutorial", &Self::_tutorial)
    .Field("_wasSpeedUp", &Self::_wasSpeedUp)
    .Field("_speedBooster", &Self::_speedBooster)
    .Field("_maxSpeedBooster", &Self::_maxSpeedBooster)
    .Field("_roadSpeed", &Self::_roadSpeed)
    .Field("_staticSpeed", &Self::_staticSpeed)
    .Field("_incomeButton", &Self::_incomeButton)
    .Field("_tapCountToHideTutorial", &Self::_tapCountToHideTutorial)
    .Field("_tapSpeedPower", &Self::_tapSpeedPower)
    .Field("_normalizeSpeedTime", &Self::_normalizeSpeedTime)
    .Method("SpeedUp", &Self::SpeedUp)
    .Method("SpeedUpIncome", &Self::SpeedUpIncome);

namespace Game::Scripts {

void PlayerSpeedUp::OnEnable() {
    _incomeButton.Invoked().Add(this, &PlayerSpeedUp::SpeedUpIncome);
}

void PlayerSpeedUp::OnDisable() {
    _incomeButton.Invoked().Remove(this, &PlayerSpeedUp::SpeedUpIncome);
}

void PlayerSpeedUp::OnFixedUpdate() {
    using engine::Mathf;
    const float cruising =
        static_cast<float>(_staticSpeed.Value()) * static_cast<float>(_speedBooster.Value());
    // Share of the gap closed per step, held to 1 so that it cannot overshoot: a 0.02 s step and a
    // factor of 5 close a tenth, taking 20 to 19 when cruising is 10.
    const float ease = Mathf::Clamp01(engine::Time::FixedUnscaledDeltaTime() * _normalizeSpeedTime);
    _currentSpeed += (cruising - _currentSpeed) * ease;
    // Also lifts the initial 0 to cruising on the first step, and cuts down bursts that piled up
    // since the last one.
    _currentSpeed =
        Mathf::Clamp(_currentSpeed, cruising, cruising * static_cast<float>(_maxSpeedBooster.Value()));
    if (_roadSpeed.HasReference()) {
        _roadSpeed.SetValue(_currentSpeed);
    }
    // With cruising at 10 the flag falls at 10.5, so a burst too small to pass that ends on the
    // next step.
    if (_currentSpeed <= cruising * 1.05f) {
        _wasSpeedUp.SetValue(false);
    }
}

void PlayerSpeedUp::SpeedUp() {
    if (TapTicController* haptics = TapTicController::Instance()) {
        haptics->TapTic(TapTicType::Light);
    }
    ++_tapCount;
    if (_tapCount == _tapCountToHideTutorial) {
        _tutorial.Invoke(false);
    }
    _currentSpeed += _tapSpeedPower;
    _wasSpeedUp.SetValue(true);
}

void PlayerSpeedUp::SpeedUpIncome() {
    _currentSpeed += 3.0f * _tapSpeedPower;
    _wasSpeedUp.SetValue(true);
}

} // namespace Game::Scripts
