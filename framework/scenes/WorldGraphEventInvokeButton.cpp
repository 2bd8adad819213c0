// WorldGraphEventInvokeButton: the click, the state update and the subscriptions to the level workflow.
#include "framework/scenes/WorldGraphEventInvokeButton.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "framework/scenes/WorldGraphManager.h"

#include <string>

// Ties one interface button to a level operation and dims it when that operation is not available.
// A click goes through Call to one of the static WorldGraphManager calls, while the before-load
// and after-load events of the level workflow both end in UpdateState. The click subscription
// lasts from OnWake to OnDestroy, the workflow subscriptions only from OnEnable to OnDisable, so a
// disabled component does not follow loads. OnWake has to come first, since it fills the
// references that UpdateState and OnDestroy read.
QV_ENUM(quorvel::SceneManagement::Runtime::WorldGraphEventInvokeButton::Type,
        "quorvel.SceneManagement.Runtime.WorldGraphEventInvokeButton+Type")
    .Module("quorvel.SceneManagement.Runtime")
    .Value("Reload", Self::Reload)
    .Value("LoadNext", Self::LoadNext)
    .Value("Complete", Self::Complete)
    .Value("LoadPrevious", Self::LoadPrevious);
QV_TYPE(quorvel::SceneManagement::Runtime::WorldGraphEventInvokeButton,
        "quorvel.SceneManagement.Runtime.WorldGraphEventInvokeButton")
    .Base<engine::Component>()
    .Module("quorvel.SceneManagement.Runtime")
    .Field("_type", &Self::_type)
    .Field("_disabledAlpha", &Self::_disabledAlpha)
    .Method("Call", &Self::Call);

namespace quorvel::SceneManagement::Runtime {
namespace {

// The message carries the number because a value outside the enum has no name: 7 gives "The button
// type 7 is none of ...".
[[noreturn]] void ThrowType(WorldGraphEventInvokeButton::Type type) {
    throw engine::ArgumentOutOfRangeException("The button type " + std::to_string(static_cast<int>(type)) +
                                                  " is none of Reload, LoadNext, Complete and LoadPrevious.",
                                              "_type");
}

} // namespace

void WorldGraphEventInvokeButton::OnWake() {
    engine::GameObject* object = GetGameObject();
    auto* button = object->GetComponent<engine::Button>();
    if (button == nullptr) {
        button = object->AddComponent<engine::Button>();
    }
    auto* group = object->GetComponent<engine::CanvasGroup>();
    if (group == nullptr) {
        group = object->AddComponent<engine::CanvasGroup>();
    }
    button_ = engine::Ref<engine::Button>(button);
    _canvasGroup = engine::Ref<engine::CanvasGroup>(group);
    button->OnClick().Add(this, &WorldGraphEventInvokeButton::Call);
}

void WorldGraphEventInvokeButton::OnEnable() {
    WorldGraphManager::Level().BeforeLoad().Add(this, &WorldGraphEventInvokeButton::OnBeforeLoad);
    WorldGraphManager::Level().AfterLoad().Add(this, &WorldGraphEventInvokeButton::OnAfterLoad);
}

void WorldGraphEventInvokeButton::OnDisable() {
    WorldGraphManager::Level().BeforeLoad().Remove(this, &WorldGraphEventInvokeButton::OnBeforeLoad);
    WorldGraphManager::Level().AfterLoad().Remove(this, &WorldGraphEventInvokeButton::OnAfterLoad);
}

void WorldGraphEventInvokeButton::OnDestroy() {
    if (engine::Button* button = button_.Get()) {
        button->OnClick().Remove(this, &WorldGraphEventInvokeButton::Call);
    }
}

// StartLoad sets the loading flag before it raises this event, so UpdateState turns the button off
// here.
void WorldGraphEventInvokeButton::OnBeforeLoad(WorldGraphManager*, SceneHandle*) {
    UpdateState();
}

// By now FinishLoad has cleared the loading flag and OnLevelLoaded has set the current manager, so
// the button can come back on.
void WorldGraphEventInvokeButton::OnAfterLoad(WorldGraphManager*, SceneHandle*, engine::Scene) {
    UpdateState();
}

void WorldGraphEventInvokeButton::Call() {
    switch (_type) {
    case Type::Reload:
        WorldGraphManager::TryReloadLevel();
        return;
    case Type::LoadNext:
        WorldGraphManager::TryLoadNextLevel();
        return;
    case Type::Complete:
        WorldGraphManager::TryCompleteLevel();
        return;
    case Type::LoadPrevious:
        WorldGraphManager::TryLoadPreviousLevel();
        return;
    }
    // Reached only by a value outside the enum, since each case returns.
    ThrowType(_type);
}

void WorldGraphEventInvokeButton::UpdateState() {
    // Stays false without a current manager, when a click would end in the exception of
    // CurrentOrThrow.
    bool enabled = false;
    if (const WorldGraphManager* manager = WorldGraphManager::CurrentManager()) {
        // The environment counts too: it loads before the level, while the level's own flag is
        // still false.
        const bool loading =
            WorldGraphManager::Level().Loading() || WorldGraphManager::Environment().Loading();
        SceneHandle* found = nullptr;
        switch (_type) {
        case Type::Reload:
        case Type::Complete:
            enabled = !loading;
            break;
        case Type::LoadNext:
            // The returned bool decides; found only fills the out parameter. During a load the
            // graph is not asked at all.
            enabled = !loading && manager->TryGetNextLevel(found);
            break;
        case Type::LoadPrevious:
            enabled = !loading && manager->TryGetPreviousLevel(found);
            break;
        default:
            ThrowType(_type);
        }
    }
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->SetInteractable(enabled);
        group->SetAlpha(enabled ? 1.0f : _disabledAlpha);
    }
}

} // namespace quorvel::SceneManagement::Runtime
