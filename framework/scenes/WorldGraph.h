// WorldGraph: the order of levels as data. One node per scene handle, each node's connections from a
// passage of its scene to a passage of another scene, and an entry passage whose scene comes first.
// Whether the levels end or start over after the last one is decided by the connections alone.
//
// File form:
//
//     {"$type": "quorvel.SceneManagement.Runtime.WorldGraph", "$guid": "…",
//      "_entryNode": {"_connection": "levels/L1.asset.json#Entry"},
//      "_nodes": [
//          {"_sceneHandle": "levels/L1.asset.json",
//           "_connections": [{"_from": "levels/L1.asset.json#Entry", "_to": "levels/L2.asset.json#Entry"}]},
//          {"_sceneHandle": "levels/L2.asset.json"}]}
//
// The node map (handle -> node) is built after loading; a handle listed twice keeps its first node.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/scenes/SceneHandle.h"

#include <cstddef>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel::SceneManagement::Runtime {

class WorldGraph final : public engine::DataAsset {
    QV_REFLECT();

public:
    class NodeBase {
        QV_REFLECT();

    public:
        virtual ~NodeBase() = default;
    };

    // The passage through which the graph is entered; its owning handle is the first scene.
    class EntryNode final : public NodeBase {
        QV_REFLECT();

    public:
        SceneHandlePassage* Connection() const { return _connection.Get(); }
        void SetConnection(SceneHandlePassage* passage) {
            _connection = engine::Ref<SceneHandlePassage>(passage);
        }

    private:
        engine::Ref<SceneHandlePassage> _connection;
    };

    // From a passage of a node's scene to a passage of the target scene (To()->Handle()).
    class Connection {
        QV_REFLECT();

    public:
        Connection() = default;
        Connection(SceneHandlePassage* from, SceneHandlePassage* to) : _from(from), _to(to) {}

        SceneHandlePassage* From() const { return _from.Get(); }
        SceneHandlePassage* To() const { return _to.Get(); }

    private:
        engine::Ref<SceneHandlePassage> _from;
        engine::Ref<SceneHandlePassage> _to;
    };

    class Node final : public NodeBase {
        QV_REFLECT();

    public:
        Node() = default;
        Node(SceneHandle* handle, std::vector<Connection> connections)
            : _sceneHandle(handle), _connections(std::move(connections)) {}

        SceneHandle* Handle() const { return _sceneHandle.Get(); }
        std::span<const Connection> Connections() const { return _connections; }
        std::size_t ConnectionsCount() const { return _connections.size(); }
        // Throws engine::ArgumentOutOfRangeException outside 0 … ConnectionsCount() - 1.
        const Connection& operator[](std::size_t index) const;

    private:
        engine::Ref<SceneHandle> _sceneHandle;
        std::vector<Connection> _connections;
    };

    WorldGraph();
    ~WorldGraph() override;

    // Whether the map has a node for that handle object.
    bool ContainsNode(const SceneHandle* handle) const;
    // The connections of the handle's node in authored order; empty when it has no node.
    std::span<const Connection> GetConnections(const SceneHandle* handle) const;
    // The entry node's passage; false (and null) when none is set.
    bool TryGetEntryPoint(SceneHandlePassage*& passage) const;
    // The handles of the map in node order.
    std::vector<SceneHandle*> GetAllSceneHandles() const;
    // Build-time switch (include the graph's scenes in the build); no run-time effect.
    bool ForceIncludeScenesToBuild() const { return _forceIncludeScenesToBuild; }

    const EntryNode& Entry() const { return _entryNode; }
    std::span<const Node> Nodes() const { return _nodes; }

    // Building graphs in code (tools and tests); each rebuilds the node map.
    void SetEntry(SceneHandlePassage* passage);
    void SetNodes(std::vector<Node> nodes);

protected:
    // Checks the connections and builds the node map.
    void OnAfterLoad() override;
    // Run-time copies, which skip the load hook, build their map here.
    void OnEnable() override;

private:
    void RebuildNodeMap();

    bool _forceIncludeScenesToBuild = true;
    EntryNode _entryNode;
    std::vector<Node> _nodes;
    // Built from _nodes, not stored: handle -> index into _nodes (handles are assets kept for the run).
    std::unordered_map<const SceneHandle*, std::size_t> _connectionsDictonary;
    std::vector<engine::Ref<SceneHandle>> nodeOrder_;
    bool mapBuilt_ = false;
};

} // namespace quorvel::SceneManagement::Runtime
