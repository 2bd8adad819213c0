// HandUI: the trailing move and the open/closed pictures.
#include "game/screens/HandUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "game/screens/FieldCheck.h"

// Moves the hand toward the pointer in each update and swaps its sprite on press and release. The
// image is looked up once on waking and starts with the open sprite. The move does not depend on
// it, so a hand without an image still trails the pointer.
QV_TYPE(Game::Scripts::HandUI, "Game.Scripts.HandUI")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("openedHand", &Self::openedHand)
    .Field("closedHand", &Self::closedHand)
    .Field("offSet", &Self::offSet);

namespace Game::Scripts {

void HandUI::OnWake() {
    image_ = GetGameObject()->GetComponent<engine::Image>();
    if (FieldCheck::Require(image_, *this, "(its own engine.Image)")) {
        image_->SetSprite(openedHand.Get());
    }
}

void HandUI::OnUpdate() {
    engine::Transform* transform = GetTransform();
    const engine::Vector2 pointer = engine::Input::PointerPosition();
    const engine::Vector3 target = engine::Vector3(pointer.x, pointer.y, 0.0f) + offSet;
    // A 0.02 s frame gives 0.2, so a hand 100 pixels away moves 20. From 0.1 s upward the clamp
    // gives 1 and the hand lands on the target without overshooting.
    const float t = engine::Mathf::Clamp01(engine::Time::DeltaTime() * FOLLOW_RATE);
    transform->SetPosition(engine::Vector3::Lerp(transform->Position(), target, t));

    engine::Image* image = image_.Get();
    if (image == nullptr) {
        return;
    }
    if (engine::Input::PointerPressed()) {
        image->SetSprite(closedHand.Get());
    }
    if (engine::Input::PointerReleased()) {
        image->SetSprite(openedHand.Get());
    }
}

} // namespace Game::Scripts
