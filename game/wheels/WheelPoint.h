// WheelPoint: one slot of a wheel rack. The rack that owns the slot keeps both fields in step: IsEnable
// is false exactly while CurrentWheel is set.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/wheels/Wheel.h"

namespace Game::Scripts {

class WheelPoint final : public engine::Component {
public:
    // The wheel in the slot, or empty.
    engine::Ref<Wheel> CurrentWheel;
    // True while the slot is free.
    bool IsEnable = true;
};

} // namespace Game::Scripts
