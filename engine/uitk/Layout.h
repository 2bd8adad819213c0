// The layout pass: a small flexible-box model over the resolved styles.
//
// - Every element is a box: margin, border, padding, content. Children flow in a column (default) or a
//   row ("flex-direction"), rows optionally wrapping onto new lines ("flex-wrap").
// - Across the flow a child stretches to the content box unless "align-items"/"align-self" say
//   otherwise; along it the child takes its content's size ("width"/"height" and their limits win).
// - When the container's size along the flow is known (given, or stretched by its parent), left-over
//   space goes to children with "flex-grow"; "flex-shrink" takes overflow from a row that cannot wrap.
// - Text breaks at spaces to fit the content width ("white-space: nowrap" keeps it on one line).
// - "position: absolute" children sit at left/top/right/bottom inside the padding box, outside the flow.
// - A container with "overflow: scroll" shows its children shifted by its scroll offset.
// Kinds that place their children themselves (a list view) do so in Element::LayoutChildren, using the
// engine below.
#pragma once

#include "engine/math/Vector2.h"

#include <cstdint>
#include <optional>

namespace engine::uitk {

class Element;
class Panel;

class LayoutEngine {
public:
    LayoutEngine(Panel& panel, std::uint64_t pass) : panel_(panel), pass_(pass) {}

    // Lays `element` out with its border box at `position` (panel pixels), that width and that height
    // (or the height its content and style give it). Returns the border-box height.
    float Layout(Element& element, Vector2 position, float width, std::optional<float> height);
    // The border-box width the element takes when nothing constrains it.
    float MaxContentWidth(Element& element);
    // Moves a laid-out subtree.
    void Translate(Element& element, Vector2 delta);
    // Resolves the style of a subtree made during layout (rows of a list), from its parent's style.
    void ResolveStyle(Element& subtree);

    Panel& GetPanel() { return panel_; }

private:
    Vector2 LayoutFlex(Element& element, Vector2 origin, float contentWidth,
                       std::optional<float> contentHeight, float& naturalHeight);
    float ChildWidth(Element& child, float contentWidth, bool stretch);
    std::optional<float> ChildHeight(Element& child, std::optional<float> contentHeight);
    void LayoutAbsolute(Element& element, Vector2 paddingOrigin, Vector2 paddingSize);

    Panel& panel_;
    std::uint64_t pass_;
};

} // namespace engine::uitk
