// WorldGraphManagerGUI: a debug overlay of the level workflow. It writes a log line for every workflow
// load event and every completion and reload event, and draws a column of immediate-mode controls:
// buttons "Load next", "Reload", "Complete" and labels naming the loaded level and environment scenes,
// their handles and the current manager.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/gui/GuiStyle.h"
#include "engine/scene/Scene.h"

#include <string_view>

namespace quorvel::SceneManagement::Runtime {

class SceneHandle;
class WorldGraphManager;

class WorldGraphManagerGUI final : public engine::Component {
    QV_REFLECT();

public:
    // The engine's default label and button styles with font size 36, shared by every overlay.
    static const engine::GuiStyle& LabelStyle();
    static const engine::GuiStyle& ButtonStyle();

    void OnEnable() override;
    void OnDisable() override;
    void OnGui() override;

private:
    static void Write(const WorldGraphManager* manager, std::string_view message);

    void OnLevelBeforeLoad(WorldGraphManager* manager, SceneHandle* handle);
    void OnLevelAfterLoad(WorldGraphManager* manager, SceneHandle* handle, engine::Scene scene);
    void OnEnvironmentBeforeLoad(WorldGraphManager* manager, SceneHandle* handle);
    void OnEnvironmentAfterLoad(WorldGraphManager* manager, SceneHandle* handle, engine::Scene scene);
    void OnBeforeLevelCompletion(WorldGraphManager* manager, SceneHandle* handle, engine::Scene scene);
    void OnAfterLevelCompletion(WorldGraphManager* manager, SceneHandle* handle, engine::Scene scene);
    void OnBeforeLevelReload(WorldGraphManager* manager, SceneHandle* handle, engine::Scene scene);
};

} // namespace quorvel::SceneManagement::Runtime
