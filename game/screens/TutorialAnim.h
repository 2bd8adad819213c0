// TutorialAnim: the tutorial overlay's motion: the hand image flips between its two pictures every
// 0.1 s and the tutorial text pulses between 1.2 and 1.1 times its size, each step `_tutorialTimeSpeed`
// seconds. Both restart from the fixed step whenever they have run out; hiding the overlay stops them.
//
// File form (on the tutorial overlay):
//
//     {"$type": "Game.Scripts.TutorialAnim", "_text": {"id": "tapText"}, "_hand": {"id": "handImage"},
//      "_stateOne": "ui/tutorial/hand_up.sprite.json", "_stateTwo": "ui/tutorial/hand_down.sprite.json",
//      "_tutorialTimeSpeed": 1}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "platform/anim/Tween.h"

namespace Game::Scripts {

class TutorialAnim final : public engine::Component {
    QV_REFLECT();

public:
    // Seconds each hand picture shows.
    static constexpr float HAND_STATE_TIME = 0.1f;
    static constexpr float TEXT_BIG_SCALE = 1.2f;
    static constexpr float TEXT_SMALL_SCALE = 1.1f;

    bool HandRunning() const { return _handRoutine.Running(); }
    bool TextPulsing() const { return _textSeq.IsActive(); }

    void OnEnable() override;
    void OnFixedUpdate() override;
    void OnDisable() override;

private:
    engine::Routine HandRoutine();

    engine::Ref<engine::Transform> _text;
    engine::Ref<engine::Image> _hand;
    engine::Ref<engine::Sprite> _stateOne;
    engine::Ref<engine::Sprite> _stateTwo;
    float _tutorialTimeSpeed = 1.0f;

    engine::RoutineHandle _handRoutine;
    platform::anim::Sequence _textSeq;
};

} // namespace Game::Scripts
