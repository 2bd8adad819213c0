// WheelData: the balance of one wheel family, shared by its wheel templates: how much cruising speed and
// money per second one wheel of a level adds while it sits on the player's rack.
//
// File form: {"$type": "Game.Scripts.WheelData", "$guid": "…",
//             "SpeedUp": [[1, 0.5], [5, 4]], "MoneyPerSecondUp": [[1, 1], [5, 20]]}
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "engine/assets/DataAsset.h"

namespace Game::Scripts {

class WheelData final : public engine::DataAsset {
public:
    // x: wheel level, y: speed added by one wheel of that level.
    engine::AnimationCurve SpeedUp;
    // x: wheel level, y: money per second added by one wheel of that level.
    engine::AnimationCurve MoneyPerSecondUp;
};

} // namespace Game::Scripts
