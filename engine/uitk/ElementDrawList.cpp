// ElementDrawList: flattening panels into draw items.
#include "engine/uitk/ElementDrawList.h"

#include "engine/uitk/Document.h"
#include "engine/uitk/Element.h"
#include "engine/uitk/Panel.h"

#include <algorithm>

namespace engine::uitk {

namespace {

// Thumb size at scale 1.
constexpr float kThumbWidth = 6.0f;
constexpr float kThumbMinLength = 24.0f;

// Rectangles that do not overlap give an empty result, not a negative size: x spans 0..10 and
// 20..30 give x0 = 20 and x1 = 10, and the outer max turns that into 20..20, width 0. Visit relies
// on this to stop at an empty clip.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.XMin(), b.XMin());
    const float y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::min(a.XMax(), b.XMax());
    const float y1 = std::min(a.YMax(), b.YMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

Color Faded(Color color, float opacity) {
    return color.WithAlpha(color.a * opacity);
}

// The layout rect less its borders. Borders wider than the box give size 0 rather than a negative
// one. It serves both as the clip for children and as the track of the scroll thumb.
Rect PaddingBox(const Element& element) {
    const Rect& r = element.LayoutRect();
    const Edges& b = element.Style().borderWidth;
    return {r.X() + b.left, r.Y() + b.top, std::max(0.0f, r.Width() - b.Horizontal()),
            std::max(0.0f, r.Height() - b.Vertical())};
}

// One depth-first walk over an element tree that appends to the caller's vector, so that vector
// must outlive it. Clip and opacity travel down as arguments, which keeps one child's changes away
// from its siblings.
class Flattener {
public:
    Flattener(std::vector<ElementDrawItem>& out, float scale) : out_(out), scale_(scale) {}

    void Visit(const Element& element, const Rect& clip, float opacity) {
        const ResolvedStyle& s = element.Style();
        if (!element.Visible() || s.display == Display::None) {
            return;
        }
        // Opacity multiplies down the tree: 0.5 inside 0.5 draws at 0.25. Once it reaches zero no
        // descendant could show, so the whole subtree is left out.
        opacity *= s.opacity;
        if (opacity <= 0.0f) {
            return;
        }
        const Rect& rect = element.LayoutRect();
        // Only the element's own item depends on this test. Children are still visited, because
        // with visible overflow they may lie outside their parent's rect and inside the clip.
        if (rect.Overlaps(clip)) {
            Emit(element, clip, opacity);
        }
        Rect inner = clip;
        if (s.overflow != Overflow::Visible) {
            inner = Intersect(clip, PaddingBox(element));
        }
        if (inner.Width() > 0.0f && inner.Height() > 0.0f) {
            for (const auto& child : element.Children()) {
                Visit(*child, inner, opacity);
            }
        }
        // Emitted after the children so that the thumb is painted over the content.
        if (s.overflow == Overflow::Scroll) {
            EmitThumb(element, clip, opacity);
        }
    }

private:
    void Emit(const Element& element, const Rect& clip, float opacity) {
        const ResolvedStyle& s = element.Style();
        // A border needs both a visible colour and at least one side with a width. Otherwise the
        // item gets a clear colour and zero edges.
        const bool border =
            s.borderColor.a > 0.0f && (s.borderWidth.top > 0.0f || s.borderWidth.right > 0.0f ||
                                       s.borderWidth.bottom > 0.0f || s.borderWidth.left > 0.0f);
        const TextBlock& text = element.TextLines();
        if (s.backgroundColor.a <= 0.0f && !border && text.Empty()) {
            return;
        }
        ElementDrawItem item;
        // A plain pointer into the tree: the items must not be used after the element is
        // destroyed.
        item.element = &element;
        item.rect = element.LayoutRect();
        item.clip = clip;
        item.background = Faded(s.backgroundColor, opacity);
        item.borderColor = border ? Faded(s.borderColor, opacity) : Color::Clear();
        item.borderWidth = border ? s.borderWidth : Edges{};
        item.borderRadius = s.borderRadius;
        if (!text.Empty()) {
            const Rect content = element.ContentRect();
            // Text of a leaf sits in the middle of a box taller than it (stretched tabs and buttons).
            const float top = element.ChildCount() == 0
                                  ? content.Y() + std::max(0.0f, (content.Height() - text.height) * 0.5f)
                                  : content.Y();
            for (const TextLine& line : text.lines) {
                float x = content.X();
                // With content 100 wide and a line of 60, centred text moves right by 20 and
                // right-aligned text by 40. A line wider than the content gets a negative shift,
                // so it sticks out on the left.
                if (s.textAlign == TextAlign::Center) {
                    x += (content.Width() - line.width) * 0.5f;
                } else if (s.textAlign == TextAlign::Right) {
                    x += content.Width() - line.width;
                }
                for (const TextLineRun& run : line.runs) {
                    ElementDrawRun drawn;
                    drawn.text = run.text;
                    drawn.position = {x + run.x, top + line.y};
                    drawn.width = run.width;
                    drawn.lineHeight = line.height;
                    drawn.fontSize = static_cast<float>(run.style.size);
                    drawn.bold = run.style.bold;
                    drawn.italic = run.style.italic;
                    // A run's own colour wins over the element's; either one is faded by the
                    // inherited opacity.
                    drawn.color = Faded(run.style.color.value_or(s.color), opacity);
                    item.runs.push_back(std::move(drawn));
                }
            }
        }
        out_.push_back(std::move(item));
    }

    void EmitThumb(const Element& element, const Rect& clip, float opacity) {
        const Vector2 limit = element.MaxScrollOffset();
        // Content that cannot scroll vertically gets no thumb. Returning here also keeps the
        // division by limit.y below from dividing by zero.
        if (limit.y <= 0.0f) {
            return;
        }
        const Rect track = PaddingBox(element);
        const float view = element.ContentRect().Height();
        // At least 1, so that empty content cannot cause a division by zero.
        const float extent = std::max(element.ContentExtent().y, 1.0f);
        // Track and view of 200 with an extent of 800 give 50. An extent of 4000 gives 10, which
        // is raised to 24 at scale 1. The outer min keeps that minimum from exceeding a short
        // track.
        const float length =
            std::min(track.Height(), std::max(kThumbMinLength * scale_, track.Height() * view / extent));
        // The thumb travels only the part of the track it does not cover: track 200, length 50 and
        // an offset of 300 out of 600 put it 75 below the track's top.
        const float y = track.Y() + (track.Height() - length) * (element.ScrollOffset().y / limit.y);
        const float width = kThumbWidth * scale_;
        ElementDrawItem thumb;
        thumb.kind = ElementDrawItem::Kind::ScrollThumb;
        thumb.element = &element;
        thumb.rect = Rect(track.XMax() - width, y, width, length);
        thumb.clip = clip;
        thumb.background = Faded(element.Style().scrollbarColor, opacity);
        thumb.borderRadius = width * 0.5f;
        out_.push_back(std::move(thumb));
    }

    std::vector<ElementDrawItem>& out_;
    float scale_;
};

} // namespace

// Update comes first because the walk reads layout rects and text lines as they stand. Existing
// items in `out` are kept.
void ElementDrawList::Append(Panel& panel, std::vector<ElementDrawItem>& out) {
    panel.Update();
    Flattener flattener(out, panel.Scale());
    flattener.Visit(panel.Root(), Rect(0.0f, 0.0f, panel.Size().x, panel.Size().y), 1.0f);
}

void ElementDrawList::Build(std::vector<ElementDrawItem>& out) {
    out.clear();
    for (Document* document : Document::ActiveDocuments()) {
        // The panel must have its size before Append, which uses that size as the root clip.
        document->FitToScreen();
        Append(document->GetPanel(), out);
    }
}

std::vector<ElementDrawItem> ElementDrawList::Build() {
    std::vector<ElementDrawItem> out;
    Build(out);
    return out;
}

} // namespace engine::uitk
