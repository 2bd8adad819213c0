// WorldGraphManagerGUI: the event log lines and the column of controls.
#include "framework/scenes/WorldGraphManagerGUI.h"

#include "engine/app/Log.h"
#include "engine/core/Format.h"
#include "engine/gui/Gui.h"
#include "engine/math/Rect.h"
#include "framework/scenes/SceneHandle.h"
#include "framework/scenes/WorldGraphManager.h"

#include <string>

// Shows the state of the level workflow on screen and in the log while letting a user drive it.
// While the component is enabled, its handlers are registered on the static events of
// WorldGraphManager; each handler turns its arguments into text and passes it to Write, which
// sends one log entry. OnGui works separately from those events: it calls the manager's Try
// functions when a button reports a press and reads the current state afresh for its labels. The
// component keeps no state of its own, so the only thing to hold in balance is the set of
// subscriptions made in OnEnable and dropped in OnDisable.
QV_TYPE(quorvel::SceneManagement::Runtime::WorldGraphManagerGUI,
        "quorvel.SceneManagement.Runtime.WorldGraphManagerGUI")
    .Base<engine::Component>()
    .Module("quorvel.SceneManagement.Runtime");

namespace quorvel::SceneManagement::Runtime {
namespace {

// Takes the style by value, so the size is changed on a copy and the skin's own style keeps its
// size.
engine::GuiStyle WithFontSize(engine::GuiStyle style) {
    style.fontSize = 36;
    return style;
}

// The text forms of the log lines (an absent handle or manager shows as empty).
std::string TextOf(const SceneHandle* handle) {
    return handle != nullptr ? handle->ToString() : std::string();
}

// Accepts the engine's base object type, so scene handles and managers share one null check. The
// labels use the plain name, while log lines use ToString through TextOf.
std::string NameOf(const engine::Object* object) {
    return object != nullptr ? object->Name() : std::string();
}

} // namespace

// The style is built on the first call and kept for the rest of the process, so a skin changed
// afterwards has no effect on it. Waiting for that call also keeps the skin from being read during
// static initialisation.
const engine::GuiStyle& WorldGraphManagerGUI::LabelStyle() {
    static const engine::GuiStyle style = WithFontSize(engine::Gui::Skin().label);
    return style;
}

const engine::GuiStyle& WorldGraphManagerGUI::ButtonStyle() {
    static const engine::GuiStyle style = WithFontSize(engine::Gui::Skin().button);
    return style;
}

// Each Add pairs this object with one member function, and the handler's parameters must fit the
// event: the two BeforeLoad handlers take no scene, the other five do. A new subscription here
// needs its counterpart in OnDisable.
void WorldGraphManagerGUI::OnEnable() {
    WorldGraphManager::Level().BeforeLoad().Add(this, &WorldGraphManagerGUI::OnLevelBeforeLoad);
    WorldGraphManager::Level().AfterLoad().Add(this, &WorldGraphManagerGUI::OnLevelAfterLoad);
    WorldGraphManager::Environment().BeforeLoad().Add(this, &WorldGraphManagerGUI::OnEnvironmentBeforeLoad);
    WorldGraphManager::Environment().AfterLoad().Add(this, &WorldGraphManagerGUI::OnEnvironmentAfterLoad);
    WorldGraphManager::BeforeLevelCompletion().Add(this, &WorldGraphManagerGUI::OnBeforeLevelCompletion);
    WorldGraphManager::AfterLevelCompletion().Add(this, &WorldGraphManagerGUI::OnAfterLevelCompletion);
    WorldGraphManager::BeforeLevelReload().Add(this, &WorldGraphManagerGUI::OnBeforeLevelReload);
}

// Removes exactly the object and method pairs added in OnEnable. A pair missed here would stay
// registered for a disabled component and be added again at the next enable.
void WorldGraphManagerGUI::OnDisable() {
    WorldGraphManager::Level().BeforeLoad().Remove(this, &WorldGraphManagerGUI::OnLevelBeforeLoad);
    WorldGraphManager::Level().AfterLoad().Remove(this, &WorldGraphManagerGUI::OnLevelAfterLoad);
    WorldGraphManager::Environment().BeforeLoad().Remove(this,
                                                         &WorldGraphManagerGUI::OnEnvironmentBeforeLoad);
    WorldGraphManager::Environment().AfterLoad().Remove(this, &WorldGraphManagerGUI::OnEnvironmentAfterLoad);
    WorldGraphManager::BeforeLevelCompletion().Remove(this, &WorldGraphManagerGUI::OnBeforeLevelCompletion);
    WorldGraphManager::AfterLevelCompletion().Remove(this, &WorldGraphManagerGUI::OnAfterLevelCompletion);
    WorldGraphManager::BeforeLevelReload().Remove(this, &WorldGraphManagerGUI::OnBeforeLevelReload);
}

void WorldGraphManagerGUI::OnGui() {
    const WorldGraphManager::SceneWorkflow& level = WorldGraphManager::Level();
    const WorldGraphManager::SceneWorkflow& environment = WorldGraphManager::Environment();
    // This is the slot above the first control and is never drawn itself. Since next moves down
    // before returning, the first button lands at y = 50 + 110 = 160, the second at 270, and the
    // last of the eight controls at 930.
    engine::Rect rect(50.0f, 50.0f, 800.0f, 100.0f);
    // A step of 110 against a height of 100 leaves a gap of 10 between controls. The returned
    // reference is always to the same rect, so call it once per control and don't hold on to the
    // result.
    const auto next = [&rect]() -> const engine::Rect& {
        rect.SetY(rect.Y() + 110.0f);
        return rect;
    };
    if (engine::Gui::Button(next(), "Load next", ButtonStyle())) {
        WorldGraphManager::TryLoadNextLevel();
    }
    if (engine::Gui::Button(next(), "Reload", ButtonStyle())) {
        WorldGraphManager::TryReloadLevel();
    }
    if (engine::Gui::Button(next(), "Complete", ButtonStyle())) {
        WorldGraphManager::TryCompleteLevel();
    }
    // The labels are evaluated after the buttons, so any state a press has already changed by then
    // shows in this same pass.
    engine::Gui::Label(next(), "Loaded level scene: " + level.Scene().Name(), LabelStyle());
    engine::Gui::Label(next(), "Loaded level handle: " + NameOf(level.Handle()), LabelStyle());
    engine::Gui::Label(next(), "Loaded environment scene: " + environment.Scene().Name(), LabelStyle());
    engine::Gui::Label(next(), "Loaded environment handle: " + NameOf(environment.Handle()), LabelStyle());
    engine::Gui::Label(next(), "Current graph manager: " + NameOf(WorldGraphManager::CurrentManager()),
                       LabelStyle());
}

// Puts the manager's text in bold yellow before the message and asks for no stack trace. The
// message arrives already formatted and goes in as an argument, not as part of the pattern. A null
// manager leaves the coloured part empty but keeps the colon and message.
void WorldGraphManagerGUI::Write(const WorldGraphManager* manager, std::string_view message) {
    engine::Log::Write(engine::LogType::Log,
                       engine::Format("<b><color=yellow>{0}</color></b>: {1}",
                                      manager != nullptr ? manager->ToString() : std::string(), message),
                       engine::StackTraceMode::Never);
}

void WorldGraphManagerGUI::OnLevelBeforeLoad(WorldGraphManager* manager, SceneHandle* handle) {
    Write(manager, engine::Format("Before level loaded. Handle {0}", TextOf(handle)));
}

void WorldGraphManagerGUI::OnLevelAfterLoad(WorldGraphManager* manager, SceneHandle* handle,
                                            engine::Scene scene) {
    Write(manager,
          engine::Format("After level loaded. Handle {0}, scene {1}", TextOf(handle), scene.ToString()));
}

void WorldGraphManagerGUI::OnEnvironmentBeforeLoad(WorldGraphManager* manager, SceneHandle* handle) {
    Write(manager, engine::Format("Before environment loaded. Handle {0}", TextOf(handle)));
}

void WorldGraphManagerGUI::OnEnvironmentAfterLoad(WorldGraphManager* manager, SceneHandle* handle,
                                                  engine::Scene scene) {
    Write(manager, engine::Format("After environment loaded. Handle {0}, scene {1}", TextOf(handle),
                                  scene.ToString()));
}

void WorldGraphManagerGUI::OnBeforeLevelCompletion(WorldGraphManager* manager, SceneHandle* handle,
                                                   engine::Scene scene) {
    Write(manager,
          engine::Format("Before level completed. Handle {0}, scene {1}", TextOf(handle), scene.ToString()));
}

void WorldGraphManagerGUI::OnAfterLevelCompletion(WorldGraphManager* manager, SceneHandle* handle,
                                                  engine::Scene scene) {
    Write(manager,
          engine::Format("After level completed. Handle {0}, scene {1}", TextOf(handle), scene.ToString()));
}

void WorldGraphManagerGUI::OnBeforeLevelReload(WorldGraphManager* manager, SceneHandle* handle,
                                               engine::Scene scene) {
    Write(manager,
          engine::Format("Before level reload. Handle {0}, scene {1}", TextOf(handle), scene.ToString()));
}

} // namespace quorvel::SceneManagement::Runtime
