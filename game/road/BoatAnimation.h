// BoatAnimation: the floating motion of a vessel's hull, every fixed step. Two slow waves pitch and roll
// the hull; on the player's boat a speed-up lifts the hull to _targetYPos and makes the waves wider and
// faster the nearer the speed is to the ceiling, and without a speed-up the roll calms down and the hull
// settles at _targetYPosMin. Rivals' boats float on the plain waves.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Property.h"

namespace Game::Scripts {

class BoatAnimation final : public engine::Component {
    QV_REFLECT();

public:
    void OnFixedUpdate() override;

private:
    void PlayerStep(float dt);
    void RivalStep(float dt);
    // Advances a wave's phase and returns where it is between its two ends (0 … 1).
    static float Wave(float& phase, float angularSpeed, float dt);

    bool _isPlayerBoat = false;
    float _floatingYPosSpeed = 1.0f;
    float _targetYPos = 5.0f;
    float _targetYPosMin = 5.0f;
    float _floatingXSpeed = 1.0f;
    float _floatingYSpeed = 0.5f;
    float _targetXAngle = 5.0f;
    float _targetYAngle = 5.0f;
    quorvel::MVVM::Runtime::Property<bool> _isSpeedUp;
    quorvel::MVVM::Runtime::Property<double> _maxSpeedBooster;
    quorvel::MVVM::Runtime::Property<double> _playerSpeed;
    quorvel::MVVM::Runtime::Property<double> _playerStaticSpeed;

    float _currentFloatingXAngle = 0.0f;
    float _currentFloatingYAngle = 0.0f;
};

} // namespace Game::Scripts
