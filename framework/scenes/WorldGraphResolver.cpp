// WorldGraphResolver: the GUID index and the queries shared by every resolver.
#include "framework/scenes/WorldGraphResolver.h"

#include "engine/core/Errors.h"
#include "framework/scenes/SceneManager.h"

#include <string>

namespace quorvel::SceneManagement::Runtime {

// Indexes the scene handles of one world graph by GUID and answers the lookups that don't depend
// on how scenes are ordered. Path lookups scan the handle list, while GUID lookups and OwnHandle
// use the map. ResolveGUID falls back to the virtual ResolveEntryPoint, so a derived resolver that
// overrides the entry point changes that fallback too.
WorldGraphResolver::WorldGraphResolver(WorldGraph& graph)
    : graph_(&graph), allHandles_(graph.GetAllSceneHandles()) {
    for (SceneHandle* handle : allHandles_) {
        // emplace leaves an existing entry untouched, so on a clash the map still holds the
        // earlier handle and the message can name both.
        if (!_guids.emplace(handle->GUID(), handle).second) {
            throw engine::DuplicateKeyException(
                std::string(engine::ErrorText::DuplicateKey) + " Key: " + handle->GUID() +
                    " (scene handles '" + _guids.at(handle->GUID())->Name() + "' and '" + handle->Name() +
                    "' of the world graph " + GraphName() + ")",
                "key");
        }
    }
}

WorldGraphResolver::~WorldGraphResolver() = default;

bool WorldGraphResolver::TryGetHandleFromScenePath(std::string_view path, SceneHandle*& handle) const {
    for (SceneHandle* candidate : allHandles_) {
        if (SceneManager::Compare(*candidate, path)) {
            handle = candidate;
            return true;
        }
    }
    // Cleared on a miss, so the caller's previous pointer doesn't survive a failed search.
    handle = nullptr;
    return false;
}

WorldGraphResolver::ResolveResult WorldGraphResolver::ResolveGUID(std::string_view guid) const {
    if (const auto found = _guids.find(std::string(guid)); found != _guids.end()) {
        // A direct hit carries no passages, whereas the fallback below supplies the entry passage.
        // Status alone doesn't tell the two apart.
        return ResolveResult::Success(nullptr, found->second, nullptr);
    }
    return ResolveEntryPoint();
}

WorldGraphResolver::ResolveResult WorldGraphResolver::ResolveEntryPoint() const {
    const WorldGraph* graph = graph_.Get();
    SceneHandlePassage* entry = nullptr;
    // The graph is tested first because the reference can become null after the resolver was made.
    if (graph == nullptr || !graph->TryGetEntryPoint(entry)) {
        return ResolveResult::Fail();
    }
    return ResolveResult::Success(nullptr, entry->Handle(), entry);
}

SceneHandle& WorldGraphResolver::OwnHandle(const SceneHandle* startHandle, std::string_view operation) const {
    if (startHandle == nullptr) {
        throw engine::ArgumentNullException(std::string(operation) + " needs a scene of the world graph " +
                                                GraphName() + ", got none.",
                                            "startHandle");
    }
    // Matches by GUID and not by address, so a different handle object for the same scene still
    // leads to the graph's own one.
    const auto found = _guids.find(startHandle->GUID());
    if (found == _guids.end()) {
        throw engine::KeyNotFoundException(std::string(operation) + ": the scene handle '" +
                                           startHandle->Name() + "' (GUID " + startHandle->GUID() +
                                           ") is not a scene of the world graph " + GraphName() + ".");
    }
    return *found->second;
}

std::string WorldGraphResolver::GraphName() const {
    const WorldGraph* graph = graph_.Get();
    return "'" + (graph != nullptr ? graph->Name() : std::string("(destroyed)")) + "'";
}

} // namespace quorvel::SceneManagement::Runtime
