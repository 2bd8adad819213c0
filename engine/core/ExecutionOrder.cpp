// Registry of per-type execution orders.
#include "engine/core/ExecutionOrder.h"

#include "engine/core/Component.h"

#include <unordered_map>

namespace engine {
namespace {
// Keeps one process-wide map from type to order, built on first use so that static initialisers in
// other source files can register early; setting a type again replaces its order, and a lookup
// adds no entry.
std::unordered_map<std::type_index, std::int32_t>& Orders() {
    static std::unordered_map<std::type_index, std::int32_t> orders;
    return orders;
}
} // namespace

void SetExecutionOrder(std::type_index type, std::int32_t order) {
    Orders()[type] = order;
}

std::int32_t ExecutionOrderOf(std::type_index type) {
    const auto& orders = Orders();
    const auto it = orders.find(type);
    return it == orders.end() ? 0 : it->second;
}

std::int32_t ExecutionOrderOf(const Component& component) {
    return ExecutionOrderOf(typeid(component));
}

} // namespace engine
