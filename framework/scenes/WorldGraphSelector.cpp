// WorldGraphSelector, its context and the default selector.
#include "framework/scenes/WorldGraphSelector.h"

#include "engine/core/Errors.h"
#include "framework/scenes/LinearResolver.h"
#include "framework/scenes/WorldGraphManager.h"

// Supplies a manager with its graph and a matching resolver. The public Init records the manager
// and then calls the protected virtual Init, where the default selector builds its context from
// the manager's DefaultGraph; only after that does CurrentContext return instead of throwing.
QV_TYPE(quorvel::SceneManagement::Runtime::WorldGraphSelector,
        "quorvel.SceneManagement.Runtime.WorldGraphSelector")
    .Module("quorvel.SceneManagement.Runtime")
    .Abstract();
QV_TYPE(quorvel::SceneManagement::Runtime::DefaultWorldGraphSelector,
        "quorvel.SceneManagement.Runtime.DefaultWorldGraphSelector")
    .Base<quorvel::SceneManagement::Runtime::WorldGraphSelector>()
    .Module("quorvel.SceneManagement.Runtime");

namespace quorvel::SceneManagement::Runtime {

WorldGraphSelector::GraphContext::GraphContext(WorldGraph& graph)
    : graph_(&graph), resolver_(std::make_shared<LinearResolver>(graph)) {}

void WorldGraphSelector::Init(WorldGraphManager& manager) {
    // Must come before the virtual call, because the override reads the manager back through
    // GraphManager.
    graphManager_ = engine::Ref<WorldGraphManager>(&manager);
    Init();
}

WorldGraphManager* WorldGraphSelector::GraphManager() const {
    return graphManager_.Get();
}

const WorldGraphSelector::GraphContext& DefaultWorldGraphSelector::CurrentContext() const {
    if (!_context) {
        throw engine::InvalidOperationException(
            "DefaultWorldGraphSelector has no graph context yet: the manager's Init builds it.");
    }
    return *_context;
}

void DefaultWorldGraphSelector::Init() {
    WorldGraphManager* manager = GraphManager();
    // A missing manager and a manager without a graph both end in the exception below.
    WorldGraph* graph = manager != nullptr ? manager->DefaultGraph() : nullptr;
    if (graph == nullptr) {
        throw engine::InvalidOperationException(
            "DefaultWorldGraphSelector needs the manager's own graph, and "
            "it has none.");
    }
    // Replaces any earlier context, so running Init again picks up a changed graph. The null check
    // throws before this point and leaves the earlier context in place.
    _context.emplace(*graph);
}

} // namespace quorvel::SceneManagement::Runtime
