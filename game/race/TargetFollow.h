// TargetFollow: keeps an object level with a target every fixed step: the target's x and y plus the
// object's own starting offset, at the object's starting depth (cameras and markers riding along).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"

namespace Game::Scripts {

class TargetFollow final : public engine::Component {
    QV_REFLECT();

public:
    engine::Transform* Target() const { return _target.Get(); }
    void SetTarget(engine::Transform* target) { _target = engine::Ref<engine::Transform>(target); }

    void OnWake() override;
    void OnFixedUpdate() override;

private:
    engine::Ref<engine::Transform> _target;
    engine::Vector3 _startPos;
};

} // namespace Game::Scripts
