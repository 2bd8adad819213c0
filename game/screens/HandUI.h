// HandUI: a hand cursor that trails the pointer: each frame it closes a tenth of a second's share of the
// way to the pointer (plus `offSet`), shows the closed hand while pressed and the open hand once released.
// It sits on the hand's own image, inside a canvas drawn over the screen (world space is pixels there).
//
// File form:
//
//     {"$type": "Game.Scripts.HandUI", "openedHand": "ui/hand_open.sprite.json",
//      "closedHand": "ui/hand_closed.sprite.json", "offSet": [30, -40, 0]}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace Game::Scripts {

class HandUI final : public engine::Component {
    QV_REFLECT();

public:
    // The share of the way to the pointer covered per second of frame time (clamped to the whole way).
    static constexpr float FOLLOW_RATE = 10.0f;

    void OnWake() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::Sprite> openedHand;
    engine::Ref<engine::Sprite> closedHand;
    engine::Vector3 offSet;
    engine::Ref<engine::Image> image_;
};

} // namespace Game::Scripts
