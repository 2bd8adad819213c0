// StickmanAnimation: the stickman on the player's vessel runs faster with the speed: its animator plays
// at _startAnimationSpeed at cruising speed and up to two more at the ceiling, within 0 … 2.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/Animator.h"
#include "framework/mvvm/Property.h"

namespace Game::Scripts {

class StickmanAnimation final : public engine::Component {
    QV_REFLECT();

public:
    void OnFixedUpdate() override;

private:
    engine::Ref<engine::Animator> _playerAnimator;
    float _startAnimationSpeed = 1.0f;
    quorvel::MVVM::Runtime::Property<double> _currentPlayerLineSpeed;
    quorvel::MVVM::Runtime::Property<double> _staticPlayerLineSpeed;
    quorvel::MVVM::Runtime::Property<double> _maxSpeedBooster;
};

} // namespace Game::Scripts
