// EndPanelAnim: the remembered layout, the reset and the entrance sequence of an end panel.
#include "game/screens/EndPanelAnim.h"

#include "engine/app/Screen.h"
#include "engine/core/Transform.h"
#include "game/screens/FieldCheck.h"
#include "platform/anim/Tweens.h"
#include "platform/anim/UiTweens.h"

// Plays one entrance for every panel that supplies its parts through PanelParts. Showing the panel
// checks the parts, measures the layout once, puts everything in its starting pose and builds the
// sequence; hiding it kills the sequence and restores that pose. Remember has to run before the
// first Reset, because Reset moves the very objects whose resting places Remember measures.
QV_TYPE(Game::Scripts::EndPanelAnim, "Game.Scripts.EndPanelAnim")
    .Base<engine::Component>()
    .Abstract()
    .Field("_withoutA", &Self::_withoutA)
    .Field("_alphaBG", &Self::_alphaBG)
    .Field("_button", &Self::_button)
    .Field("_xOffsetButton", &Self::_xOffsetButton)
    .Field("_timeToShowButton", &Self::_timeToShowButton)
    .Field("_timeToScaleButton", &Self::_timeToScaleButton)
    .Field("_xOffsetRate", &Self::_xOffsetRate)
    .Field("_timeToShowRate", &Self::_timeToShowRate);

namespace Game::Scripts {

namespace anim = platform::anim;

namespace {
// The slide offsets are authored for a screen of this width.
constexpr float kAuthoredScreenWidth = 1080.0f;
} // namespace

bool EndPanelAnim::HasParts(const Parts& parts) const {
    // Every check runs, so that one log names every missing part.
    const bool background = FieldCheck::Require(parts.background, *this, parts.backgroundField);
    const bool button = FieldCheck::Require(_button, *this, "_button");
    const bool rate = FieldCheck::Require(parts.rate, *this, parts.rateField);
    // Parts holds references, so equal addresses mean the panel named one field for both roles; it
    // was checked just above and is not logged twice.
    const bool last = &parts.last == &parts.rate || FieldCheck::Require(parts.last, *this, parts.lastField);
    return background && button && rate && last;
}

void EndPanelAnim::OnEnable() {
    const Parts parts = PanelParts();
    if (!HasParts(parts)) {
        return;
    }
    // Measured on the first complete showing only: later the button and rating sit at their offset
    // starts, and measuring again would push the end positions outwards each time.
    if (!_wasStart) {
        Remember(parts);
        _wasStart = true;
    }
    Reset(parts);
    if (_panelSeq.IsActive()) {
        return;
    }
    engine::Transform* button = _button->GetTransform();
    const engine::Vector3 lastEndScale =
        parts.lastEndScale != nullptr ? *parts.lastEndScale : _lastStartScale;
    // Each Append waits for the step before it and the Join after it runs alongside, so the three
    // groups play in turn, each lasting as long as its longer member.
    _panelSeq = anim::CreateSequence()
                    .Append(anim::Fade(parts.background.Get(), _alphaBG, parts.timeToShowBackground))
                    .Join(anim::Move(button, _buttonEndPos, _timeToShowButton))
                    // Already at this scale: the step holds the picture for its time.
                    .Append(anim::Scale(button, _buttonStartScale, _timeToScaleButton))
                    .Join(anim::Move(parts.rate->GetTransform(), _rateEndPos, _timeToShowRate))
                    .Append(anim::Scale(parts.last->GetTransform(), lastEndScale, parts.timeToScaleLast))
                    .SetEase(anim::Ease::Linear)
                    .OnComplete([this] { _panelSeq = anim::Sequence(); })
                    .SetLink(this);
}

void EndPanelAnim::OnDisable() {
    // Killed before the reset, so that no running step can move the parts off their starting pose
    // again.
    _panelSeq.Kill();
    _panelSeq = anim::Sequence();
    // Parts destroyed since (a scene unloading) are left alone.
    const Parts parts = PanelParts();
    // Without _wasStart there are no measured positions to put the parts back to.
    if (_wasStart && parts.background && _button && parts.rate && parts.last) {
        Reset(parts);
    }
}

void EndPanelAnim::Remember(const Parts& parts) {
    const float width = static_cast<float>(engine::Screen::Width());
    _buttonEndPos = _button->GetTransform()->Position();
    // An offset of 400 becomes 200 on a screen 540 wide and 800 on one 2160 wide, the same share
    // of the width.
    _buttonStartPos =
        _buttonEndPos + engine::Vector3::Right() * (_xOffsetButton * width / kAuthoredScreenWidth);
    _rateEndPos = parts.rate->GetTransform()->Position();
    _rateStartPos = _rateEndPos + engine::Vector3::Left() * (_xOffsetRate * width / kAuthoredScreenWidth);
    _lastStartScale = parts.last->GetTransform()->LocalScale();
}

void EndPanelAnim::Reset(const Parts& parts) {
    parts.last->GetTransform()->SetLocalScale(_lastStartScale);
    parts.rate->GetTransform()->SetPosition(_rateStartPos);
    engine::Transform* button = _button->GetTransform();
    button->SetPosition(_buttonStartPos);
    button->SetLocalScale(_buttonStartScale);
    // Sets the whole colour, alpha included; the entrance then fades only the alpha up to
    // _alphaBG.
    parts.background->SetColor(_withoutA);
}

} // namespace Game::Scripts
