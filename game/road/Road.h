// Road: one piece of a road line, a conveyor belt. The piece never goes anywhere, but each fixed step it
// is placed back along its right axis by one step's travel and then moved home during the simulation
// step, so the physics engine sees it moving at the line's speed and carries whatever rests on it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "game/road/IMovable.h"

namespace Game::Scripts {

class Road final : public engine::Component, public IMovable {
    QV_REFLECT();

public:
    // The conveyor step at `speed` units per second along the piece's right axis. Nothing happens
    // without a rigid body (which must be kinematic to carry anything).
    void Move(float speed) override;
    // The local scale of the `_road` child; its x is the piece's length along the line. Throws
    // engine::InvalidOperationException naming the piece when `_road` is not set.
    engine::Vector3 GetRoadScale() const;
    // Puts the piece somewhere else at once, its body included, as if it had been made there: a line
    // hands its oldest piece on to the far end instead of making a new one.
    void Relocate(engine::Vector3 position, engine::Quaternion rotation);

private:
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::Transform> _road;
};

} // namespace Game::Scripts
