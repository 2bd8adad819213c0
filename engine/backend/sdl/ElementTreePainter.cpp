// ElementTreePainter: element-tree draw lists to painter primitives (nothing in a build without
// engine/uitk's draw list).
#include "engine/backend/sdl/ElementTreePainter.h"

#include "engine/ui/Text.h"

#if __has_include("engine/uitk/ElementDrawList.h")
// Turns the element trees' draw list into rectangles, borders and glyph blocks on a Painter2D, or
// compiles to a stub with the same interface when the draw-list header is absent. The constructor
// lends the window's glyph widths to uitk's line breaking and the destructor takes them back, so
// the GlyphLayout has to outlive the painter. Paint asks uitk to build the items, then clips and
// draws them in list order, laying out the text runs with that same GlyphLayout. The item list and
// glyph block sit in State and are reused from one call to the next.
#define QV_HAS_UITK_DRAW_LIST 1
#include "engine/uitk/ElementDrawList.h"
#include "engine/uitk/TextLayout.h"
#else
// The macro gets a value in both branches, so the #if below chooses between two full sets of
// definitions and callers link either way.
#define QV_HAS_UITK_DRAW_LIST 0
#endif

#include <vector>

namespace engine {

#if QV_HAS_UITK_DRAW_LIST

// Defined here rather than in the header, so that users of the header need no uitk types.
struct ElementTreePainter::State {
    std::vector<uitk::ElementDrawItem> items;
    GlyphBlock block;
};

namespace {

ImVec2 ToIm(Vector2 v) {
    return {v.x, v.y};
}

// A border drawn inside the box's edge: one band per side (the sides may differ in width).
void PaintBorder(Painter2D& painter, const uitk::ElementDrawItem& item) {
    const Rect& r = item.rect;
    const uitk::Edges& w = item.borderWidth;
    // AddRect strokes centred on its path, so the path moves in by half the width: a 2 pixel
    // border on a box starting at x = 10 runs along x = 11 and covers 10 to 12.
    if (item.borderRadius > 0.0f && w.top == w.right && w.top == w.bottom && w.top == w.left) {
        painter.List().AddRect({r.XMin() + w.top * 0.5f, r.YMin() + w.top * 0.5f},
                               {r.XMax() - w.top * 0.5f, r.YMax() - w.top * 0.5f},
                               Painter2D::Pack(item.borderColor), item.borderRadius, 0, w.top);
        return;
    }
    painter.FillRect(Rect(r.XMin(), r.YMin(), r.Width(), w.top), item.borderColor);
    painter.FillRect(Rect(r.XMin(), r.YMax() - w.bottom, r.Width(), w.bottom), item.borderColor);
    // The side bands fill just the height left between top and bottom, so a translucent colour is
    // not blended twice in the corners. A 40 pixel box with 2 above and 3 below leaves 35.
    const float middle = r.Height() - w.top - w.bottom;
    if (middle > 0.0f) {
        painter.FillRect(Rect(r.XMin(), r.YMin() + w.top, w.left, middle), item.borderColor);
        painter.FillRect(Rect(r.XMax() - w.right, r.YMin() + w.top, w.right, middle), item.borderColor);
    }
}

} // namespace

ElementTreePainter::ElementTreePainter(GlyphLayout& layout)
    : layout_(&layout), state_(std::make_unique<State>()) {
    // uitk breaks lines with these widths; painting the runs with the same faces keeps them in their boxes.
    GlyphLayout* measure = layout_;
    // The lambda copies the pointer, not the layout.
    uitk::SetTextMeasurer({[measure](std::string_view text, float fontSize, bool bold) {
                               return measure->Width(text, fontSize, bold);
                           },
                           Text::kLineHeight});
}

ElementTreePainter::~ElementTreePainter() {
    uitk::ResetTextMeasurer();
}

bool ElementTreePainter::Available() {
    return true;
}

std::size_t ElementTreePainter::Paint(Painter2D& painter) {
    uitk::ElementDrawList::Build(state_->items);
    std::size_t painted = 0;
    for (const uitk::ElementDrawItem& item : state_->items) {
        // Skipped before the count and before PushClip, which keeps the pushes and pops paired.
        if (item.clip.Width() <= 0.0f || item.clip.Height() <= 0.0f) {
            continue;
        }
        // Counts one per item; its runs add nothing.
        ++painted;
        painter.PushClip(item.clip);
        if (item.background.a > 0.0f) {
            if (item.borderRadius > 0.0f) {
                painter.List().AddRectFilled(ToIm(item.rect.Min()), ToIm(item.rect.Max()),
                                             Painter2D::Pack(item.background), item.borderRadius);
            } else {
                painter.FillRect(item.rect, item.background);
            }
        }
        if (item.borderColor.a > 0.0f) {
            PaintBorder(painter, item);
        }
        for (const uitk::ElementDrawRun& run : item.runs) {
            if (run.text.empty() || run.color.a <= 0.0f || run.fontSize <= 0.0f) {
                continue;
            }
            // One line box per run, its text centred on the line as every other text of the window.
            TextBox box;
            box.width = 0.0f;
            box.height = run.lineHeight;
            box.alignment = TextAnchor::UpperLeft;
            box.wrap = false;
            // Ratio of the wanted line height to the font's own: 30 wanted where the natural line
            // is 20 gives 1.5. The fontSize test above keeps the divisor from being zero.
            box.lineSpacing = run.lineHeight / (run.fontSize * Text::kLineHeight);
            layout_->Layout(run.text, run.fontSize, run.bold, run.italic, run.color, box, state_->block);
            painter.DrawText(state_->block, Affine2D::Translation(run.position));
        }
        painter.PopClip();
    }
    return painted;
}

#else

// Empty but complete, because make_unique and the unique_ptr's deleter need a complete type.
struct ElementTreePainter::State {};

ElementTreePainter::ElementTreePainter(GlyphLayout& layout)
    : layout_(&layout), state_(std::make_unique<State>()) {}

ElementTreePainter::~ElementTreePainter() = default;

bool ElementTreePainter::Available() {
    return false;
}

std::size_t ElementTreePainter::Paint(Painter2D&) {
    return 0;
}

#endif

} // namespace engine
