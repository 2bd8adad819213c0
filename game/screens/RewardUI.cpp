// RewardUI: from a world position to a point of the interface, and the clone of the reward text.
#include "game/screens/RewardUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/buttons/GameExt.h"
#include "game/screens/FieldCheck.h"

// Answers each summon event by cloning the reward template at the place on the interface that
// matches a world position. The event handler only forwards to Summon, which resolves the race
// camera anew each time, converts world to screen to canvas point, places the clone and starts its
// flight. Subscription lasts from enable to disable.
QV_TYPE(Game::Scripts::RewardUI, "Game.Scripts.RewardUI")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_canvas", &Self::_canvas)
    .Field("_UICamera", &Self::_UICamera)
    .Field("_cameraMainSource", &Self::_cameraMainSource)
    .Field("_reward", &Self::_reward)
    .Field("_summonReward", &Self::_summonReward);

namespace Game::Scripts {

// Missing references are only reported here; Summon tests them again and returns null. _UICamera
// is not reported, because an empty one is valid.
void RewardUI::OnEnable() {
    FieldCheck::Require(_canvas, *this, "_canvas");
    FieldCheck::Require(_reward, *this, "_reward");
    FieldCheck::Require(_cameraMainSource, *this, "_cameraMainSource");
    if (FieldCheck::Require(_summonReward, *this, "_summonReward")) {
        _summonReward.GenericInvoked().Add(this, &RewardUI::OnSummonReward);
    }
}

void RewardUI::OnDisable() {
    if (_summonReward.HasReference()) {
        _summonReward.GenericInvoked().Remove(this, &RewardUI::OnSummonReward);
    }
}

Reward* RewardUI::Summon(const MVVMSummonReward& reward) {
    // MainCamera may hold any component (or none) while the race scene is not up.
    engine::Camera* camera = _cameraMainSource.HasReference()
                                 ? dynamic_cast<engine::Camera*>(_cameraMainSource.Value().Get())
                                 : nullptr;
    const engine::RectTransform* canvas = _canvas.Get();
    const Reward* original = _reward.Get();
    if (camera == nullptr || canvas == nullptr || original == nullptr) {
        return nullptr;
    }
    // Stored only once all checks have passed, so a refused summon leaves the previous camera in
    // place.
    _cameraMain = camera;

    const engine::Vector3 onScreen = camera->WorldToScreenPoint(reward.Position);
    engine::Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *canvas, engine::Vector2(onScreen.x, onScreen.y), _UICamera.Get(), local);

    Reward* clone = engine::Instantiate(original, GetTransform());
    engine::Transform* placed = clone->GetTransform();
    placed->SetRotation(engine::Quaternion::Identity());
    // The anchored position carries only x and y, so depth is set to 0 separately first. A plain
    // transform takes the point as its local position.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(placed)) {
        const engine::Vector3 position = rect->LocalPosition();
        rect->SetLocalPosition(engine::Vector3(position.x, position.y, 0.0f));
        rect->SetAnchoredPosition(local);
    } else {
        placed->SetLocalPosition(engine::Vector3(local.x, local.y, 0.0f));
    }
    placed->SetLocalScale(reward.Scale);
    // Comes last because the flight moves relative to where the clone stands. The clone destroys
    // itself after 1.25 s, so callers should not hold the returned pointer for longer.
    clone->DoAnimation(GameExt::GetShortMoneyType(reward.Value));
    return clone;
}

} // namespace Game::Scripts
