// FingerUI: press, hold and release of the finger picture.
#include "game/screens/FingerUI.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Color.h"
#include "game/screens/FieldCheck.h"
#include "platform/anim/Tweens.h"
#include "platform/anim/UiTweens.h"

// Drives the finger picture from three pointer checks in each update. Waking verifies both
// references and hides the picture's object; from then on a press runs Show, a hold moves the
// picture and a release runs Release. The release turn leads into FadeOut through a completion
// callback, so the fade waits for the turn. Both animations are kept in members so that a new
// press or a disable can stop them.
QV_TYPE(Game::Scripts::FingerUI, "Game.Scripts.FingerUI")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_fingerTransform", &Self::_fingerTransform)
    .Field("_fingerSprite", &Self::_fingerSprite)
    .Field("_startRotationState", &Self::_startRotationState)
    .Field("_endRotationState", &Self::_endRotationState)
    .Field("_rotationSmooth", &Self::_rotationSmooth)
    .Field("_fadeSmooth", &Self::_fadeSmooth);

namespace Game::Scripts {

namespace anim = platform::anim;

void FingerUI::OnWake() {
    const bool finger = FieldCheck::Require(_fingerTransform, *this, "_fingerTransform");
    const bool sprite = FieldCheck::Require(_fingerSprite, *this, "_fingerSprite");
    wired_ = finger && sprite;
    if (wired_) {
        _fingerTransform->GetGameObject()->SetActive(false);
    }
}

void FingerUI::OnUpdate() {
    if (!wired_ || !_fingerTransform || !_fingerSprite) {
        return;
    }
    if (engine::Input::PointerPressed()) {
        Show();
    }
    if (engine::Input::PointerHeld()) {
        _fingerTransform->SetAnchoredPosition(engine::Input::PointerPosition());
    }
    // Tested after the press, so a press and release seen in the same update end with the release
    // turn: RotateTo kills the turn that Show has just started.
    if (engine::Input::PointerReleased()) {
        Release();
    }
}

void FingerUI::OnDisable() {
    _rotateTween.Kill();
    _fadeTween.Kill();
}

void FingerUI::Show() {
    // A fade from the last release must not hide the finger pressed again.
    _fadeTween.Kill();
    // White also restores full alpha, which an earlier FadeOut may have left at 0.5.
    _fingerSprite->SetColor(engine::Color::White());
    _fingerTransform->SetEulerAngles(_startRotationState);
    _fingerTransform->GetGameObject()->SetActive(true);
    RotateTo(_endRotationState);
}

void FingerUI::Release() {
    RotateTo(_startRotationState);
    // Must follow RotateTo, which replaces the tween the callback is attached to. With both times
    // at 0.2, the picture hides about 0.4 s after the release.
    _rotateTween.OnComplete([this] { FadeOut(); });
}

void FingerUI::RotateTo(engine::Vector3 eulerAngles) {
    _rotateTween.Kill();
    _rotateTween = anim::Rotate(_fingerTransform.Get(), eulerAngles, _rotationSmooth, anim::RotateMode::Fast)
                       .SetLink(this);
}

void FingerUI::FadeOut() {
    engine::Image* sprite = _fingerSprite.Get();
    engine::RectTransform* finger = _fingerTransform.Get();
    if (sprite == nullptr || finger == nullptr) {
        return;
    }
    // The callback keeps its own reference to the object and tests it before hiding.
    const engine::Ref<engine::GameObject> object(finger->GetGameObject());
    _fadeTween = anim::CreateSequence()
                     .Append(anim::Fade(sprite, RELEASED_ALPHA, _fadeSmooth))
                     .AppendCallback([object] {
                         if (engine::GameObject* hidden = object.Get()) {
                             hidden->SetActive(false);
                         }
                     })
                     .SetLink(this);
}

} // namespace Game::Scripts
