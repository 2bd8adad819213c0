// LinearResolver: reads a world graph as a chain from its entry scene. The scene after a scene is the
// target of its first connection (later connections are never used); the scene before one is the scene
// whose first connection leads into it along the chain. CollectScenes walks the chain lazily, once or
// round a loop for as long as the caller reads.
#pragma once

#include "framework/scenes/SceneHandle.h"
#include "framework/scenes/WorldGraph.h"
#include "framework/scenes/WorldGraphResolver.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace quorvel::SceneManagement::Runtime {

class LinearResolver final : public WorldGraphResolver {
public:
    // The chain from the entry scene; see CollectScenes.
    class SceneSequence {
    public:
        class iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = SceneHandle*;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = SceneHandle*;

            iterator() = default;

            SceneHandle* operator*() const { return current_; }
            iterator& operator++();
            void operator++(int) { ++*this; }
            // Only the end is compared against.
            friend bool operator==(const iterator& a, const iterator& b) { return a.current_ == b.current_; }

        private:
            friend class SceneSequence;
            iterator(const LinearResolver* resolver, SceneHandle* entry, bool allowRepetition)
                : resolver_(resolver), entry_(entry), current_(entry), allowRepetition_(allowRepetition) {}

            const LinearResolver* resolver_ = nullptr;
            SceneHandle* entry_ = nullptr;
            SceneHandle* current_ = nullptr;
            bool allowRepetition_ = false;
        };

        // Resolves the entry point. A graph without entry passage has no order: engine::ArgumentNullException
        // naming the graph (the first query for a next scene would be made for no scene).
        iterator begin() const;
        iterator end() const { return {}; }
        // Reads the whole sequence (without repetition it ends; with it, it ends only for a chain without
        // loop).
        std::vector<SceneHandle*> ToVector() const;

    private:
        friend class LinearResolver;
        SceneSequence(const LinearResolver& resolver, std::shared_ptr<const LinearResolver> owned,
                      bool allowRepetition)
            : resolver_(&resolver), owned_(std::move(owned)), allowRepetition_(allowRepetition) {}

        const LinearResolver* resolver_;
        // Set by the static CollectScenes, which makes the resolver the sequence reads.
        std::shared_ptr<const LinearResolver> owned_;
        bool allowRepetition_;
    };

    using WorldGraphResolver::WorldGraphResolver;

    // The target of the start scene's first connection (own passage: its From; connected: its To), or
    // Fail when the scene has no connection. See OwnHandle for the start handle.
    ResolveResult ResolveNext(const SceneHandle* startHandle) const override;
    // The scene before the start scene along the chain (own passage: the connection's To; connected: its
    // From), or Fail for the entry of a chain without loop and for a scene the chain never reaches.
    ResolveResult ResolvePrevious(const SceneHandle* startHandle) const override;

    // The entry scene, then each next scene until a scene has no next one. Without repetition the walk
    // also stops when it comes back to the entry scene.
    SceneSequence CollectScenes(bool allowRepetition) const;
    static SceneSequence CollectScenes(WorldGraph& graph, bool allowRepetition);
};

} // namespace quorvel::SceneManagement::Runtime
