// Per-type execution order of components: lower runs first in every life-cycle batch and every pass
// (default 0). Registered once per type, usually next to the type's declaration in the type registry.
#pragma once

#include <cstdint>
#include <typeindex>
#include <typeinfo>

namespace engine {

class Component;

void SetExecutionOrder(std::type_index type, std::int32_t order);
// The order of exactly this type (0 when none was set; base classes' orders are not inherited).
std::int32_t ExecutionOrderOf(std::type_index type);
std::int32_t ExecutionOrderOf(const Component& component);

template <typename T> void SetExecutionOrder(std::int32_t order) {
    SetExecutionOrder(typeid(T), order);
}
template <typename T> std::int32_t ExecutionOrderOf() {
    return ExecutionOrderOf(typeid(T));
}

} // namespace engine
