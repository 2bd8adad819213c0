// RewardUI: puts a flying reward text over the race where a reward was earned. On SummonRewardEvent it
// finds the reward's world position on the screen through the race camera (MainCamera), turns that into a
// point of the interface rectangle `_canvas` (through `_UICamera`, the camera that renders the interface;
// none for a canvas drawn over the screen), clones the Reward template there under its own object and
// starts the text's flight with the short money text of the amount. Without a camera in MainCamera
// nothing is shown.
//
// File form:
//
//     {"$type": "Game.Scripts.RewardUI", "_canvas": {"id": "canvas"}, "_UICamera": null,
//      "_cameraMainSource": "data/Game.asset.json#MainCamera",
//      "_summonReward": "data/Game.asset.json#SummonRewardEvent",
//      "_reward": "templates/Reward.template.json#reward"}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/race/MVVMSummonReward.h"
#include "game/screens/Reward.h"

namespace Game::Scripts {

class RewardUI final : public engine::Component {
    QV_REFLECT();

public:
    // Places and starts one reward text; null when MainCamera holds no camera (or no template is set).
    Reward* Summon(const MVVMSummonReward& reward);

    // The race camera the last reward was placed with, or null.
    engine::Camera* CameraMain() const { return _cameraMain.Get(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSummonReward(const MVVMSummonReward& reward) { Summon(reward); }

    engine::Ref<engine::RectTransform> _canvas;
    engine::Ref<engine::Camera> _UICamera;
    quorvel::MVVM::Runtime::Property<engine::Ref<engine::Component>> _cameraMainSource;
    engine::Ref<engine::Camera> _cameraMain;
    engine::Ref<Reward> _reward;
    quorvel::MVVM::Runtime::Event<MVVMSummonReward> _summonReward;
};

} // namespace Game::Scripts
