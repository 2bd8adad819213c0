// FingerUI: a finger picture that follows the player's touch. A press shows it (opaque, turned to the
// released angles) and turns it to the pressed angles; while held it sits at the pointer; on release it
// turns back, fades to half opacity and hides.
//
// The finger is its own object (`_fingerTransform`, inside a canvas drawn over the screen, so that its
// anchored position is the pointer's pixel position); FingerUI sits elsewhere, since the finger's object
// is inactive while no finger is down.
//
// File form:
//
//     {"$type": "Game.Scripts.FingerUI", "_fingerTransform": {"id": "finger"},
//      "_fingerSprite": {"id": "fingerImage"}, "_startRotationState": [0, 0, 0],
//      "_endRotationState": [0, 0, 20], "_rotationSmooth": 0.2, "_fadeSmooth": 0.2}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/anim/Tween.h"

namespace Game::Scripts {

class FingerUI final : public engine::Component {
    QV_REFLECT();

public:
    // The finger's half opacity after a release, before it hides.
    static constexpr float RELEASED_ALPHA = 0.5f;

    void OnWake() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Show();
    void Release();
    void RotateTo(engine::Vector3 eulerAngles);
    void FadeOut();

    engine::Ref<engine::RectTransform> _fingerTransform;
    engine::Ref<engine::Image> _fingerSprite;
    engine::Vector3 _startRotationState;
    engine::Vector3 _endRotationState;
    float _rotationSmooth = 0.2f;
    float _fadeSmooth = 0.2f;

    platform::anim::Tween _rotateTween;
    platform::anim::Sequence _fadeTween;
    bool wired_ = false;
};

} // namespace Game::Scripts
