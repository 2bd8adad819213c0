// StickmanAnimation: the playback speed per step.
#include "game/road/StickmanAnimation.h"

#include "engine/math/Mathf.h"
#include "game/race/RaceMath.h"

// Sets the animator's playback speed anew each fixed step from the three speed properties, so
// nothing accumulates between steps and a missing animator simply skips the step.
QV_TYPE(Game::Scripts::StickmanAnimation, "Game.Scripts.StickmanAnimation")
    .Base<engine::Component>()
    .Field("_playerAnimator", &Self::_playerAnimator)
    .Field("_startAnimationSpeed", &Self::_startAnimationSpeed)
    .Field("_currentPlayerLineSpeed", &Self::_currentPlayerLineSpeed)
    .Field("_staticPlayerLineSpeed", &Self::_staticPlayerLineSpeed)
    .Field("_maxSpeedBooster", &Self::_maxSpeedBooster);

namespace Game::Scripts {

void StickmanAnimation::OnFixedUpdate() {
    engine::Animator* animator = _playerAnimator.Get();
    if (animator == nullptr) {
        return;
    }
    const float boost =
        2.0f * RaceMath::SpeedUpFraction(_currentPlayerLineSpeed.Value(), _staticPlayerLineSpeed.Value(),
                                         _maxSpeedBooster.Value());
    // With a start speed of 1, a fraction of 0.25 gives 1 + 0.5 = 1.5; from a fraction of 0.5 on,
    // the clamp holds it at 2.
    animator->SetSpeed(engine::Mathf::Clamp(_startAnimationSpeed + boost, 0.0f, 2.0f));
}

} // namespace Game::Scripts
