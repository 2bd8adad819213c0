// ElementDrawList: what a painter needs to draw the enabled documents: for every element that shows
// something, in draw order (documents by sort order, then each panel's tree depth-first — a parent
// before its children, earlier siblings first — and the pop-up layer last), its box, clip, colours and
// positioned text runs, plus the thumbs of scrolled containers. Everything is resolved: opacity is
// multiplied into the colours and text is already broken into lines, so painting is filling
// rectangles and drawing runs. Rebuilt on each call, after running the panels' passes.
//
// Coordinates: window pixels from the top-left corner, y down (the screen's size, Screen.h).
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/uitk/Style.h"

#include <string>
#include <vector>

namespace engine::uitk {

class Element;
class Panel;

struct ElementDrawRun {
    std::string text;
    // Top-left of the run's line box; the line is `lineHeight` tall.
    Vector2 position;
    float width = 0.0f;
    float lineHeight = 0.0f;
    float fontSize = 14.0f;
    bool bold = false;
    bool italic = false;
    Color color;
};

struct ElementDrawItem {
    enum class Kind { Element, ScrollThumb };
    Kind kind = Kind::Element;
    // The element drawn (for a thumb: the scrolled container).
    const Element* element = nullptr;
    // The border box.
    Rect rect;
    // Paint only inside this (the panel, cut by every clipping container above).
    Rect clip;
    // Fill of the whole box (with the radius' rounded corners), then the border inside the box's edge.
    Color background;
    Color borderColor;
    Edges borderWidth;
    float borderRadius = 0.0f;
    std::vector<ElementDrawRun> runs;
};

class ElementDrawList {
public:
    ElementDrawList() = delete;

    // Every enabled document of the running engine (each panel's passes run first).
    static void Build(std::vector<ElementDrawItem>& out);
    static std::vector<ElementDrawItem> Build();
    // One panel, appended to `out` (its passes run first).
    static void Append(Panel& panel, std::vector<ElementDrawItem>& out);
};

} // namespace engine::uitk
