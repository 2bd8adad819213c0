// LoseAnim: the lose panel's entrance, played each time the panel is shown: the background darkens while
// the button slides in from the right, then the rating slides in from the left and grows to its end
// scale. The entrance itself (layout, reset, steps) is EndPanelAnim's.
//
// File form (on the lose panel):
//
//     {"$type": "Game.Scripts.LoseAnim", "_loseBG": {"id": "bg"}, "_button": {"id": "next"},
//      "_rate": {"id": "rate"}, "_rateEndScale": [1.2, 1.2, 1], "_withoutA": [0, 0, 0, 0], "_alphaBG": 0.5,
//      "_timeToShowLoseBG": 0.5, "_xOffsetButton": 400, "_timeToShowButton": 1, "_timeToScaleButton": 1,
//      "_xOffsetRate": 400, "_timeToShowRate": 1, "_timeToScaleRate": 1}
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "game/screens/EndPanelAnim.h"

namespace Game::Scripts {

class LoseAnim final : public EndPanelAnim {
    QV_REFLECT();

protected:
    Parts PanelParts() const override;

private:
    engine::Ref<engine::Image> _loseBG;
    float _timeToShowLoseBG = 0.5f;

    engine::Ref<engine::GameObject> _rate;
    float _timeToScaleRate = 1.0f;
    engine::Vector3 _rateEndScale{1.0f, 1.0f, 1.0f};
};

} // namespace Game::Scripts
