// WorldGraph: declarations, the load checks of the connections and the node map.
#include "framework/scenes/WorldGraph.h"

#include "engine/app/Log.h"
#include "engine/core/Errors.h"

#include <string>

// Registers the graph's types for loading, checks loaded connections and maps each scene handle to
// the index of its node. A loaded graph goes through OnAfterLoad, which checks and then builds the
// map; a graph made in code goes through SetNodes, and OnEnable builds the map if it is still
// missing. Queries by handle read the map first and the node list second, so any change to the
// nodes must be followed by a rebuild.
QV_TYPE(quorvel::SceneManagement::Runtime::WorldGraph::NodeBase,
        "quorvel.SceneManagement.Runtime.WorldGraph+NodeBase")
    .Module("quorvel.SceneManagement.Runtime")
    .Abstract();
// The field strings here and below are the keys in the asset files; renaming one would stop
// existing files from matching.
QV_TYPE(quorvel::SceneManagement::Runtime::WorldGraph::EntryNode,
        "quorvel.SceneManagement.Runtime.WorldGraph+EntryNode")
    .Base<quorvel::SceneManagement::Runtime::WorldGraph::NodeBase>()
    .Module("quorvel.SceneManagement.Runtime")
    .Field("_connection", &Self::_connection);
QV_TYPE(quorvel::SceneManagement::Runtime::WorldGraph::Connection,
        "quorvel.SceneManagement.Runtime.WorldGraph+Connection")
    .Module("quorvel.SceneManagement.Runtime")
    .Field("_from", &Self::_from)
    .Field("_to", &Self::_to);
QV_TYPE(quorvel::SceneManagement::Runtime::WorldGraph::Node,
        "quorvel.SceneManagement.Runtime.WorldGraph+Node")
    .Base<quorvel::SceneManagement::Runtime::WorldGraph::NodeBase>()
    .Module("quorvel.SceneManagement.Runtime")
    .Field("_sceneHandle", &Self::_sceneHandle)
    .Field("_connections", &Self::_connections);
QV_TYPE(quorvel::SceneManagement::Runtime::WorldGraph, "quorvel.SceneManagement.Runtime.WorldGraph")
    .Base<engine::DataAsset>()
    .Module("quorvel.SceneManagement.Runtime")
    .Field("_forceIncludeScenesToBuild", &Self::_forceIncludeScenesToBuild)
    .Field("_entryNode", &Self::_entryNode)
    .Field("_nodes", &Self::_nodes);

namespace quorvel::SceneManagement::Runtime {

const WorldGraph::Connection& WorldGraph::Node::operator[](std::size_t index) const {
    // The index is unsigned, so a negative argument turns into a huge value and this one test
    // covers both ends.
    if (index >= _connections.size()) {
        throw engine::ArgumentOutOfRangeException("Connection index " + std::to_string(index) +
                                                      " is out of range: the node has " +
                                                      std::to_string(_connections.size()) + " connections.",
                                                  "index");
    }
    return _connections[index];
}

WorldGraph::WorldGraph() = default;

WorldGraph::~WorldGraph() = default;

// Looks up the handle object itself, not its path: two handle assets for one scene are different
// keys.
bool WorldGraph::ContainsNode(const SceneHandle* handle) const {
    return handle != nullptr && _connectionsDictonary.contains(handle);
}

// The span points into _nodes and is invalid once SetNodes replaces them. An empty result can also
// mean a node without connections; ContainsNode tells the two apart.
std::span<const WorldGraph::Connection> WorldGraph::GetConnections(const SceneHandle* handle) const {
    if (handle == nullptr) {
        return {};
    }
    const auto found = _connectionsDictonary.find(handle);
    if (found == _connectionsDictonary.end()) {
        return {};
    }
    return _nodes[found->second].Connections();
}

bool WorldGraph::TryGetEntryPoint(SceneHandlePassage*& passage) const {
    passage = _entryNode.Connection();
    return passage != nullptr;
}

std::vector<SceneHandle*> WorldGraph::GetAllSceneHandles() const {
    std::vector<SceneHandle*> handles;
    handles.reserve(nodeOrder_.size());
    // Goes through the separate order list because an unordered map has no dependable order.
    for (const auto& handle : nodeOrder_) {
        if (SceneHandle* alive = handle.Get()) {
            handles.push_back(alive);
        }
    }
    return handles;
}

// The entry is not part of the node map, so nothing is rebuilt here.
void WorldGraph::SetEntry(SceneHandlePassage* passage) {
    _entryNode.SetConnection(passage);
}

// Does not run the checks of OnAfterLoad, so the caller must supply complete connections.
void WorldGraph::SetNodes(std::vector<Node> nodes) {
    _nodes = std::move(nodes);
    RebuildNodeMap();
}

void WorldGraph::OnAfterLoad() {
    // A connection names the scene that follows; one without a target, or leaving from another scene's
    // passage, would send the level flow nowhere or give the wrong previous scene.
    for (std::size_t n = 0; n < _nodes.size(); ++n) {
        const Node& node = _nodes[n];
        for (std::size_t c = 0; c < node.ConnectionsCount(); ++c) {
            const Connection& connection = node.Connections()[c];
            // The opening quote is closed by each message: for n = 1 and c = 0 the text reads
            // '_nodes[1]._connections[0]._to'.
            const std::string field =
                "field '_nodes[" + std::to_string(n) + "]._connections[" + std::to_string(c) + "]";
            if (connection.To() == nullptr || connection.To()->Handle() == nullptr) {
                throw engine::Exception(field + "._to': the connection leads to no scene (a passage of the "
                                                "target scene handle is needed)");
            }
            if (connection.From() == nullptr) {
                throw engine::Exception(field + "._from': the connection leaves from no passage (a passage "
                                                "of the node's own scene handle is needed)");
            }
            // A node without a handle has no owner to compare with; RebuildNodeMap leaves such a
            // node out as well.
            if (node.Handle() != nullptr && connection.From()->Handle() != node.Handle()) {
                throw engine::Exception(field + "._from': the passage '" + connection.From()->Name() +
                                        "' is not a passage of the node's scene handle '" +
                                        node.Handle()->Name() + "'");
            }
        }
    }
    RebuildNodeMap();
}

void WorldGraph::OnEnable() {
    // A flag is needed because an empty map is also the correct result for a graph without nodes.
    if (!mapBuilt_) {
        RebuildNodeMap();
    }
}

void WorldGraph::RebuildNodeMap() {
    _connectionsDictonary.clear();
    nodeOrder_.clear();
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        SceneHandle* handle = _nodes[i].Handle();
        if (handle == nullptr) {
            continue;
        }
        if (_connectionsDictonary.contains(handle)) {
            engine::Log::Info(
                "There is duplicate entries of SceneHandle's in nodes list, they will be ignored");
            continue;
        }
        // Stores the position in _nodes, which can differ from the one in nodeOrder_ once a node
        // is skipped. For a node without a handle, then L1, L2, L1, the map holds L1 at 1 and L2
        // at 2, the order is L1, L2, and the last node is only logged.
        _connectionsDictonary.emplace(handle, i);
        nodeOrder_.emplace_back(handle);
    }
    mapBuilt_ = true;
}

} // namespace quorvel::SceneManagement::Runtime
