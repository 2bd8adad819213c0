// PubkitSDKManager: the game's reports to the publisher's analytics. Each time it is enabled it reports
// that game play started; while enabled it reports a level start, with LevelNumber as decimal text,
// after every level load of the level workflow.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "framework/mvvm/Property.h"

#include <cstdint>

namespace quorvel::SceneManagement::Runtime {
class SceneHandle;
class WorldGraphManager;
} // namespace quorvel::SceneManagement::Runtime

namespace Game::Scripts {

class PubkitSDKManager : public engine::Component {
    QV_REFLECT();

public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelLoaded(quorvel::SceneManagement::Runtime::WorldGraphManager* manager,
                       quorvel::SceneManagement::Runtime::SceneHandle* handle, engine::Scene scene);

    quorvel::MVVM::Runtime::Property<std::int32_t> _level;
};

} // namespace Game::Scripts
