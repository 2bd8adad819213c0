// VigorMove: the drifting speed and the body's velocity.
#include "game/glue/VigorMove.h"

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"

// Each fixed step eases a stored speed towards a freshly drawn random target and gives the
// referenced body that speed along a set direction.
QV_TYPE(Game::Scripts::VigorMove, "Game.Scripts.VigorMove")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_rb", &Self::_rb)
    .Field("_speed", &Self::_speed)
    .Field("_moveDir", &Self::_moveDir)
    .Field("_curSpeed", &Self::_curSpeed);

namespace Game::Scripts {

void VigorMove::OnFixedUpdate() {
    const float target = engine::Random::Range(_speed.x, _speed.y);
    // At FOLLOW_RATE 5 a 0.02 s step closes a tenth of the gap; the clamp keeps steps over 0.2 s
    // from overshooting.
    _curSpeed +=
        (target - _curSpeed) * engine::Mathf::Clamp(engine::Time::FixedDeltaTime() * FOLLOW_RATE, 0.0f, 1.0f);
    if (engine::Rigidbody* body = _rb.Get()) {
        body->SetVelocity(_moveDir * _curSpeed);
    }
}

} // namespace Game::Scripts
