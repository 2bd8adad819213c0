// LoseAnim: the remembered layout, the reset and the entrance sequence of the lose panel.
#include "game/screens/LoseAnim.h"

#include "engine/app/Screen.h"
#include "engine/core/Transform.h"
#include "game/screens/FieldCheck.h"
#include "platform/anim/Tweens.h"
#include "platform/anim/UiTweens.h"

QV_TYPE(Game::Scripts::LoseAnim, "Game.Scripts.LoseAnim")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_loseBG", &Self::_loseBG)
    .Field("_timeToShowLoseBG", &Self::_timeToShowLoseBG)
    .Field("_withoutA", &Self::_withoutA)
    .Field("_alphaBG", &Self::_alphaBG)
    .Field("_button", &Self::_button)
    .Field("_xOffsetButton", &Self::_xOffsetButton)
    .Field("_timeToShowButton", &Self::_timeToShowButton)
    .Field("_timeToScaleButton", &Self::_timeToScaleButton)
    .Field("_rate", &Self::_rate)
    .Field("_xOffsetRate", &Self::_xOffsetRate)
    .Field("_timeToShowRate", &Self::_timeToShowRate)
    .Field("_timeToScaleRate", &Self::_timeToScaleRate)
    .Field("_rateEndScale", &Self::_rateEndScale);

namespace Game::Scripts {

namespace anim = platform::anim;

namespace {
// The slide offsets are authored for a screen of this width.
constexpr float kAuthoredScreenWidth = 1080.0f;
} // namespace

bool LoseAnim::HasParts() const {
    // Every check runs, so that one log names every missing part.
    const bool background = FieldCheck::Require(_loseBG, *this, "_loseBG");
    const bool button = FieldCheck::Require(_button, *this, "_button");
    const bool rate = FieldCheck::Require(_rate, *this, "_rate");
    return background && button && rate;
}

void LoseAnim::OnEnable() {
    if (!HasParts()) {
        return;
    }
    if (!_wasStart) {
        Remember();
        _wasStart = true;
    }
    Reset();
    if (_loseSeq.IsActive()) {
        return;
    }
    engine::Transform* button = _button->GetTransform();
    _loseSeq = anim::CreateSequence()
                   .Append(anim::Fade(_loseBG.Get(), _alphaBG, _timeToShowLoseBG))
                   .Join(anim::Move(button, _buttonEndPos, _timeToShowButton))
                   // Already at this scale: the step holds the picture for its time.
                   .Append(anim::Scale(button, _buttonStartScale, _timeToScaleButton))
                   .Join(anim::Move(_rate->GetTransform(), _rateEndPos, _timeToShowRate))
                   .Append(anim::Scale(_rate->GetTransform(), _rateEndScale, _timeToScaleRate))
                   .SetEase(anim::Ease::Linear)
                   .OnComplete([this] { _loseSeq = anim::Sequence(); })
                   .SetLink(this);
}

void LoseAnim::OnDisable() {
    _loseSeq.Kill();
    _loseSeq = anim::Sequence();
    // Parts destroyed since (a scene unloading) are left alone.
    if (_wasStart && _loseBG && _button && _rate) {
        Reset();
    }
}

void LoseAnim::Remember() {
    const float width = static_cast<float>(engine::Screen::Width());
    _buttonEndPos = _button->GetTransform()->Position();
    _buttonStartPos =
        _buttonEndPos + engine::Vector3::Right() * (_xOffsetButton * width / kAuthoredScreenWidth);
    _rateEndPos = _rate->GetTransform()->Position();
    _rateStartPos = _rateEndPos + engine::Vector3::Left() * (_xOffsetRate * width / kAuthoredScreenWidth);
    _rateStartScale = _rate->GetTransform()->LocalScale();
}

void LoseAnim::Reset() {
    _rate->GetTransform()->SetLocalScale(_rateStartScale);
    _rate->GetTransform()->SetPosition(_rateStartPos);
    engine::Transform* button = _button->GetTransform();
    button->SetPosition(_buttonStartPos);
    button->SetLocalScale(_buttonStartScale);
    _loseBG->SetColor(_withoutA);
}

} // namespace Game::Scripts
