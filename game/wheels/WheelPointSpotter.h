// WheelPointSpotter: spreads the occupied slots of a rack evenly along a path (only the path's depth is
// used): with n occupied slots, the b-th of them moves to the path's depth at b / (n + 1). Free slots stay
// where they are. Runs on NewWheelCountEvent while enabled, when that handle is set.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Event.h"
#include "game/wheels/WheelPoint.h"
#include "platform/anim/Tween.h"
#include "platform/bezier/BezierPath.h"

#include <vector>

namespace Game::Scripts {

class WheelPointSpotter final : public engine::Component {
    QV_REFLECT();

public:
    // Starts the slot moves (and puts each occupied slot's wheel back on the slot's axis, keeping its
    // height). Without a path it only logs an error.
    void Spotting();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::Ref<WheelPoint>> _wheelPoints;
    engine::Ref<platform::bezier::BezierPath> _path;
    float _spottingSpeed = 0.25f;
    quorvel::MVVM::Runtime::Event<> _newWheelCount;

    platform::anim::Tween _moveTween;
};

} // namespace Game::Scripts
