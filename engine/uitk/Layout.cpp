// The layout pass: boxes, flow along rows and columns, growth, wrapping, absolute children, scrolling.
#include "engine/uitk/Layout.h"

#include "engine/uitk/Element.h"
#include "engine/uitk/Panel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::uitk {

namespace {

// Turns resolved styles into boxes in panel pixels by a recursive walk. Layout takes a width,
// derives the content box, breaks the text and places in-flow children through LayoutFlex or the
// element's own LayoutChildren; then it settles the height, places absolute children and applies
// scrolling. LayoutFlex calls back into Layout for its children, a second time where a natural
// height is replaced by a grown or stretched one. Results are stored on the elements, so their
// styles must be resolved before the walk reaches them. kEpsilon keeps rounding noise from
// counting as free space or overflow.
constexpr float kEpsilon = 0.01f;

// An empty result means "no definite length": either auto, or a percentage whose reference is
// itself unknown. Callers then fall back to content size. 50 percent of a reference of 200 gives
// 100.
std::optional<float> Resolve(const Length& length, std::optional<float> reference) {
    switch (length.unit) {
    case Length::Unit::Pixels:
        return length.value;
    case Length::Unit::Percent:
        if (reference) {
            return *reference * length.value / 100.0f;
        }
        return std::nullopt;
    case Length::Unit::Auto:
        break;
    }
    return std::nullopt;
}

// The minimum is applied last, so it wins over a smaller maximum: value 50 with max 80 and min 100
// ends at 100. Limits that do not resolve are ignored, and the result is not negative.
float Clamp(float value, const Length& min, const Length& max, std::optional<float> reference) {
    if (const auto upper = Resolve(max, reference)) {
        value = std::min(value, *upper);
    }
    if (const auto lower = Resolve(min, reference)) {
        value = std::max(value, *lower);
    }
    return std::max(0.0f, value);
}

// Absolute children are left to LayoutAbsolute; children with display none get no layout at all
// and keep whatever rectangle they had.
bool InFlow(const Element& child) {
    return child.Style().display != Display::None && child.Style().position != Position::Absolute;
}

// The child's own align-self comes first, then the parent's align-items; auto in both places means
// stretch.
Align CrossAlign(const Element& parent, const Element& child) {
    Align align = child.Style().alignSelf;
    if (align == Align::Auto) {
        align = parent.Style().alignItems;
    }
    return align == Align::Auto ? Align::Stretch : align;
}

// Start and stretch need no offset. Free space may be negative when a column child is wider than
// the content box: with -20, centring gives -10, so the child overflows evenly on both sides.
float AlignOffset(Align align, float freeSpace) {
    switch (align) {
    case Align::Center:
        return freeSpace * 0.5f;
    case Align::FlexEnd:
        return freeSpace;
    default:
        return 0.0f;
    }
}

TextLayoutOptions TextOptions(const Element& element, std::optional<float> wrapWidth) {
    const ResolvedStyle& s = element.Style();
    TextLayoutOptions options;
    // The text layout takes a whole font size, so the resolved one is rounded and kept at 1 or
    // more.
    options.base.size = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(s.fontSize)));
    options.base.bold = s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic;
    options.base.italic = s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic;
    options.richText = element.RichText();
    // Without a wrap width the text is not broken to fit, which serves both nowrap styles and
    // MaxContentWidth, which passes no width.
    if (s.whiteSpace == WhiteSpace::Normal) {
        options.wrapWidth = wrapWidth;
    }
    return options;
}

// Where the flow puts the first child and the gap between children, for left-over space.
void JustifySpacing(Justify justify, float freeSpace, std::size_t count, float& start, float& between) {
    start = 0.0f;
    between = 0.0f;
    // With nothing left over the children stay packed from the start, so an overflowing line runs
    // past the end instead of being centred or pushed back.
    if (freeSpace <= 0.0f) {
        return;
    }
    switch (justify) {
    case Justify::Center:
        start = freeSpace * 0.5f;
        break;
    case Justify::FlexEnd:
        start = freeSpace;
        break;
    case Justify::SpaceBetween:
        // A lone child has no gap to widen, and the check avoids dividing by zero. With 60 left
        // over and 4 children, the three gaps get 20 each.
        if (count > 1) {
            between = freeSpace / static_cast<float>(count - 1);
        }
        break;
    case Justify::FlexStart:
        break;
    }
}

} // namespace

// The caller has already added margins to the position and applied the limits to the width; a
// height passed in is likewise used as it is. Without one, the style or the content decides.
float LayoutEngine::Layout(Element& element, Vector2 position, float width, std::optional<float> height) {
    const ResolvedStyle& s = element.resolved_;
    width = std::max(0.0f, width);
    const float frameWidth = s.padding.Horizontal() + s.borderWidth.Horizontal();
    const float frameHeight = s.padding.Vertical() + s.borderWidth.Vertical();
    if (!height) {
        // Only a pixel height can resolve here, because there is no reference. Percentage heights
        // are resolved earlier by ChildHeight, which knows the parent's content height.
        if (const auto own = Resolve(s.height, std::nullopt)) {
            height = Clamp(*own, s.minHeight, s.maxHeight, std::nullopt);
        }
    }
    const float contentWidth = std::max(0.0f, width - frameWidth);
    std::optional<float> contentHeight;
    if (height) {
        contentHeight = std::max(0.0f, *height - frameHeight);
    }
    const Vector2 origin{position.x + s.borderWidth.left + s.padding.left,
                         position.y + s.borderWidth.top + s.padding.top};

    // Text is laid out before the height is settled because its wrapped height feeds the natural
    // height below.
    element.textBlock_ =
        element.text_.empty() ? TextBlock{} : LayoutText(element.text_, TextOptions(element, contentWidth));

    // Children are laid out unscrolled and moved by the offset once the extent is known (a kind with its
    // own layout places its children for its offset itself).
    const bool scrolls = s.overflow == Overflow::Scroll;
    const bool custom = element.CustomLayout();
    Element::ChildrenLayout children{};
    if (custom) {
        children = element.LayoutChildren(*this, origin, contentWidth, contentHeight);
    } else {
        float natural = 0.0f;
        children.extent = LayoutFlex(element, origin, contentWidth, contentHeight, natural);
        children.naturalHeight = natural;
    }

    // Text and children share the same content box, so the larger counts, not the sum: text 20
    // high over children 50 high gives 50 plus the frame.
    const float contentNatural = std::max(element.textBlock_.height, children.naturalHeight);
    const float finalHeight =
        height ? *height : Clamp(contentNatural + frameHeight, s.minHeight, s.maxHeight, std::nullopt);
    element.rect_ = Rect(position.x, position.y, width, finalHeight);
    element.extent_ = {std::max(children.extent.x, element.textBlock_.width),
                       std::max(children.extent.y, element.textBlock_.height)};

    // This waits for finalHeight, since bottom offsets and percentage heights refer to the
    // finished padding box. That box lies inside the border but includes the padding.
    LayoutAbsolute(element, {position.x + s.borderWidth.left, position.y + s.borderWidth.top},
                   {std::max(0.0f, width - s.borderWidth.Horizontal()),
                    std::max(0.0f, finalHeight - s.borderWidth.Vertical())});

    if (scrolls) {
        const Vector2 limit = element.MaxScrollOffset();
        const Vector2 clamped{std::min(element.scroll_.x, limit.x), std::min(element.scroll_.y, limit.y)};
        // Flow children were placed unscrolled, so they move by the full offset. Custom children
        // already sit at scroll_, so they move by the correction alone: an offset of 120 limited
        // to 100 moves them 20 down.
        const Vector2 shift = custom ? element.scroll_ - clamped : -clamped;
        for (const auto& child : element.children_) {
            // Absolute children are skipped, so they stay in place while the flow scrolls beneath
            // or above them.
            if (InFlow(*child)) {
                Translate(*child, shift);
            }
        }
        element.scroll_ = clamped;
    } else {
        // Clearing the offset keeps a stale one from returning if the element's overflow style
        // changes back to scroll.
        element.scroll_ = Vector2::Zero();
    }
    return finalHeight;
}

// Returns the extent of the in-flow children, margins included, and hands back their stacked
// height through naturalHeight, from which Layout derives an unspecified height.
Vector2 LayoutEngine::LayoutFlex(Element& element, Vector2 origin, float contentWidth,
                                 std::optional<float> contentHeight, float& naturalHeight) {
    const ResolvedStyle& s = element.resolved_;
    std::vector<Element*> items;
    for (const auto& child : element.children_) {
        if (InFlow(*child)) {
            items.push_back(child.get());
        }
    }
    if (items.empty()) {
        naturalHeight = 0.0f;
        return Vector2::Zero();
    }

    if (s.flexDirection == FlexDirection::Column) {
        float cursor = 0.0f;
        float widest = 0.0f;
        float growTotal = 0.0f;
        for (Element* child : items) {
            const ResolvedStyle& cs = child->resolved_;
            const Align align = CrossAlign(element, *child);
            // A child with a width of its own keeps it even when aligned to stretch; it then sits
            // at the start edge.
            const bool stretch = align == Align::Stretch && cs.width.IsAuto();
            const float w = ChildWidth(*child, contentWidth, stretch);
            // Margins are taken out before aligning: a child 80 wide with margins of 10 in a
            // content width of 200 leaves 100, so centring puts it at 10 + 50 = 60.
            const float x =
                origin.x + cs.margin.left + AlignOffset(align, contentWidth - cs.margin.Horizontal() - w);
            const std::optional<float> h = ChildHeight(*child, contentHeight);
            const float laid = Layout(*child, {x, origin.y + cursor + cs.margin.top}, w, h);
            cursor += cs.margin.top + laid + cs.margin.bottom;
            widest = std::max(widest, w + cs.margin.Horizontal());
            // A child with a definite height does not grow, so its flex-grow must stay out of the
            // total or part of the space would go unclaimed. The test for grows below has to match
            // this one.
            if (!h) {
                growTotal += cs.flexGrow;
            }
        }
        // With an unknown container height there is no left-over space to share, and the children
        // keep their natural stack.
        if (contentHeight) {
            const float freeSpace = *contentHeight - cursor;
            if (freeSpace > kEpsilon && growTotal > 0.0f) {
                // Growth shifts the children that follow, so the stack is walked again from the
                // top.
                cursor = 0.0f;
                for (Element* child : items) {
                    const ResolvedStyle& cs = child->resolved_;
                    const float y = origin.y + cursor + cs.margin.top;
                    const bool grows = cs.flexGrow > 0.0f && !ChildHeight(*child, contentHeight);
                    if (grows) {
                        // Growth adds to the natural height: 90 left over with factors 1 and 2
                        // adds 30 and 60. Space refused by a maximum is not handed to the
                        // siblings.
                        const float grown = Clamp(child->rect_.Height() + freeSpace * cs.flexGrow / growTotal,
                                                  cs.minHeight, cs.maxHeight, contentHeight);
                        // A grown child needs a full layout because its own children may depend on
                        // its height; the others keep their size and are just moved.
                        Layout(*child, {child->rect_.X(), y}, child->rect_.Width(), grown);
                    } else {
                        Translate(*child, {0.0f, y - child->rect_.Y()});
                    }
                    cursor += cs.margin.top + child->rect_.Height() + cs.margin.bottom;
                }
            } else if (freeSpace > kEpsilon) {
                float start = 0.0f;
                float between = 0.0f;
                JustifySpacing(s.justifyContent, freeSpace, items.size(), start, between);
                for (std::size_t i = 0; i < items.size(); ++i) {
                    Translate(*items[i], {0.0f, start + between * static_cast<float>(i)});
                }
            }
        }
        naturalHeight = cursor;
        return {widest, cursor};
    }

    // Rows: break the items into lines, then size and place each line.
    struct Item {
        Element* element;
        float width;
    };
    const bool wrap = s.flexWrap == FlexWrap::Wrap;
    std::vector<std::vector<Item>> lines(1);
    float lineWidth = 0.0f;
    for (Element* child : items) {
        const ResolvedStyle& cs = child->resolved_;
        const float w = ChildWidth(*child, contentWidth, false);
        const float outer = w + cs.margin.Horizontal();
        // The check for an empty line lets an item wider than the container take a line of its own
        // without leaving a blank one before it. Three items of 40 in a width of 100 break after
        // the second, since 120 exceeds 100.
        if (wrap && !lines.back().empty() && lineWidth + outer > contentWidth + kEpsilon) {
            lines.emplace_back();
            lineWidth = 0.0f;
        }
        lines.back().push_back({child, w});
        lineWidth += outer;
    }

    float y = 0.0f;
    float widest = 0.0f;
    // A single line in a container of known height fills that height; wrapped lines are as high as
    // their tallest item.
    const bool singleDefinite = !wrap && contentHeight.has_value();
    for (std::vector<Item>& line : lines) {
        float used = 0.0f;
        float growTotal = 0.0f;
        float shrinkTotal = 0.0f;
        for (const Item& item : line) {
            const ResolvedStyle& cs = item.element->resolved_;
            used += item.width + cs.margin.Horizontal();
            growTotal += cs.flexGrow;
            // Shrinking is weighted by width, so wide items give up more. Widths 100 and 300 in a
            // content width of 300, both with factor 1, lose 25 and 75.
            shrinkTotal += cs.flexShrink * item.width;
        }
        float freeSpace = contentWidth - used;
        if (freeSpace > kEpsilon && growTotal > 0.0f) {
            for (Item& item : line) {
                const ResolvedStyle& cs = item.element->resolved_;
                item.width = Clamp(item.width + freeSpace * cs.flexGrow / growTotal, cs.minWidth, cs.maxWidth,
                                   contentWidth);
            }
        } else if (freeSpace < -kEpsilon && !wrap && shrinkTotal > 0.0f) {
            for (Item& item : line) {
                const ResolvedStyle& cs = item.element->resolved_;
                const float share = cs.flexShrink * item.width / shrinkTotal;
                item.width = Clamp(item.width + freeSpace * share, cs.minWidth, cs.maxWidth, contentWidth);
            }
        }
        // The limits may have stopped items from growing or shrinking fully, so the space is
        // measured again before justifying.
        used = 0.0f;
        for (const Item& item : line) {
            used += item.width + item.element->resolved_.margin.Horizontal();
        }
        freeSpace = contentWidth - used;
        float start = 0.0f;
        float between = 0.0f;
        JustifySpacing(s.justifyContent, freeSpace, line.size(), start, between);

        float x = start;
        float tallest = 0.0f;
        for (const Item& item : line) {
            Element& child = *item.element;
            const ResolvedStyle& cs = child.resolved_;
            std::optional<float> h = ChildHeight(child, contentHeight);
            // Giving a stretched child its height at once normally spares it the second layout
            // below.
            if (!h && singleDefinite && CrossAlign(element, child) == Align::Stretch) {
                h = std::max(0.0f, *contentHeight - cs.margin.Vertical());
            }
            const float laid =
                Layout(child, {origin.x + x + cs.margin.left, origin.y + y + cs.margin.top}, item.width, h);
            x += item.width + cs.margin.Horizontal() + between;
            tallest = std::max(tallest, laid + cs.margin.Vertical());
        }
        const float lineHeight = singleDefinite ? std::max(*contentHeight, tallest) : tallest;
        for (const Item& item : line) {
            Element& child = *item.element;
            const ResolvedStyle& cs = child.resolved_;
            const Align align = CrossAlign(element, child);
            const float outer = child.rect_.Height() + cs.margin.Vertical();
            if (align == Align::Stretch) {
                // Lines without a known height learn it from their tallest item, so shorter
                // auto-height children are laid out again to match. A percentage height that could
                // not resolve is not auto and is left alone.
                if (cs.height.IsAuto() && outer < lineHeight - kEpsilon) {
                    Layout(
                        child, child.rect_.Position(), child.rect_.Width(),
                        Clamp(lineHeight - cs.margin.Vertical(), cs.minHeight, cs.maxHeight, contentHeight));
                }
            } else if (const float offset = AlignOffset(align, lineHeight - outer); offset > 0.0f) {
                Translate(child, {0.0f, offset});
            }
        }
        // The last item also added a gap after itself, which is not part of the line's width.
        widest = std::max(widest, x - between);
        y += lineHeight;
    }
    naturalHeight = y;
    return {widest, y};
}

// A width of its own wins, then stretching, then the content's width capped at the space inside
// the margins: content of 300 in a width of 200 with margins of 10 gives 180. Percentages refer to
// the full content width, margins not deducted.
float LayoutEngine::ChildWidth(Element& child, float contentWidth, bool stretch) {
    const ResolvedStyle& cs = child.resolved_;
    const float available = std::max(0.0f, contentWidth - cs.margin.Horizontal());
    float width = 0.0f;
    if (const auto own = Resolve(cs.width, contentWidth)) {
        width = *own;
    } else if (stretch) {
        width = available;
    } else {
        width = std::min(MaxContentWidth(child), available);
    }
    return Clamp(width, cs.minWidth, cs.maxWidth, contentWidth);
}

// An empty result marks the height as open, which is what lets LayoutFlex grow or stretch the
// child and LayoutAbsolute size it from top and bottom.
std::optional<float> LayoutEngine::ChildHeight(Element& child, std::optional<float> contentHeight) {
    const ResolvedStyle& cs = child.resolved_;
    if (const auto own = Resolve(cs.height, contentHeight)) {
        return Clamp(*own, cs.minHeight, cs.maxHeight, contentHeight);
    }
    return std::nullopt;
}

float LayoutEngine::MaxContentWidth(Element& element) {
    // The result is kept for the pass, so nested containers do not measure the same subtree again
    // at each level. Text or style changed after the first measurement is not seen until a pass
    // with another number.
    if (element.maxContentPass_ == pass_) {
        return element.maxContentWidth_;
    }
    const ResolvedStyle& s = element.resolved_;
    float width = 0.0f;
    // Percentage widths have no reference here, so such an element is measured by its content
    // instead.
    if (const auto own = Resolve(s.width, std::nullopt)) {
        width = *own;
    } else {
        float content = 0.0f;
        if (!element.text_.empty()) {
            content = LayoutText(element.text_, TextOptions(element, std::nullopt)).width;
        }
        float children = 0.0f;
        for (const auto& child : element.children_) {
            if (!InFlow(*child)) {
                continue;
            }
            const float outer = MaxContentWidth(*child) + child->resolved_.margin.Horizontal();
            // Children of a row sit side by side and add up; children of a column share the width,
            // so the widest decides.
            children = s.flexDirection == FlexDirection::Row ? children + outer : std::max(children, outer);
        }
        width = std::max(content, children) + s.padding.Horizontal() + s.borderWidth.Horizontal();
    }
    width = Clamp(width, s.minWidth, s.maxWidth, std::nullopt);
    // Text is measured with a rounded width; a hair of slack keeps it from wrapping at its own size.
    width = std::ceil(width);
    element.maxContentWidth_ = width;
    element.maxContentPass_ = pass_;
    return width;
}

void LayoutEngine::LayoutAbsolute(Element& element, Vector2 paddingOrigin, Vector2 paddingSize) {
    for (const auto& owned : element.children_) {
        Element& child = *owned;
        const ResolvedStyle& cs = child.resolved_;
        if (cs.display == Display::None || cs.position != Position::Absolute) {
            continue;
        }
        const auto left = Resolve(cs.left, paddingSize.x);
        const auto right = Resolve(cs.right, paddingSize.x);
        const auto top = Resolve(cs.top, paddingSize.y);
        const auto bottom = Resolve(cs.bottom, paddingSize.y);
        float width = 0.0f;
        if (const auto own = Resolve(cs.width, paddingSize.x)) {
            width = *own;
        } else if (left && right) {
            width = paddingSize.x - *left - *right - cs.margin.Horizontal();
        } else {
            width = std::min(MaxContentWidth(child), paddingSize.x);
        }
        width = Clamp(width, cs.minWidth, cs.maxWidth, paddingSize.x);
        std::optional<float> height = ChildHeight(child, paddingSize.y);
        if (!height && top && bottom) {
            height = std::max(0.0f, paddingSize.y - *top - *bottom - cs.margin.Vertical());
        }
        float x = paddingOrigin.x + cs.margin.left;
        // Left wins when both sides are set. With neither, the child sits at the padding box's
        // left edge plus its margin.
        if (left) {
            x += *left;
        } else if (right) {
            x = paddingOrigin.x + paddingSize.x - *right - cs.margin.right - width;
        }
        const float y = paddingOrigin.y + cs.margin.top + top.value_or(0.0f);
        const float laid = Layout(child, {x, y}, width, height);
        // The height is known only after layout, so a child held by its bottom alone is laid out
        // at the top and then moved. In a padding height of 200, bottom 10 and a laid height of 50
        // move it down by 140 when it has no margins.
        if (!top && bottom) {
            Translate(child, {0.0f, paddingOrigin.y + paddingSize.y - *bottom - cs.margin.bottom - laid - y});
        }
    }
}

// Rectangles are in panel pixels, not relative to the parent, so the whole subtree has to move
// along. Sizes stay as they are, which makes this cheaper than another layout.
void LayoutEngine::Translate(Element& element, Vector2 delta) {
    if (delta.x == 0.0f && delta.y == 0.0f) {
        return;
    }
    element.rect_.SetPosition(element.rect_.Position() + delta);
    for (const auto& child : element.children_) {
        Translate(*child, delta);
    }
}

// Layout reads resolved styles without computing them, so an element created during the pass must
// come through here first, as the list view does with its rows.
void LayoutEngine::ResolveStyle(Element& subtree) {
    panel_.ResolveSubtree(subtree);
}

} // namespace engine::uitk
