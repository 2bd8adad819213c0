// WinAnim: the win panel's entrance, played each time the panel is shown: the background darkens while
// the button slides in from the right, then the rating slides in from the left, then the money holds.
// The entrance itself (layout, reset, steps) is EndPanelAnim's.
//
// File form (on the win panel):
//
//     {"$type": "Game.Scripts.WinAnim", "_winBG": {"id": "bg"}, "_button": {"id": "next"},
//      "_rateBG": {"id": "rate"}, "_money": {"id": "money"}, "_withoutA": [0, 0, 0, 0], "_alphaBG": 0.5,
//      "_timeToShowWinBG": 0.5, "_xOffsetButton": 400, "_timeToShowButton": 1, "_timeToScaleButton": 1,
//      "_xOffsetRate": 400, "_timeToShowRate": 1, "_timeToScaleMoney": 1}
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/screens/EndPanelAnim.h"

namespace Game::Scripts {

class WinAnim final : public EndPanelAnim {
    QV_REFLECT();

protected:
    Parts PanelParts() const override;

private:
    engine::Ref<engine::Image> _winBG;
    float _timeToShowWinBG = 0.5f;

    engine::Ref<engine::GameObject> _rateBG;
    engine::Ref<engine::GameObject> _money;
    float _timeToScaleMoney = 1.0f;
};

} // namespace Game::Scripts
