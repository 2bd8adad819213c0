// Bringing an object made from a template back to the template's state without cloning it again, for
// games that reuse what they spawn: the tree must still have the template's shape (objects by name,
// component types), and the template's local poses, activity, enabled flags and declared fields are
// copied onto it as cloning copies them.
#pragma once

#include "engine/core/Field.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;

// The same component types in the same order.
bool SameComponentTypes(const GameObject& a, const GameObject& b);
// The same objects by name below, with the same component types each.
bool SameShape(const GameObject& a, const GameObject& b);

// Every object and component of `original`'s tree paired with its counterpart in `copy` (of the same
// shape), for a CopyContext that maps references inside the tree as cloning does.
void CollectCounterparts(GameObject& copy, const GameObject& original,
                         std::vector<std::pair<const Object*, Object*>>& out);

// Copies `original`'s state onto `copy` (of the same shape): local poses and activity below the root
// (the root keeps its own), then each component's declared fields and enabled flag. `after(component,
// source)` runs for every component pair once its fields are copied, for state outside declared fields.
void CopyTemplateState(GameObject& copy, const GameObject& original, const CopyContext& ctx);
template <class After>
void CopyTemplateState(GameObject& copy, const GameObject& original, const CopyContext& ctx, After&& after);

namespace detail {
void CopyObjectState(GameObject& copy, const GameObject& original, bool root, const CopyContext& ctx);
Component& ComponentAt(GameObject& object, std::size_t index);
const Component& ComponentAt(const GameObject& object, std::size_t index);
std::size_t ComponentCount(const GameObject& object);
std::size_t ChildCount(const GameObject& object);
GameObject& ChildAt(GameObject& object, std::size_t index);
const GameObject& ChildAt(const GameObject& object, std::size_t index);

template <class After>
void CopyTreeState(GameObject& copy, const GameObject& original, bool root, const CopyContext& ctx,
                   After& after) {
    CopyObjectState(copy, original, root, ctx);
    for (std::size_t i = 1; i < ComponentCount(copy); ++i) {
        after(ComponentAt(copy, i), ComponentAt(original, i));
    }
    for (std::size_t i = 0; i < ChildCount(copy); ++i) {
        CopyTreeState(ChildAt(copy, i), ChildAt(original, i), false, ctx, after);
    }
}
} // namespace detail

template <class After>
void CopyTemplateState(GameObject& copy, const GameObject& original, const CopyContext& ctx, After&& after) {
    detail::CopyTreeState(copy, original, true, ctx, after);
}

} // namespace engine
