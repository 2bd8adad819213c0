// WinAnim: the win panel's entrance, played each time the panel is shown: the background darkens while
// the button slides in from the right, then the rating slides in from the left, then the money holds.
// The slide distances are authored for a screen 1080 pixels wide and scale with the screen's width; the
// layout is taken from where the objects sit the first time the panel is shown.
//
// File form (on the win panel):
//
//     {"$type": "Game.Scripts.WinAnim", "_winBG": {"id": "bg"}, "_button": {"id": "next"},
//      "_rateBG": {"id": "rate"}, "_money": {"id": "money"}, "_withoutA": [0, 0, 0, 0], "_alphaBG": 0.5,
//      "_timeToShowWinBG": 0.5, "_xOffsetButton": 400, "_timeToShowButton": 1, "_timeToScaleButton": 1,
//      "_xOffsetRate": 400, "_timeToShowRate": 1, "_timeToScaleMoney": 1}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "platform/anim/Tween.h"

namespace Game::Scripts {

class WinAnim final : public engine::Component {
    QV_REFLECT();

public:
    // The entrance runs.
    bool Playing() const { return _winSeq.IsActive(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool HasParts() const;
    void Remember();
    void Reset();

    engine::Ref<engine::Image> _winBG;
    float _timeToShowWinBG = 0.5f;
    engine::Color _withoutA{0.0f, 0.0f, 0.0f, 0.0f};
    float _alphaBG = 0.5f;

    engine::Ref<engine::GameObject> _button;
    float _xOffsetButton = 400.0f;
    float _timeToShowButton = 1.0f;
    float _timeToScaleButton = 1.0f;
    engine::Vector3 _buttonStartScale{1.0f, 1.0f, 1.0f};

    engine::Ref<engine::GameObject> _rateBG;
    engine::Ref<engine::GameObject> _money;
    float _xOffsetRate = 400.0f;
    float _timeToShowRate = 1.0f;
    float _timeToScaleMoney = 1.0f;

    engine::Vector3 _moneyStartScale;
    engine::Vector3 _buttonEndPos;
    engine::Vector3 _buttonStartPos;
    engine::Vector3 _rateEndPos;
    engine::Vector3 _rateStartPos;

    platform::anim::Sequence _winSeq;
    bool _wasStart = false;
};

} // namespace Game::Scripts
