// EnemyWheelGenerator: decorates a rival's rack with one to four random wheels when its scene starts.
// Before each wheel a bound from 1 to 4 is drawn afresh and the filling stops once the wheels placed
// reach it, so one wheel is always placed and more become ever less likely (1: 1/4, 2: 3/8, 3: 9/32,
// 4: 3/32). Each wheel is drawn from the templates at indices _minMaxLevel.x (inclusive) to
// _minMaxLevel.y (exclusive), lands at once and never adds upgrades. A generator given a wheel pool takes
// its wheels from the pool (a copy of the drawn template, reset to a fresh clone's state) before cloning,
// and gives them back when its rival is parked.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector2Int.h"
#include "game/wheels/Wheel.h"
#include "game/wheels/WheelPoint.h"
#include "game/wheels/WheelPointSpotter.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Game::Scripts {

// Rival wheels kept for reuse, by template: they wait switched off under a stash object (made on the
// first wheel given, under the stash parent). A draw takes a copy of its template, else a copy of another
// template of the same tree, which then takes the drawn template's fields.
class RivalWheelPool {
public:
    explicit RivalWheelPool(engine::Transform* stashParent);

    // Stows `wheel`, a copy of `original`, and keeps it.
    void Give(Wheel& wheel, const Wheel& original);
    // A kept copy of `original` reset to a fresh clone's state and still under the stash, or null.
    Wheel* Take(const Wheel& original);
    // Wheels kept, over all templates.
    std::size_t Count() const;

private:
    engine::Ref<engine::Transform> _stashParent;
    engine::Ref<engine::Transform> _stash;
    std::vector<std::pair<engine::Ref<Wheel>, std::vector<engine::Ref<Wheel>>>> _free;
    // Template objects and components to their counterparts in the wheel being reset to another template.
    std::vector<std::pair<const engine::Object*, engine::Object*>> _counterparts;
};

class EnemyWheelGenerator final : public engine::Component {
    QV_REFLECT();

public:
    // Places the wheels into the slots from the first on (never more than there are slots) and spreads
    // them with the spotter. A template range outside the templates only logs an error.
    void Generate();

    // Where the wheels come from and go back to (none: clone them, as the generator does by default).
    void SetWheelPool(std::weak_ptr<RivalWheelPool> pool) { _pool = std::move(pool); }
    // Gives the wheels this generator placed to its pool (when it has one) and frees their slots.
    void ReturnWheels();

    void OnStart() override;

private:
    Wheel* MakeWheel(const Wheel& original, engine::Vector3 position);

    engine::Ref<WheelPointSpotter> _wheelPointSpotter;
    std::vector<engine::Ref<WheelPoint>> _wheelPoints;
    std::vector<engine::Ref<Wheel>> _allWheels;
    engine::Vector2Int _minMaxLevel{0, 1};

    // Not authored: the pool and the wheels placed, each with its template.
    std::weak_ptr<RivalWheelPool> _pool;
    std::vector<std::pair<engine::Ref<Wheel>, engine::Ref<Wheel>>> _placed;
};

} // namespace Game::Scripts
