// BlackScreenAnim: the two fades and how a load that ends early waits for the screen to be black.
#include "game/screens/BlackScreenAnim.h"

#include "framework/scenes/WorldGraphManager.h"
#include "game/screens/FieldCheck.h"
#include "platform/anim/Tweens.h"
#include "platform/anim/UiTweens.h"

// Ties two alpha fades of one image to the level workflow's load events. OnBeforeLoad starts the
// darkening, which ends in OnScreenShown; OnAfterLoad starts the way back, either directly or
// through the _wasPingToHideScreen flag that OnScreenShown reads. An inactive sequence member
// stands for no fade, so each completion callback empties its own member.
QV_TYPE(Game::Scripts::BlackScreenAnim, "Game.Scripts.BlackScreenAnim")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_hideLastPanels", &Self::_hideLastPanels)
    .Field("_blackScreenImage", &Self::_blackScreenImage)
    .Field("_timeToDoBlackScreen", &Self::_timeToDoBlackScreen);

namespace Game::Scripts {

using quorvel::SceneManagement::Runtime::SceneHandle;
using quorvel::SceneManagement::Runtime::WorldGraphManager;

void BlackScreenAnim::OnEnable() {
    // The results are not used: a missing field is logged, and the null and HasReference checks
    // further down let the rest go on without it.
    FieldCheck::Require(_blackScreenImage, *this, "_blackScreenImage");
    FieldCheck::Require(_hideLastPanels, *this, "_hideLastPanels");
    WorldGraphManager::Level().BeforeLoad().Add(this, &BlackScreenAnim::OnBeforeLoad);
    WorldGraphManager::Level().AfterLoad().Add(this, &BlackScreenAnim::OnAfterLoad);
}

void BlackScreenAnim::OnDisable() {
    WorldGraphManager::Level().BeforeLoad().Remove(this, &BlackScreenAnim::OnBeforeLoad);
    WorldGraphManager::Level().AfterLoad().Remove(this, &BlackScreenAnim::OnAfterLoad);
}

void BlackScreenAnim::OnBeforeLoad(WorldGraphManager*, SceneHandle*) {
    // Two fades at once would both drive the image's alpha, so none is started while one runs.
    if (Fading()) {
        return;
    }
    ShowScreen();
}

void BlackScreenAnim::OnAfterLoad(WorldGraphManager*, SceneHandle*, engine::Scene) {
    // Set before the check, so that a load ending mid-fade leaves its request behind. With a 0.5 s
    // fade and a load done after 0.2 s, the way back starts at 0.5 s.
    _wasPingToHideScreen = true;
    if (Fading()) {
        return;
    }
    HideScreen();
}

void BlackScreenAnim::ShowScreen() {
    engine::Image* image = _blackScreenImage.Get();
    if (image == nullptr) {
        // Nothing to darken: the screen counts as black at once.
        OnScreenShown();
        return;
    }
    _showSeq =
        platform::anim::CreateSequence()
            .Append(
                platform::anim::Fade(image, 1.0f, _timeToDoBlackScreen).SetEase(platform::anim::Ease::Linear))
            .OnComplete([this] { OnScreenShown(); })
            .SetLink(this);
}

void BlackScreenAnim::OnScreenShown() {
    // Forgotten before anyone hears the event, so that listeners (and the fade back) see no fade running.
    _showSeq = platform::anim::Sequence();
    if (_hideLastPanels.HasReference()) {
        _hideLastPanels.Invoke();
    }
    if (_wasPingToHideScreen) {
        HideScreen();
    }
}

void BlackScreenAnim::HideScreen() {
    // Cleared ahead of the image check, so a request is used up even when there is nothing to
    // fade.
    _wasPingToHideScreen = false;
    engine::Image* image = _blackScreenImage.Get();
    if (image == nullptr) {
        return;
    }
    _hideSeq =
        platform::anim::CreateSequence()
            .Append(
                platform::anim::Fade(image, 0.0f, _timeToDoBlackScreen).SetEase(platform::anim::Ease::Linear))
            .OnComplete([this] { _hideSeq = platform::anim::Sequence(); })
            .SetLink(this);
}

} // namespace Game::Scripts
