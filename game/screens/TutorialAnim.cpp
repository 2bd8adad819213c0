// TutorialAnim: the hand's picture routine and the text's pulse sequence.
#include "game/screens/TutorialAnim.h"

#include "game/screens/FieldCheck.h"
#include "platform/anim/Tweens.h"

// Keeps two independent loops going from the fixed step: a step that finds the hand routine or the
// text sequence idle starts it afresh, so neither has to loop by itself. Disabling stops both and
// empties their handles, so the next enable begins a new round of each.
QV_TYPE(Game::Scripts::TutorialAnim, "Game.Scripts.TutorialAnim")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_text", &Self::_text)
    .Field("_hand", &Self::_hand)
    .Field("_stateOne", &Self::_stateOne)
    .Field("_stateTwo", &Self::_stateTwo)
    .Field("_tutorialTimeSpeed", &Self::_tutorialTimeSpeed);

namespace Game::Scripts {

namespace anim = platform::anim;

void TutorialAnim::OnEnable() {
    FieldCheck::Require(_text, *this, "_text");
    FieldCheck::Require(_hand, *this, "_hand");
}

void TutorialAnim::OnFixedUpdate() {
    if (!_handRoutine.Running() && _hand) {
        _handRoutine = StartRoutine(HandRoutine());
    }
    if (!_textSeq.IsActive() && _text) {
        engine::Transform* text = _text.Get();
        _textSeq = anim::CreateSequence()
                       .Append(anim::Scale(text, TEXT_BIG_SCALE, _tutorialTimeSpeed))
                       .Append(anim::Scale(text, TEXT_SMALL_SCALE, _tutorialTimeSpeed))
                       .OnComplete([this] { _textSeq = anim::Sequence(); })
                       .SetLink(this);
    }
}

void TutorialAnim::OnDisable() {
    _textSeq.Kill();
    _textSeq = anim::Sequence();
    StopRoutine(_handRoutine);
    _handRoutine = engine::RoutineHandle();
}

engine::Routine TutorialAnim::HandRoutine() {
    // The reference is read again after the wait, because the image may be gone by the time the
    // routine resumes.
    if (engine::Image* hand = _hand.Get()) {
        hand->SetSprite(_stateOne.Get());
    }
    co_await engine::WaitForSeconds(HAND_STATE_TIME);
    if (engine::Image* hand = _hand.Get()) {
        hand->SetSprite(_stateTwo.Get());
    }
    // This wait keeps the second picture up; without it the routine would end at once and the next
    // fixed step would bring back the first.
    co_await engine::WaitForSeconds(HAND_STATE_TIME);
}

} // namespace Game::Scripts
