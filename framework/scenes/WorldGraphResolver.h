// WorldGraphResolver: the questions the level flow asks of one world graph (the first scene, the scene
// after or before a scene, the scene of an identifier or a path). Resolvers capture the graph's handles
// when they are made; each query answers with a ResolveResult.
#pragma once

#include "engine/core/Ref.h"
#include "framework/scenes/SceneHandle.h"
#include "framework/scenes/WorldGraph.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel::SceneManagement::Runtime {

class WorldGraphResolver {
public:
    // The answer of a query: whether a scene was found, the passage on the side of the scene asked about,
    // the scene found and the passage on its side.
    class ResolveResult {
    public:
        ResolveResult() = default;

        static ResolveResult Success(SceneHandlePassage* ownPassage, SceneHandle* connectedHandle,
                                     SceneHandlePassage* connectedPassage) {
            return ResolveResult(true, ownPassage, connectedHandle, connectedPassage);
        }
        static ResolveResult Fail() { return {}; }

        bool Status() const { return status_; }
        explicit operator bool() const { return status_; }
        SceneHandlePassage* OwnPassage() const { return ownPassage_.Get(); }
        SceneHandle* ConnectedHandle() const { return connectedHandle_.Get(); }
        SceneHandlePassage* ConnectedPassage() const { return connectedPassage_.Get(); }

    private:
        ResolveResult(bool status, SceneHandlePassage* own, SceneHandle* handle,
                      SceneHandlePassage* connected)
            : status_(status), ownPassage_(own), connectedHandle_(handle), connectedPassage_(connected) {}

        bool status_ = false;
        engine::Ref<SceneHandlePassage> ownPassage_;
        engine::Ref<SceneHandle> connectedHandle_;
        engine::Ref<SceneHandlePassage> connectedPassage_;
    };

    // Takes the graph's handles and indexes them by GUID; two handles with the same GUID are an
    // engine::DuplicateKeyException naming the GUID and the graph.
    explicit WorldGraphResolver(WorldGraph& graph);
    virtual ~WorldGraphResolver();
    WorldGraphResolver(const WorldGraphResolver&) = delete;
    WorldGraphResolver& operator=(const WorldGraphResolver&) = delete;

    // Null once the graph asset is gone.
    WorldGraph* Graph() const { return graph_.Get(); }
    const std::vector<SceneHandle*>& AllSceneHandles() const { return allHandles_; }

    // The first handle that is part of the build and whose path equals `path` ignoring case.
    bool TryGetHandleFromScenePath(std::string_view path, SceneHandle*& handle) const;
    // The handle with that GUID; for an empty or unknown GUID, the entry point.
    ResolveResult ResolveGUID(std::string_view guid) const;

    virtual ResolveResult ResolveNext(const SceneHandle* startHandle) const = 0;
    virtual ResolveResult ResolvePrevious(const SceneHandle* startHandle) const = 0;
    // The entry passage's scene, or Fail when the graph has no entry passage.
    virtual ResolveResult ResolveEntryPoint() const;

protected:
    // The graph's own handle with the GUID of `startHandle`: queries take any handle object of a scene of
    // the graph. engine::ArgumentNullException for none, engine::KeyNotFoundException for a scene that is
    // not in the graph; `operation` names the query in the message.
    SceneHandle& OwnHandle(const SceneHandle* startHandle, std::string_view operation) const;
    // "'<graph name>'", for messages.
    std::string GraphName() const;

private:
    engine::Ref<WorldGraph> graph_;
    std::vector<SceneHandle*> allHandles_;
    std::unordered_map<std::string, SceneHandle*> _guids;
};

} // namespace quorvel::SceneManagement::Runtime
