// ElementTreePainter: paints the retained-mode element trees of engine/uitk (the debug panel) over the
// canvases, from the draw list their panels publish, and lends uitk's text layout the window's font
// metrics so that the lines it breaks are the lines painted here. Built against engine/uitk when its
// draw-list header is there; without it (a tree without engine/uitk) it paints nothing.
#pragma once

#include "engine/backend/sdl/GlyphLayout.h"
#include "engine/backend/sdl/Painter2D.h"

#include <cstddef>
#include <memory>

namespace engine {

class ElementTreePainter {
public:
    // Installs the text measurer (the process has one: the latest painter's, until it goes).
    explicit ElementTreePainter(GlyphLayout& layout);
    ~ElementTreePainter();
    ElementTreePainter(const ElementTreePainter&) = delete;
    ElementTreePainter& operator=(const ElementTreePainter&) = delete;

    // Whether this build can paint element trees.
    static bool Available();

    // Paints every visible tree of the running host in gui space; returns the boxes and texts painted.
    std::size_t Paint(Painter2D& painter);

private:
    struct State;
    GlyphLayout* layout_;
    std::unique_ptr<State> state_;
};

} // namespace engine
