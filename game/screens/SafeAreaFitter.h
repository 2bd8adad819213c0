// SafeAreaFitter: fits an interface rectangle to the screen's safe area (the part notches and rounded
// corners leave free) by setting its anchors to the safe area's fractions of the screen, once when it
// wakes; Fit() fits again (after a rotation, say). The rectangle is `m_target`, or the component's own
// when that is left empty; it is meant to stretch over a parent that covers the whole screen.
//
// File form:
//
//     {"$type": "Game.Scripts.SafeAreaFitter", "m_target": {"id": "safeRoot"}}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Game::Scripts {

class SafeAreaFitter final : public engine::Component {
    QV_REFLECT();

public:
    // Sets the target's anchors from Screen::SafeArea() and the screen size.
    void Fit();

    engine::RectTransform* Target() const { return m_target.Get(); }
    void SetTarget(engine::RectTransform* target) { m_target = target; }

    void OnWake() override;

private:
    engine::Ref<engine::RectTransform> m_target;
};

} // namespace Game::Scripts
