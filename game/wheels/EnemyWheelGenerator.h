// EnemyWheelGenerator: decorates a rival's rack with one to four random wheels when its scene starts.
// Before each wheel a bound from 1 to 4 is drawn afresh and the filling stops once the wheels placed
// reach it, so one wheel is always placed and more become ever less likely (1: 1/4, 2: 3/8, 3: 9/32,
// 4: 3/32). Each wheel is drawn from the templates at indices _minMaxLevel.x (inclusive) to
// _minMaxLevel.y (exclusive), lands at once and never adds upgrades.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector2Int.h"
#include "game/wheels/Wheel.h"
#include "game/wheels/WheelPoint.h"
#include "game/wheels/WheelPointSpotter.h"

#include <vector>

namespace Game::Scripts {

class EnemyWheelGenerator final : public engine::Component {
    QV_REFLECT();

public:
    // Places the wheels into the slots from the first on (never more than there are slots) and spreads
    // them with the spotter. A template range outside the templates only logs an error.
    void Generate();

    void OnStart() override;

private:
    engine::Ref<WheelPointSpotter> _wheelPointSpotter;
    std::vector<engine::Ref<WheelPoint>> _wheelPoints;
    std::vector<engine::Ref<Wheel>> _allWheels;
    engine::Vector2Int _minMaxLevel{0, 1};
};

} // namespace Game::Scripts
