// BlackScreenAnim: the full-screen black fade between levels. When a level starts loading the black
// image fades in; once the screen is black it raises HideLastPanelsEvent (the end panels go) and, as soon
// as the level has loaded, fades out again. A load that finishes while the screen is still darkening is
// remembered and the fade out starts right after the screen went black.
//
// It must stay loaded while levels change: it hears the level workflow's before-load and after-load
// events.
//
// File form:
//
//     {"$type": "Game.Scripts.BlackScreenAnim", "_blackScreenImage": {"id": "black"},
//      "_hideLastPanels": "data/Game.asset.json#HideLastPanelsEvent", "_timeToDoBlackScreen": 0.5}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "framework/mvvm/Event.h"
#include "platform/anim/Tween.h"

namespace quorvel::SceneManagement::Runtime {
class SceneHandle;
class WorldGraphManager;
} // namespace quorvel::SceneManagement::Runtime

namespace Game::Scripts {

class BlackScreenAnim final : public engine::Component {
    QV_REFLECT();

public:
    // A fade (to black or back) runs.
    bool Fading() const { return _showSeq.IsActive() || _hideSeq.IsActive(); }
    // A fade back was asked for while a fade ran and waits for the screen to be black.
    bool WasPingToHideScreen() const { return _wasPingToHideScreen; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBeforeLoad(quorvel::SceneManagement::Runtime::WorldGraphManager* manager,
                      quorvel::SceneManagement::Runtime::SceneHandle* handle);
    void OnAfterLoad(quorvel::SceneManagement::Runtime::WorldGraphManager* manager,
                     quorvel::SceneManagement::Runtime::SceneHandle* handle, engine::Scene scene);
    void ShowScreen();
    void OnScreenShown();
    void HideScreen();

    quorvel::MVVM::Runtime::Event<> _hideLastPanels;
    engine::Ref<engine::Image> _blackScreenImage;
    float _timeToDoBlackScreen = 0.5f;

    platform::anim::Sequence _showSeq;
    platform::anim::Sequence _hideSeq;
    bool _wasPingToHideScreen = false;
};

} // namespace Game::Scripts
