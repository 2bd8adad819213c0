// BoatAnimation: the hull's waves, height and the speed-up widening.
#include "game/road/BoatAnimation.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/time/Time.h"
#include "game/race/RaceMath.h"

#include <cmath>

// Rocks a hull by two sine waves, one for pitch and one for roll, each with its own running phase.
// Every fixed step takes either the player's path or the rival's; both advance the phases through
// Wave, build a target rotation and ease the hull a little way towards it. Only the player's path
// reads the speed properties and moves the hull's height.
QV_TYPE(Game::Scripts::BoatAnimation, "Game.Scripts.BoatAnimation")
    .Base<engine::Component>()
    .Field("_isPlayerBoat", &Self::_isPlayerBoat)
    .Field("_floatingYPosSpeed", &Self::_floatingYPosSpeed)
    .Field("_targetYPos", &Self::_targetYPos)
    .Field("_targetYPosMin", &Self::_targetYPosMin)
    .Field("_floatingXSpeed", &Self::_floatingXSpeed)
    .Field("_floatingYSpeed", &Self::_floatingYSpeed)
    .Field("_targetXAngle", &Self::_targetXAngle)
    .Field("_targetYAngle", &Self::_targetYAngle)
    .Field("_isSpeedUp", &Self::_isSpeedUp)
    .Field("_maxSpeedBooster", &Self::_maxSpeedBooster)
    .Field("_playerSpeed", &Self::_playerSpeed)
    .Field("_playerStaticSpeed", &Self::_playerStaticSpeed);

namespace Game::Scripts {

namespace {
constexpr engine::Vector3 kPitchAxis{-1.0f, 0.0f, 0.0f};
constexpr engine::Vector3 kRollAxis{0.0f, 0.0f, 1.0f};
constexpr float kTurn = 2.0f * engine::Mathf::PI;
} // namespace

void BoatAnimation::OnFixedUpdate() {
    const float dt = engine::Time::DeltaTime();
    if (_isPlayerBoat) {
        PlayerStep(dt);
    } else {
        RivalStep(dt);
    }
}

// Advances the caller's phase and maps its sine from -1 … 1 to 0 … 1, for use as a blend factor. A
// phase of 0 gives 0.5, the middle of the swing.
float BoatAnimation::Wave(float& phase, float angularSpeed, float dt) {
    // Kept within one turn so that a long race does not wear away the phase's precision.
    phase = std::fmod(phase + angularSpeed * dt, kTurn);
    return (std::sin(phase) + 1.0f) * 0.5f;
}

void BoatAnimation::PlayerStep(float dt) {
    using engine::Quaternion;
    float pitchAngle = _targetXAngle;
    float rollAngle = _targetYAngle;
    float pitchSpeed = _floatingXSpeed;
    float rollSpeed = _floatingYSpeed;
    float height = _targetYPosMin;
    const bool speedUp = _isSpeedUp.Value();
    if (speedUp) {
        // Runs from 1 at cruising to 2 at the ceiling: with cruising at 10 and a limit of 2, a
        // speed of 15 makes the waves 1.5 times as wide and as fast.
        const float k = 1.0f + RaceMath::SpeedUpFraction(_playerSpeed.Value(), _playerStaticSpeed.Value(),
                                                         _maxSpeedBooster.Value());
        pitchAngle *= k;
        rollAngle *= k;
        pitchSpeed *= k;
        rollSpeed *= k;
        height = _targetYPos;
    } else {
        // Both ends of the roll become level, while its phase still advances below.
        rollAngle = 0.0f;
    }

    const float f = Wave(_currentFloatingXAngle, pitchSpeed, dt);
    // Swings evenly to both sides: a factor of 0 gives the full angle, 0.5 level and 1 the
    // opposite angle.
    const Quaternion pitch = Quaternion::Lerp(Quaternion::AngleAxis(pitchAngle, kPitchAxis),
                                              Quaternion::AngleAxis(-pitchAngle, kPitchAxis), f);
    const float g = Wave(_currentFloatingYAngle, rollSpeed, dt);
    // Swings between the full and half angle, so a sped-up hull leans to one side throughout: 10
    // degrees goes down to 5 and back.
    const Quaternion roll = Quaternion::Lerp(Quaternion::AngleAxis(rollAngle, kRollAxis),
                                             Quaternion::AngleAxis(rollAngle * 0.5f, kRollAxis), g);

    engine::Transform* hull = GetTransform();
    if (speedUp) {
        // An extra pull towards the roll alone, made first because the final blend starts from the
        // rotation it leaves.
        hull->SetLocalRotation(Quaternion::Lerp(hull->LocalRotation(), roll, dt * _floatingYPosSpeed));
    }
    const engine::Vector3 at = hull->LocalPosition();
    // Closes a share of the remaining height each step, so the hull slows as it arrives: a dt of
    // 0.02 and a speed of 5 cover a tenth. x and z stay as they are.
    hull->SetLocalPosition(engine::Vector3::Lerp(at, {at.x, height, at.z}, dt * _floatingYPosSpeed));
    // Uses dt itself as the share, about 2 % of the way for a dt of 0.02, so the hull trails
    // softly behind the waves.
    hull->SetLocalRotation(Quaternion::Lerp(hull->LocalRotation(), pitch * roll, dt));
}

void BoatAnimation::RivalStep(float dt) {
    using engine::Quaternion;
    const float f = Wave(_currentFloatingXAngle, _floatingXSpeed, dt);
    const Quaternion pitch = Quaternion::Lerp(Quaternion::AngleAxis(_targetXAngle, kPitchAxis),
                                              Quaternion::AngleAxis(-_targetXAngle, kPitchAxis), f);
    const float g = Wave(_currentFloatingYAngle, _floatingYSpeed, dt);
    // Unlike the player's roll, this one returns to level at the end of each swing.
    const Quaternion roll =
        Quaternion::Lerp(Quaternion::AngleAxis(_targetYAngle, kRollAxis), Quaternion::Identity(), g);
    engine::Transform* hull = GetTransform();
    hull->SetLocalRotation(Quaternion::Lerp(hull->LocalRotation(), pitch * roll, dt));
}

} // namespace Game::Scripts
