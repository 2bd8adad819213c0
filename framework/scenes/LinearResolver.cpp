// LinearResolver: next and previous along the chain, and the lazy walk of the chain.
#include "framework/scenes/LinearResolver.h"

#include "engine/core/Errors.h"

#include <string>

namespace quorvel::SceneManagement::Runtime {

// Walks a world graph scene by scene, leaving each scene through its first connection. A walk
// starts in begin, which resolves the entry point, and each increment asks ResolveNext for the
// following scene; a Fail result turns the iterator into the end iterator. ResolvePrevious
// searches forward too: it repeats the walk from the entry and remembers the scene visited just
// before. Iterators hold a plain resolver pointer, so the resolver must outlive them.
LinearResolver::SceneSequence::iterator& LinearResolver::SceneSequence::iterator::operator++() {
    if (current_ == nullptr) {
        return *this;
    }
    const ResolveResult next = resolver_->ResolveNext(current_);
    SceneHandle* found = next ? next.ConnectedHandle() : nullptr;
    // Repetition is judged by GUID against the entry alone: for A to B to A the walk yields A, B
    // and ends.
    if (found == nullptr || (!allowRepetition_ && found->GUID() == entry_->GUID())) {
        current_ = nullptr;
    } else {
        current_ = found;
    }
    return *this;
}

LinearResolver::SceneSequence::iterator LinearResolver::SceneSequence::begin() const {
    const ResolveResult entry = resolver_->ResolveEntryPoint();
    if (!entry || entry.ConnectedHandle() == nullptr) {
        throw engine::ArgumentNullException("The world graph " + resolver_->GraphName() +
                                                " has no entry passage, so its scenes have no linear order.",
                                            "startHandle");
    }
    return iterator(resolver_, entry.ConnectedHandle(), allowRepetition_);
}

std::vector<SceneHandle*> LinearResolver::SceneSequence::ToVector() const {
    std::vector<SceneHandle*> handles;
    for (SceneHandle* handle : *this) {
        handles.push_back(handle);
    }
    return handles;
}

WorldGraphResolver::ResolveResult LinearResolver::ResolveNext(const SceneHandle* startHandle) const {
    SceneHandle& start = OwnHandle(startHandle, "ResolveNext");
    const WorldGraph* graph = Graph();
    if (graph == nullptr || !graph->ContainsNode(&start)) {
        return ResolveResult::Fail();
    }
    const auto connections = graph->GetConnections(&start);
    // No connection is the ordinary end of a chain; a first connection without a target throws
    // below, so a broken graph does not pass for a short chain.
    if (connections.empty()) {
        return ResolveResult::Fail();
    }
    const WorldGraph::Connection& first = connections.front();
    SceneHandlePassage* to = first.To();
    if (to == nullptr || to->Handle() == nullptr) {
        throw engine::InvalidOperationException("The first connection of the scene '" + start.Name() +
                                                "' in the world graph " + GraphName() +
                                                " leads to no scene.");
    }
    return ResolveResult::Success(first.From(), to->Handle(), to);
}

WorldGraphResolver::ResolveResult LinearResolver::ResolvePrevious(const SceneHandle* startHandle) const {
    SceneHandle& start = OwnHandle(startHandle, "ResolvePrevious");
    const WorldGraph* graph = Graph();
    if (graph == nullptr || !graph->ContainsNode(&start)) {
        return ResolveResult::Fail();
    }
    // The chain visits at most every node once before it repeats, so a scene that is not met within one
    // more step than there are nodes is not on it (this also ends the walk round a loop that skips it).
    const std::size_t bound = AllSceneHandles().size() + 1;
    std::size_t steps = 0;
    SceneHandle* before = nullptr;
    for (SceneHandle* current : CollectScenes(true)) {
        // The null check skips the entry's first visit, so the entry matches only when a loop
        // returns to it. For the loop A, B, C the bound is 4: asked for A, the fourth visit
        // matches with C before it, ahead of the step check.
        if (before != nullptr && current->GUID() == start.GUID()) {
            SceneHandle& previous = OwnHandle(before, "ResolvePrevious");
            // The list cannot be empty here: the walk left this scene through ResolveNext, which
            // fails without connections.
            const WorldGraph::Connection& step = graph->GetConnections(&previous).front();
            SceneHandlePassage* from = step.From();
            return ResolveResult::Success(step.To(), from != nullptr ? from->Handle() : &previous, from);
        }
        before = current;
        if (++steps >= bound) {
            break;
        }
    }
    return ResolveResult::Fail();
}

LinearResolver::SceneSequence LinearResolver::CollectScenes(bool allowRepetition) const {
    return SceneSequence(*this, nullptr, allowRepetition);
}

LinearResolver::SceneSequence LinearResolver::CollectScenes(WorldGraph& graph, bool allowRepetition) {
    auto resolver = std::make_shared<const LinearResolver>(graph);
    const LinearResolver& reader = *resolver;
    // Moving the shared pointer leaves the resolver in place, so the reference stays valid and the
    // sequence keeps its target alive.
    return SceneSequence(reader, std::move(resolver), allowRepetition);
}

} // namespace quorvel::SceneManagement::Runtime
