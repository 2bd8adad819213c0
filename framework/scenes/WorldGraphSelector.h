// WorldGraphSelector: gives a level workflow manager the graph and resolver to use (its current context).
// Stored polymorphically inside the manager asset ("_customGraphSelector": {"$type": "…"}); a manager
// without one uses DefaultWorldGraphSelector, which serves the manager's own graph.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/scenes/WorldGraph.h"
#include "framework/scenes/WorldGraphResolver.h"

#include <memory>
#include <optional>
#include <vector>

namespace quorvel::SceneManagement::Runtime {

class WorldGraphManager;

class WorldGraphSelector {
    QV_REFLECT();

public:
    // A graph and the resolver that reads it (a LinearResolver made on the graph).
    class GraphContext {
    public:
        explicit GraphContext(WorldGraph& graph);

        WorldGraph* Graph() const { return graph_.Get(); }
        WorldGraphResolver& Resolver() const { return *resolver_; }

    private:
        engine::Ref<WorldGraph> graph_;
        // Shared so that a context can be handed around by value.
        std::shared_ptr<WorldGraphResolver> resolver_;
    };

    virtual ~WorldGraphSelector() = default;

    // The context in use; engine::InvalidOperationException before Init.
    virtual const GraphContext& CurrentContext() const = 0;
    // Stores the manager, then builds the selector's state (the protected Init).
    void Init(WorldGraphManager& manager);
    // Graphs beyond the manager's own whose scenes the build has to contain.
    virtual std::vector<WorldGraph*> GetAdditionalGraphs() const = 0;

    // The manager served, or null before Init.
    WorldGraphManager* GraphManager() const;

protected:
    virtual void Init() = 0;

private:
    engine::Ref<WorldGraphManager> graphManager_;
};

class DefaultWorldGraphSelector final : public WorldGraphSelector {
    QV_REFLECT();

public:
    const GraphContext& CurrentContext() const override;
    std::vector<WorldGraph*> GetAdditionalGraphs() const override { return {}; }

protected:
    // The context of the manager's own graph (DefaultGraph); engine::InvalidOperationException without one.
    void Init() override;

private:
    std::optional<GraphContext> _context;
};

} // namespace quorvel::SceneManagement::Runtime
