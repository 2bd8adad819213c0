// VigorMove: a prototype mover that no level uses. Every fixed step its speed drifts towards a random
// speed between the two bounds of _speed, and its rigid body moves along _moveDir at that speed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Scripts {

class VigorMove : public engine::Component {
    QV_REFLECT();

public:
    // How quickly the speed follows its random target, per second.
    static constexpr float FOLLOW_RATE = 5.0f;

    float CurrentSpeed() const { return _curSpeed; }

    void OnFixedUpdate() override;

private:
    engine::Ref<engine::Rigidbody> _rb;
    // (minimum, maximum).
    engine::Vector2 _speed;
    engine::Vector3 _moveDir;
    float _curSpeed = 1.0f;
};

} // namespace Game::Scripts
