// Speedometer: the needle and number tweens.
#include "game/race/Speedometer.h"

#include "engine/core/Format.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "game/race/RaceMath.h"
#include "platform/anim/Tweens.h"

// Turns each change of the current speed into two short tweens, one for the needle and one for the
// number. Both handles are kept so that a newer change, or disabling, can kill the tween still
// running.
QV_TYPE(Game::Scripts::Speedometer, "Game.Scripts.Speedometer")
    .Base<engine::Component>()
    .Field("_playerStaticSpeed", &Self::_playerStaticSpeed)
    .Field("_playerCurrentSpeed", &Self::_playerCurrentSpeed)
    .Field("_maxSpeedBooster", &Self::_maxSpeedBooster)
    .Field("_minArrowAngle", &Self::_minArrowAngle)
    .Field("_maxArrowAngle", &Self::_maxArrowAngle)
    .Field("_arrow", &Self::_arrow)
    .Field("_speedText", &Self::_speedText);

namespace Game::Scripts {

namespace {
// The dial shows twelve times the road speed.
constexpr double kShownPerSpeed = 12.0;
constexpr float kTweenSeconds = 0.1f;
} // namespace

void Speedometer::OnEnable() {
    _playerCurrentSpeed.ValueChanged().Add(this, &Speedometer::OnSpeedChanged);
}

void Speedometer::OnDisable() {
    _playerCurrentSpeed.ValueChanged().Remove(this, &Speedometer::OnSpeedChanged);
    _arrowTween.Kill();
    _speedTextTween.Kill();
}

void Speedometer::OnSpeedChanged(double oldSpeed, double newSpeed) {
    // With cruising at 10 and a booster limit of 2, a speed of 15 gives 0.5, which puts the needle
    // halfway between its two angles.
    const float t = RaceMath::SpeedUpFraction(newSpeed, _playerStaticSpeed.Value(), _maxSpeedBooster.Value());
    if (engine::RectTransform* arrow = _arrow.Get()) {
        // Speed can change again within the tween's 0.1 s, so the old turn is killed before a new
        // one starts from the present angle.
        _arrowTween.Kill();
        const engine::Vector3 current = arrow->LocalEulerAngles();
        const float angle = _minArrowAngle + t * (_maxArrowAngle - _minArrowAngle);
        _arrowTween = platform::anim::LocalRotate(arrow, {current.x, current.y, angle}, kTweenSeconds);
    }
    // A jump to more than twice the old speed leaves the number as it was.
    if (!(oldSpeed / newSpeed >= 0.5)) {
        // From 10 to 25 the ratio is 0.4 and the number is skipped; from 10 to 20 it is 0.5 and
        // counts from 120 to 240. The negated test also catches 0 / 0, which is not a number.
        return;
    }
    if (_speedText.Get() == nullptr) {
        return;
    }
    _speedTextTween.Kill();
    _speedTextTween =
        platform::anim::Float(static_cast<float>(oldSpeed * kShownPerSpeed),
                              static_cast<float>(newSpeed * kShownPerSpeed), kTweenSeconds,
                              [this](float shown) {
                                  // Looked up again on every tween step, as the text may be gone
                                  // by then.
                                  if (engine::Text* text = _speedText.Get()) {
                                      text->SetText(engine::Format("{0}", engine::Mathf::RoundToInt(shown)));
                                  }
                              })
            .SetLink(this);
}

} // namespace Game::Scripts
