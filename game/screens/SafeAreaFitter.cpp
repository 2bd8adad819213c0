// SafeAreaFitter: the anchors of the safe area.
#include "game/screens/SafeAreaFitter.h"

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "engine/ui/SafeArea.h"
#include "game/screens/FieldCheck.h"

// Anchors a rectangle to the screen's safe area, once on waking and again whenever Fit is called.
// Waking settles the target first, since Fit itself has no fallback and only reports an empty one.
QV_TYPE(Game::Scripts::SafeAreaFitter, "Game.Scripts.SafeAreaFitter")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("m_target", &Self::m_target)
    .Method("Fit", &Self::Fit);

namespace Game::Scripts {

void SafeAreaFitter::OnWake() {
    // An editor would fill the field with the own rectangle when the component is added.
    if (m_target.Get() == nullptr) {
        // The cast gives null when the object has a plain transform; Fit then logs the error and
        // changes nothing.
        m_target = dynamic_cast<engine::RectTransform*>(GetTransform());
    }
    Fit();
}

void SafeAreaFitter::Fit() {
    engine::RectTransform* target = m_target.Get();
    if (!FieldCheck::Require(target != nullptr, *this, "m_target")) {
        return;
    }
    engine::Vector2 anchorMin;
    engine::Vector2 anchorMax;
    // On a 1000 x 2000 screen with 100 pixels lost at top and bottom, the anchors become (0, 0.05)
    // and (1, 0.95).
    engine::SafeArea::AnchorsFor(engine::Screen::SafeArea(),
                                 engine::Vector2(static_cast<float>(engine::Screen::Width()),
                                                 static_cast<float>(engine::Screen::Height())),
                                 anchorMin, anchorMax);
    target->SetAnchorMin(anchorMin);
    target->SetAnchorMax(anchorMax);
}

} // namespace Game::Scripts
