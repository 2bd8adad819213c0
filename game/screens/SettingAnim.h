// SettingAnim: the settings drawer. The settings button's click (Toggle) slides the sound and the
// vibration switches out from under the sound switch's place to the settings button's x, one after the
// other, and back again on the next click. A click while the drawer moves does nothing.
//
// File form (the settings button's click list calls Toggle):
//
//     {"$type": "Game.Scripts.SettingAnim", "$id": "drawer", "_setting": {"id": "settings"},
//      "_audio": {"id": "sound"}, "_taptic": {"id": "vibration"},
//      "_showSettingTime": 1, "_hideSettingTime": 1}
//     on the settings button: {"$type": "engine.Button", "onClick": [{"target": {"id": "drawer"},
//                                                                     "method": "Toggle"}]}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "platform/anim/Tween.h"

namespace Game::Scripts {

class SettingAnim final : public engine::Component {
    QV_REFLECT();

public:
    // Shows the switches when hidden, hides them when shown; nothing while the drawer moves.
    void Toggle();

    bool IsHidden() const { return _isHide; }
    bool Moving() const { return _settingSeq.IsActive(); }
    float StartPosX() const { return _startPosX; }
    float EndPosX() const { return _endPosX; }

    void OnStart() override;

private:
    // False when a sequence runs (nothing starts then).
    bool Show();
    bool Hide();
    bool Slide(engine::GameObject* first, engine::GameObject* second, float x, float duration);

    engine::Ref<engine::GameObject> _setting;
    engine::Ref<engine::GameObject> _audio;
    engine::Ref<engine::GameObject> _taptic;
    float _showSettingTime = 1.0f;
    float _hideSettingTime = 1.0f;
    float _startPosX = 0.0f;
    float _endPosX = 0.0f;

    platform::anim::Sequence _settingSeq;
    bool _isHide = true;
};

} // namespace Game::Scripts
