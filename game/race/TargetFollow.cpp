// TargetFollow: the per-step placement.
#include "game/race/TargetFollow.h"

// Places the object at its target's x and y plus the starting position stored on wake.
QV_TYPE(Game::Scripts::TargetFollow, "Game.Scripts.TargetFollow")
    .Base<engine::Component>()
    .Field("_target", &Self::_target);

namespace Game::Scripts {

void TargetFollow::OnWake() {
    _startPos = GetTransform()->Position();
}

void TargetFollow::OnFixedUpdate() {
    const engine::Transform* target = _target.Get();
    if (target == nullptr) {
        return;
    }
    const engine::Vector3 at = target->Position();
    // A start of (1, 2, -10) and a target at (5, 0, 3) give (6, 2, -10).
    GetTransform()->SetPosition({at.x + _startPos.x, at.y + _startPos.y, _startPos.z});
}

} // namespace Game::Scripts
