// WinAnim: the remembered layout, the reset and the entrance sequence of the win panel.
#include "game/screens/WinAnim.h"

#include "engine/app/Screen.h"
#include "engine/core/Transform.h"
#include "game/screens/FieldCheck.h"
#include "platform/anim/Tweens.h"
#include "platform/anim/UiTweens.h"

QV_TYPE(Game::Scripts::WinAnim, "Game.Scripts.WinAnim")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_winBG", &Self::_winBG)
    .Field("_timeToShowWinBG", &Self::_timeToShowWinBG)
    .Field("_withoutA", &Self::_withoutA)
    .Field("_alphaBG", &Self::_alphaBG)
    .Field("_button", &Self::_button)
    .Field("_xOffsetButton", &Self::_xOffsetButton)
    .Field("_timeToShowButton", &Self::_timeToShowButton)
    .Field("_timeToScaleButton", &Self::_timeToScaleButton)
    .Field("_rateBG", &Self::_rateBG)
    .Field("_money", &Self::_money)
    .Field("_xOffsetRate", &Self::_xOffsetRate)
    .Field("_timeToShowRate", &Self::_timeToShowRate)
    .Field("_timeToScaleMoney", &Self::_timeToScaleMoney);

namespace Game::Scripts {

namespace anim = platform::anim;

namespace {
// The slide offsets are authored for a screen of this width.
constexpr float kAuthoredScreenWidth = 1080.0f;
} // namespace

bool WinAnim::HasParts() const {
    // Every check runs, so that one log names every missing part.
    const bool background = FieldCheck::Require(_winBG, *this, "_winBG");
    const bool button = FieldCheck::Require(_button, *this, "_button");
    const bool rate = FieldCheck::Require(_rateBG, *this, "_rateBG");
    const bool money = FieldCheck::Require(_money, *this, "_money");
    return background && button && rate && money;
}

void WinAnim::OnEnable() {
    if (!HasParts()) {
        return;
    }
    if (!_wasStart) {
        Remember();
        _wasStart = true;
    }
    Reset();
    if (_winSeq.IsActive()) {
        return;
    }
    engine::Transform* button = _button->GetTransform();
    _winSeq = anim::CreateSequence()
                  .Append(anim::Fade(_winBG.Get(), _alphaBG, _timeToShowWinBG))
                  .Join(anim::Move(button, _buttonEndPos, _timeToShowButton))
                  // Already at this scale: the step holds the picture for its time.
                  .Append(anim::Scale(button, _buttonStartScale, _timeToScaleButton))
                  .Join(anim::Move(_rateBG->GetTransform(), _rateEndPos, _timeToShowRate))
                  .Append(anim::Scale(_money->GetTransform(), _moneyStartScale, _timeToScaleMoney))
                  .SetEase(anim::Ease::Linear)
                  .OnComplete([this] { _winSeq = anim::Sequence(); })
                  .SetLink(this);
}

void WinAnim::OnDisable() {
    _winSeq.Kill();
    _winSeq = anim::Sequence();
    // Parts destroyed since (a scene unloading) are left alone.
    if (_wasStart && _winBG && _button && _rateBG && _money) {
        Reset();
    }
}

void WinAnim::Remember() {
    const float width = static_cast<float>(engine::Screen::Width());
    _buttonEndPos = _button->GetTransform()->Position();
    _buttonStartPos =
        _buttonEndPos + engine::Vector3::Right() * (_xOffsetButton * width / kAuthoredScreenWidth);
    _rateEndPos = _rateBG->GetTransform()->Position();
    _rateStartPos = _rateEndPos + engine::Vector3::Left() * (_xOffsetRate * width / kAuthoredScreenWidth);
    _moneyStartScale = _money->GetTransform()->LocalScale();
}

void WinAnim::Reset() {
    _money->GetTransform()->SetLocalScale(_moneyStartScale);
    _rateBG->GetTransform()->SetPosition(_rateStartPos);
    engine::Transform* button = _button->GetTransform();
    button->SetPosition(_buttonStartPos);
    button->SetLocalScale(_buttonStartScale);
    _winBG->SetColor(_withoutA);
}

} // namespace Game::Scripts
