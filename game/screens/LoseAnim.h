// LoseAnim: the lose panel's entrance, played each time the panel is shown: the background darkens while
// the button slides in from the right, then the rating slides in from the left and grows to its end
// scale.
// The slide distances are authored for a screen 1080 pixels wide and scale with the screen's width; the
// layout is taken from where the objects sit the first time the panel is shown.
//
// File form (on the lose panel):
//
//     {"$type": "Game.Scripts.LoseAnim", "_loseBG": {"id": "bg"}, "_button": {"id": "next"},
//      "_rate": {"id": "rate"}, "_rateEndScale": [1.2, 1.2, 1], "_withoutA": [0, 0, 0, 0], "_alphaBG": 0.5,
//      "_timeToShowLoseBG": 0.5, "_xOffsetButton": 400, "_timeToShowButton": 1, "_timeToScaleButton": 1,
//      "_xOffsetRate": 400, "_timeToShowRate": 1, "_timeToScaleRate": 1}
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

class LoseAnim final : public engine::Component {
    QV_REFLECT();

public:
    // The entrance runs.
    bool Playing() const { return _loseSeq.IsActive(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool HasParts() const;
    void Remember();
    void Reset();

    engine::Ref<engine::Image> _loseBG;
    float _timeToShowLoseBG = 0.5f;
    engine::Color _withoutA{0.0f, 0.0f, 0.0f, 0.0f};
    float _alphaBG = 0.5f;

    engine::Ref<engine::GameObject> _button;
    float _xOffsetButton = 400.0f;
    float _timeToShowButton = 1.0f;
    float _timeToScaleButton = 1.0f;
    engine::Vector3 _buttonStartScale{1.0f, 1.0f, 1.0f};

    engine::Ref<engine::GameObject> _rate;
    float _xOffsetRate = 400.0f;
    float _timeToShowRate = 1.0f;
    float _timeToScaleRate = 1.0f;
    engine::Vector3 _rateEndScale{1.0f, 1.0f, 1.0f};

    engine::Vector3 _rateStartScale;
    engine::Vector3 _buttonEndPos;
    engine::Vector3 _buttonStartPos;
    engine::Vector3 _rateEndPos;
    engine::Vector3 _rateStartPos;

    platform::anim::Sequence _loseSeq;
    bool _wasStart = false;
};

} // namespace Game::Scripts
