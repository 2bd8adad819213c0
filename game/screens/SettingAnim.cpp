// SettingAnim: the drawer's two positions and its slide sequences.
#include "game/screens/SettingAnim.h"

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/screens/FieldCheck.h"
#include "platform/anim/Tweens.h"

// Slides two switches between two x positions recorded at start, one for hidden and one for shown.
// Toggle picks the direction from _isHide, and Show and Hide differ only in the order of the
// switches, the target x and the duration they hand to Slide. Slide refuses while a sequence is
// active, and the flag changes only when it accepts.
QV_TYPE(Game::Scripts::SettingAnim, "Game.Scripts.SettingAnim")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_setting", &Self::_setting)
    .Field("_audio", &Self::_audio)
    .Field("_taptic", &Self::_taptic)
    .Field("_showSettingTime", &Self::_showSettingTime)
    .Field("_hideSettingTime", &Self::_hideSettingTime)
    .Field("_startPosX", &Self::_startPosX)
    .Field("_endPosX", &Self::_endPosX)
    .Method("Toggle", &Self::Toggle);

namespace Game::Scripts {

namespace anim = platform::anim;

namespace {
// The second switch follows the first after this pause.
constexpr float kSecondSwitchDelay = 0.1f;
} // namespace

void SettingAnim::OnStart() {
    const bool setting = FieldCheck::Require(_setting, *this, "_setting");
    const bool audio = FieldCheck::Require(_audio, *this, "_audio");
    FieldCheck::Require(_taptic, *this, "_taptic");
    // Read once, before anything moves: after a Show the sound switch stands at the end position,
    // and its hidden place could not be read back from it. A missing object leaves the field's
    // existing value.
    if (audio) {
        _startPosX = _audio->GetTransform()->Position().x;
    }
    if (setting) {
        _endPosX = _setting->GetTransform()->Position().x;
    }
}

void SettingAnim::Toggle() {
    if (_isHide) {
        if (Show()) {
            // Set when the slide starts, not when it ends, so IsHidden is already false while the
            // switches are still moving out.
            _isHide = false;
        }
    } else if (Hide()) {
        _isHide = true;
    }
}

bool SettingAnim::Show() {
    return Slide(_audio.Get(), _taptic.Get(), _endPosX, _showSettingTime);
}

bool SettingAnim::Hide() {
    // The order is reversed from Show, so the vibration switch leads on the way back.
    return Slide(_taptic.Get(), _audio.Get(), _startPosX, _hideSettingTime);
}

bool SettingAnim::Slide(engine::GameObject* first, engine::GameObject* second, float x, float duration) {
    if (_settingSeq.IsActive() || first == nullptr || second == nullptr) {
        return false;
    }
    // Only x changes; each switch keeps its own world y and z. With sound at x 100 and settings at
    // x 300, Show sends both to 300 and Hide both to 100.
    const auto to = [x](const engine::Transform& transform) {
        const engine::Vector3 position = transform.Position();
        return engine::Vector3(x, position.y, position.z);
    };
    engine::Transform* one = first->GetTransform();
    engine::Transform* two = second->GetTransform();
    _settingSeq = anim::CreateSequence()
                      .Append(anim::Move(one, to(*one), duration))
                      .AppendInterval(kSecondSwitchDelay)
                      .Join(anim::Move(two, to(*two), duration))
                      .SetEase(anim::Ease::InSine)
                      .OnComplete([this] { _settingSeq = anim::Sequence(); })
                      .SetLink(this);
    return true;
}

} // namespace Game::Scripts
