// WheelPointSpotter: the spread of the occupied slots along the path.
#include "game/wheels/WheelPointSpotter.h"

#include "engine/app/Log.h"
#include "engine/core/Transform.h"
#include "platform/anim/Tweens.h"

// Spreads the occupied slots evenly along a path whenever the wheel count event fires. Spotting
// counts those slots, then moves each to the depth of its share of the path, in list order. Only
// depth is taken from the path, and free slots stay where they are.
QV_TYPE(Game::Scripts::WheelPointSpotter, "Game.Scripts.WheelPointSpotter")
    .Base<engine::Component>()
    .Field("_wheelPoints", &Self::_wheelPoints)
    .Field("_path", &Self::_path)
    .Field("_spottingSpeed", &Self::_spottingSpeed)
    .Field("_newWheelCount", &Self::_newWheelCount)
    .Method("Spotting", &Self::Spotting);

namespace Game::Scripts {

void WheelPointSpotter::Spotting() {
    const platform::bezier::BezierPath* path = _path.Get();
    if (path == nullptr) {
        engine::Log::Error("WheelPointSpotter '" + Name() +
                           "': _path is not set; the slots stay where they are.");
        return;
    }
    int occupied = 0;
    for (const engine::Ref<WheelPoint>& slot : _wheelPoints) {
        if (slot && !slot->IsEnable) {
            ++occupied;
        }
    }
    // One part more than there are slots keeps them off both ends of the path: three occupied
    // slots sit at 0.25, 0.5 and 0.75, a single one at 0.5. The divisor is at least 1, even for an
    // empty rack.
    const float parts = static_cast<float>(occupied + 1);
    int number = 0;
    for (const engine::Ref<WheelPoint>& slot : _wheelPoints) {
        if (!slot || slot->IsEnable) {
            continue;
        }
        ++number;
        const float depth = path->GetPointAtTime(static_cast<float>(number) / parts).z;
        _moveTween = platform::anim::MoveZ(slot->GetTransform(), depth, _spottingSpeed);
        if (Wheel* wheel = slot->CurrentWheel.Get()) {
            engine::Transform* transform = wheel->GetTransform();
            // Centres the wheel on its slot but keeps its height, which a landing may still be
            // changing.
            transform->SetLocalPosition({0.0f, transform->LocalPosition().y, 0.0f});
        }
    }
}

void WheelPointSpotter::OnEnable() {
    if (_newWheelCount.HasReference()) {
        _newWheelCount.Invoked().Add(this, &WheelPointSpotter::Spotting);
    }
}

void WheelPointSpotter::OnDisable() {
    _moveTween.Kill();
    if (_newWheelCount.HasReference()) {
        _newWheelCount.Invoked().Remove(this, &WheelPointSpotter::Spotting);
    }
}

} // namespace Game::Scripts
