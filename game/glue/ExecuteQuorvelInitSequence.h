// ExecuteQuorvelInitSequence: starts the scene flow (the scene manager's init sequence: level workflow
// modules, start scenes, the saved or entry level) when it wakes, so the game decides by where this
// component sits in its scenes when the levels start. It works whether it wakes before or after the
// scene manager's start-up step has taken the world-graph settings: the init sequence takes them itself
// when that step has not run yet.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Scripts {

class ExecuteQuorvelInitSequence : public engine::Component {
public:
    void OnWake() override;
};

} // namespace Game::Scripts
