// Panel: the style pass, the layout pass, hit testing, pointer and key handling, pop-ups and schedules.
#include "engine/uitk/Panel.h"

#include "engine/uitk/Layout.h"
#include "engine/uitk/StyleSheet.h"

#include <algorithm>
#include <cmath>

namespace engine::uitk {

namespace {

// Pixels (at scale 1) the pointer moves before a press over scrollable content becomes a scroll.
constexpr float kDragThreshold = 12.0f;
// Pixels (at scale 1) one wheel notch scrolls.
constexpr float kWheelStep = 60.0f;

// The panel's top element: every child is a layer as large as the panel.
class PanelRoot final : public Element {
public:
    // The parent's HierarchyAdd and panel_ wiring happen in Panel's constructor, so a root made on
    // its own belongs to no panel.
    PanelRoot() : Element("Panel") {}
    std::string_view TypeName() const override { return "Panel"; }

protected:
    bool CustomLayout() const override { return true; }
    ChildrenLayout LayoutChildren(LayoutEngine& engine, Vector2 origin, float contentWidth,
                                  std::optional<float> contentHeight) override {
        const float height = contentHeight.value_or(0.0f);
        for (const auto& layer : Children()) {
            if (layer->Style().display != Display::None) {
                // Every displayed layer gets the same origin and size, so layers lie on top of
                // each other instead of sharing the space.
                engine.Layout(*layer, origin, contentWidth, height);
            }
        }
        return {{contentWidth, height}, height};
    }
};

// Any one of these is enough: being pressable, scrolling, having text, or a background or border
// that isn't fully transparent. A border also needs width on at least one side, so a colour alone
// doesn't count.
bool IsHitTarget(const Element& element, const ResolvedStyle& s, bool interactive) {
    if (interactive || s.overflow == Overflow::Scroll || !element.Text().empty()) {
        return true;
    }
    const bool border = s.borderColor.a > 0.0f && (s.borderWidth.top > 0.0f || s.borderWidth.right > 0.0f ||
                                                   s.borderWidth.bottom > 0.0f || s.borderWidth.left > 0.0f);
    return s.backgroundColor.a > 0.0f || border;
}

// The layout rectangle less its borders, which is where clipped children can be hit. The clamp
// keeps thick borders from giving a negative size: a width of 10 with borders of 6 and 6 gives 0,
// not -2.
Rect PaddingBox(const Element& element) {
    const Rect& r = element.LayoutRect();
    const Edges& b = element.Style().borderWidth;
    return {r.X() + b.left, r.Y() + b.top, std::max(0.0f, r.Width() - b.Horizontal()),
            std::max(0.0f, r.Height() - b.Vertical())};
}

} // namespace

// Resolves styles top-down: the default sheet, then the sheets of every ancestor from the root, then the
// element's inline style.
class StyleResolver {
public:
    explicit StyleResolver(float scale) : scale_(scale) {}

    // The parent's style must be resolved already. `sheets` is one stack shared by the whole
    // recursion: an element pushes its own sheets, its subtree sees them, and they are popped
    // before its siblings are resolved.
    void Resolve(Element& element, const ResolvedStyle& parent, bool parentEnabled,
                 std::vector<const std::vector<StyleRule>*>& sheets) {
        std::size_t pushed = 0;
        for (const Ref<StyleSheet>& ref : element.sheets_) {
            if (const StyleSheet* sheet = ref.Get()) {
                sheets.push_back(&sheet->Rules());
                ++pushed;
            }
        }
        const bool enabled = parentEnabled && element.enabled_;
        // The inherited enabled state is written before any selector is matched, so matching sees
        // the element's current state rather than that of the last pass.
        element.pseudo_ =
            enabled ? (element.pseudo_ & ~PseudoState::Disabled) : (element.pseudo_ | PseudoState::Disabled);

        // One buffer serves the whole recursion. That works because the matches are used up before
        // the children are visited.
        matches_.clear();
        for (std::size_t si = 0; si < sheets.size(); ++si) {
            const std::vector<StyleRule>& rules = *sheets[si];
            for (std::size_t ri = 0; ri < rules.size(); ++ri) {
                bool matched = false;
                Specificity best;
                for (const Selector& selector : rules[ri].selectors) {
                    if (selector.Matches(element)) {
                        // A rule with several matching selectors is applied once, with the highest
                        // specificity among those that match. Selectors that don't match have no
                        // influence on it.
                        if (!matched || best < selector.GetSpecificity()) {
                            best = selector.GetSpecificity();
                        }
                        matched = true;
                    }
                }
                if (matched) {
                    matches_.push_back({best, &rules[ri].declarations});
                }
            }
        }
        // Later declarations overwrite earlier ones, so ascending order lets the most specific
        // rule win. The sort must be stable: at equal specificity, the rule from the deeper sheet,
        // or the later one in the same sheet, has to stay last.
        std::stable_sort(matches_.begin(), matches_.end(),
                         [](const Match& a, const Match& b) { return a.specificity < b.specificity; });
        ResolvedStyle style = ResolvedStyle::InheritFrom(parent);
        for (const Match& match : matches_) {
            for (const StyleDeclaration& d : match.declarations->Items()) {
                style.Apply(d, scale_);
            }
        }
        // Inline declarations come after every rule and so win whatever the specificity.
        for (const StyleDeclaration& d : element.inline_.Items()) {
            style.Apply(d, scale_);
        }
        element.resolved_ = style;
        // Children inherit from the stored style, so it has to be final before this loop.
        for (const auto& child : element.children_) {
            Resolve(*child, element.resolved_, enabled, sheets);
        }
        // Only sheets that were really pushed are removed; null references were not counted.
        sheets.resize(sheets.size() - pushed);
    }

    ResolvedStyle Base() const {
        ResolvedStyle base;
        // This size is not set through Apply, which is where declared values receive the scale, so
        // it is scaled here.
        base.fontSize *= scale_;
        return base;
    }

private:
    // Points into a sheet's rules, so it is good only while those rules stay unchanged.
    struct Match {
        Specificity specificity;
        const StyleDeclarations* declarations;
    };
    float scale_;
    std::vector<Match> matches_;
};

Panel::Panel() : root_(std::make_unique<PanelRoot>()) {
    root_->panel_ = this;
    auto overlay = std::make_unique<Element>("Overlay");
    // The overlay fills the panel above all content, so it must not take presses itself. Its
    // pop-ups can still be hit, because PickIn tests children before it looks at the picking mode.
    overlay->EditInlineStyle().Set(StyleProperty::Picking, Picking::Ignore);
    overlay_ = root_->HierarchyAdd(std::move(overlay));
}

Panel::~Panel() {
    // Elements must not reach a panel that is going away.
    root_->panel_ = nullptr;
}

Element& Panel::AddLayer(std::unique_ptr<Element> layer) {
    // Relies on the overlay being the last child. With two layers and the overlay, the count is 3
    // and the new layer goes in at index 2, pushing the overlay to 3.
    return *root_->HierarchyInsert(root_->ChildCount() - 1, std::move(layer));
}

void Panel::SetSize(Vector2 size) {
    size.x = std::max(0.0f, size.x);
    size.y = std::max(0.0f, size.y);
    if (size != size_) {
        size_ = size;
        MarkLayoutDirty();
    }
}

void Panel::SetScale(float scale) {
    // Zero, negative and NaN scales all fail the comparison and become 1.
    scale = scale > 0.0f ? scale : 1.0f;
    if (scale != scale_) {
        scale_ = scale;
        // The scale is worked into the resolved styles, so a new layout alone would not pick it
        // up.
        MarkStyleDirty();
    }
}

void Panel::MarkStyleDirty() {
    // Changes made by a running pass are not marked. Otherwise rows created during layout could
    // leave the styles dirty and cause another full pass at the next Update.
    if (!inPass_) {
        styleDirty_ = true;
        layoutDirty_ = true;
    }
}

void Panel::MarkLayoutDirty() {
    if (!inPass_) {
        layoutDirty_ = true;
    }
}

void Panel::Update() {
    if (styleDirty_) {
        ResolveStyles();
        styleDirty_ = false;
        // Layout reads the resolved styles, so a style pass is followed by a layout pass in the
        // same call.
        layoutDirty_ = true;
    }
    if (layoutDirty_) {
        inPass_ = true;
        ++layoutPasses_;
        LayoutEngine engine(*this, layoutPasses_);
        engine.Layout(*root_, Vector2::Zero(), size_.x, size_.y);
        inPass_ = false;
        layoutDirty_ = false;
    }
}

void Panel::ResolveStyles() {
    inPass_ = true;
    StyleResolver resolver(scale_);
    std::vector<const std::vector<StyleRule>*> sheets{&StyleSheet::DefaultRules()};
    resolver.Resolve(*root_, resolver.Base(), true, sheets);
    inPass_ = false;
}

// Resolves one branch without a full style pass. The styles of its ancestors must be current,
// since the result inherits from them.
void Panel::ResolveSubtree(Element& element) {
    StyleResolver resolver(scale_);
    std::vector<const std::vector<StyleRule>*> sheets{&StyleSheet::DefaultRules()};
    std::vector<const Element*> ancestors;
    for (const Element* up = element.Parent(); up != nullptr; up = up->Parent()) {
        ancestors.push_back(up);
    }
    // The ancestors were gathered from the element upwards; walking them backwards pushes the
    // root's sheets first, the order a full pass uses. The element's own sheets are left to
    // Resolve, which would otherwise see them twice.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        for (const Ref<StyleSheet>& ref : (*it)->sheets_) {
            if (const StyleSheet* sheet = ref.Get()) {
                sheets.push_back(&sheet->Rules());
            }
        }
    }
    const Element* parent = element.Parent();
    // This may run inside another pass. Restoring the old value, rather than clearing it, keeps
    // marks ignored for the rest of that pass.
    const bool saved = inPass_;
    inPass_ = true;
    resolver.Resolve(element, parent != nullptr ? parent->Style() : resolver.Base(),
                     parent == nullptr || parent->EnabledInHierarchy(), sheets);
    inPass_ = saved;
}

Element* Panel::Pick(Vector2 point) const {
    return PickIn(*root_, point);
}

Element* Panel::PickIn(Element& element, Vector2 point) const {
    const ResolvedStyle& s = element.Style();
    if (!element.Visible() || s.display == Display::None) {
        return nullptr;
    }
    // Visible overflow lets children be hit outside their parent; with other modes the point must
    // be within the parent's padding box.
    if (s.overflow == Overflow::Visible || PaddingBox(element).Contains(point)) {
        const auto& children = element.Children();
        // Last to first, because later siblings lie on top; this is what puts pop-ups before
        // content.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (Element* hit = PickIn(**it, point)) {
                return hit;
            }
        }
    }
    // Ignore excludes only this element: its children have had their turn above.
    if (s.picking == Picking::Ignore || !element.LayoutRect().Contains(point)) {
        return nullptr;
    }
    return IsHitTarget(element, s, element.Pressable()) ? &element : nullptr;
}

bool Panel::IsInside(const Element& element, Vector2 point) const {
    const Element* hit = Pick(point);
    // A hit on a descendant counts, such as a label within a button. Because this goes through
    // Pick, a spot covered by something else counts as outside.
    return hit != nullptr && (hit == &element || element.IsAncestorOf(*hit));
}

void Panel::Tick(double nowSeconds) {
    now_ = nowSeconds;
    // Advancing the count first makes everything scheduled before this call due now: an entry
    // stamped 7 runs in tick 8.
    ++tick_;
    closed_.clear();
    if (!scheduled_.empty()) {
        std::vector<Scheduled> due;
        std::vector<Scheduled> later;
        for (Scheduled& entry : scheduled_) {
            (entry.tick < tick_ ? due : later).push_back(std::move(entry));
        }
        // The list is settled before any action runs. An action that schedules another appends to
        // it with the current tick, so the new one waits for the next frame and this loop is
        // undisturbed.
        scheduled_ = std::move(later);
        for (Scheduled& entry : due) {
            // Checked just before each call, since an earlier action may have destroyed the owner.
            if (!entry.owner.expired() && entry.action) {
                entry.action();
            }
        }
    }
    if (captured_) {
        if (Element* pressed = pressed_.Get()) {
            // The last known point is tested anew each tick, so a still pointer counts as outside
            // once the element moves away or is covered.
            pressed->OnHeld(nowSeconds, IsInside(*pressed, lastPoint_));
        }
    }
}

bool Panel::PointerDown(Vector2 point, double nowSeconds) {
    now_ = nowSeconds;
    pressPoint_ = lastPoint_ = point;
    Element* target = Pick(point);
    // The press is used up even when it hits nothing, and no capture starts on this path.
    if (!popups_.empty() && (target == nullptr || !overlay_->IsAncestorOf(*target))) {
        ClosePopups();
        return true;
    }
    if (target == nullptr) {
        return false;
    }
    captured_ = true;
    dragging_ = false;
    const PointerEventArgs args{point, target, nowSeconds};
    // Handles are taken before the first handler runs. A handler may destroy elements further up,
    // and those then read as null instead of leaving dangling pointers.
    std::vector<ElementHandle<Element>> chain;
    for (Element* e = target; e != nullptr; e = e->Parent()) {
        chain.emplace_back(e);
    }
    for (const ElementHandle<Element>& handle : chain) {
        if (Element* e = handle.Get(); e != nullptr && e->EnabledInHierarchy()) {
            e->pointerDown_.Invoke(args);
        }
    }
    Element* pressable = nullptr;
    Element* focusable = nullptr;
    Element* scroller = nullptr;
    // A second walk, after the handlers, so that elements they disabled or destroyed are passed
    // over. The three roles are found separately: a press on a button in a scrolling list can give
    // the button the press and the list the drag.
    for (const ElementHandle<Element>& handle : chain) {
        Element* e = handle.Get();
        if (e == nullptr || !e->EnabledInHierarchy()) {
            continue;
        }
        if (pressable == nullptr && e->Pressable()) {
            pressable = e;
        }
        if (focusable == nullptr && e->Focusable()) {
            focusable = e;
        }
        if (scroller == nullptr && e->IsScrollContainer()) {
            const Vector2 limit = e->MaxScrollOffset();
            // A container whose content fits is skipped, leaving the drag to an outer one.
            if (limit.x > 0.0f || limit.y > 0.0f) {
                scroller = e;
            }
        }
    }
    // Null when nothing in the chain is focusable, so such a press clears the focus.
    Focus(focusable);
    scrollTarget_ = scroller;
    pressed_ = pressable;
    if (pressable != nullptr) {
        pressable->SetPseudoState(PseudoState::Active, true);
        pressable->OnPress(args);
    }
    return true;
}

void Panel::PointerMove(Vector2 point) {
    const Vector2 delta = point - lastPoint_;
    lastPoint_ = point;
    if (captured_) {
        Element* scroller = scrollTarget_.Get();
        if (!dragging_ && scroller != nullptr &&
            (point - pressPoint_).Magnitude() > kDragThreshold * std::min(scale_, 1.0f)) {
            dragging_ = true;
            if (Element* pressed = pressed_.Get()) {
                pressed->SetPseudoState(PseudoState::Active, false);
                // Forgotten before OnCancel, so this press brings no further OnHeld or OnRelease.
                pressed_.Reset();
                pressed->OnCancel();
            }
            SetHovered(nullptr);
        }
        if (dragging_ && scroller != nullptr) {
            // Subtracting makes the content follow the pointer: moving up by 10 gives a delta of
            // -10 and raises the offset by 10. The first step uses only the latest move, not the
            // whole distance since the press.
            scroller->SetScrollOffset(scroller->ScrollOffset() - delta);
        }
    }
    if (!dragging_) {
        SetHovered(Pick(point));
    }
}

void Panel::PointerUp(Vector2 point) {
    lastPoint_ = point;
    if (!captured_) {
        return;
    }
    Element* pressed = pressed_.Get();
    // Worked out before the drag state is reset below.
    const bool click = pressed != nullptr && !dragging_ && IsInside(*pressed, point);
    captured_ = false;
    dragging_ = false;
    scrollTarget_.Reset();
    ReleasePress(click);
}

void Panel::ReleasePress(bool click) {
    Element* pressed = pressed_.Get();
    pressed_.Reset();
    if (pressed != nullptr) {
        pressed->SetPseudoState(PseudoState::Active, false);
        // Last: the handler may take the element out of the tree.
        pressed->OnRelease(click);
    }
}

void Panel::PointerLeave() {
    // Only hover ends; a held press keeps its capture and can still drag or be released.
    SetHovered(nullptr);
}

bool Panel::Scroll(Vector2 point, Vector2 notches) {
    for (Element* e = Pick(point); e != nullptr; e = e->Parent()) {
        if (!e->IsScrollContainer()) {
            continue;
        }
        const Vector2 limit = e->MaxScrollOffset();
        // The test is on the scroll range, not the current offset, so a container at its end still
        // takes the wheel instead of passing it outwards.
        if (limit.x <= 0.0f && limit.y <= 0.0f) {
            continue;
        }
        const float step = kWheelStep * scale_;
        // Positive notches lower the offset: one notch up at scale 2 takes 120 pixels off y.
        e->SetScrollOffset({e->ScrollOffset().x - notches.x * step, e->ScrollOffset().y - notches.y * step});
        return true;
    }
    return false;
}

bool Panel::KeyDown(KeyCode key, bool shift) {
    // Handled before the focused element, which therefore never receives Tab through OnKey.
    if (key == KeyCode::Tab) {
        MoveFocus(shift ? -1 : 1);
        return true;
    }
    if (Element* focused = focused_.Get(); focused != nullptr && focused->EnabledInHierarchy()) {
        if (focused->OnKey(key)) {
            return true;
        }
    }
    // Reached only if the focused element did not use Escape itself.
    if (key == KeyCode::Escape && HasPopups()) {
        ClosePopups();
        return true;
    }
    return false;
}

void Panel::Focus(Element* element) {
    Element* old = focused_.Get();
    if (old == element) {
        return;
    }
    if (old != nullptr) {
        old->SetPseudoState(PseudoState::Focus, false);
    }
    focused_ = element;
    if (element != nullptr) {
        element->SetPseudoState(PseudoState::Focus, true);
    }
}

void Panel::MoveFocus(int direction) {
    std::vector<Element*> candidates;
    // While a pop-up is open, Tab stays within the overlay.
    Element& scope = HasPopups() ? *overlay_ : *root_;
    scope.Visit([&](Element& e) {
        if (e.Focusable() && e.EnabledInHierarchy() && e.VisibleInHierarchy() && e.DisplayedInHierarchy()) {
            candidates.push_back(&e);
        }
        return true;
    });
    if (candidates.empty()) {
        Focus(nullptr);
        return;
    }
    const auto at = std::find(candidates.begin(), candidates.end(), focused_.Get());
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(candidates.size());
    std::ptrdiff_t next = 0;
    // Nothing is focused, or the focused element is not a candidate: start from the first or the
    // last.
    if (at == candidates.end()) {
        next = direction > 0 ? 0 : count - 1;
    } else {
        // Adding the count keeps the value from going negative: with 5 candidates, going back from
        // 0 gives (0 - 1 + 5) % 5 = 4.
        next = ((at - candidates.begin()) + direction + count) % count;
    }
    Focus(candidates[static_cast<std::size_t>(next)]);
}

void Panel::SetHovered(Element* element) {
    Element* old = hovered_.Get();
    if (old == element) {
        return;
    }
    // Hover covers the element and all its ancestors. The old chain is cleared before the new one
    // is set, so ancestors common to both end up hovered.
    for (Element* e = old; e != nullptr; e = e->Parent()) {
        e->SetPseudoState(PseudoState::Hover, false);
    }
    hovered_ = element;
    for (Element* e = element; e != nullptr; e = e->Parent()) {
        e->SetPseudoState(PseudoState::Hover, true);
    }
}

Element* Panel::ShowPopup(std::unique_ptr<Element> popup, std::function<void()> onClose) {
    // Added last, so it lies above pop-ups already open. The overlay owns it; the returned pointer
    // is for later use with ClosePopup.
    Element* shown = overlay_->HierarchyAdd(std::move(popup));
    popups_.push_back({shown, std::move(onClose)});
    return shown;
}

void Panel::ClosePopup(Element* popup) {
    const auto it = std::find_if(popups_.begin(), popups_.end(),
                                 [&](const Popup& p) { return p.element.Get() == popup; });
    // The null test matters even when the search succeeds, because an entry whose element is gone
    // also reads as null.
    if (popup == nullptr || it == popups_.end()) {
        return;
    }
    std::function<void()> onClose = std::move(it->onClose);
    // The entry is gone before the callback runs, so the callback may open or close pop-ups, and
    // closing this one again does nothing.
    popups_.erase(it);
    if (std::unique_ptr<Element> owned = overlay_->HierarchyRemove(*popup)) {
        closed_.push_back(std::move(owned));
    }
    if (onClose) {
        onClose();
    }
}

void Panel::ClosePopups() {
    // Newest first. The list is read afresh each round because callbacks may change it; a pop-up
    // opened by one is closed too. Entries whose element is already gone are dropped without their
    // callback.
    while (!popups_.empty()) {
        Element* popup = popups_.back().element.Get();
        if (popup == nullptr) {
            popups_.pop_back();
            continue;
        }
        ClosePopup(popup);
    }
}

void Panel::ScheduleNextFrame(const Element& owner, std::function<void()> action) {
    // The weak token doesn't keep the owner alive; it only lets Tick see that it is gone.
    scheduled_.push_back({owner.LifeToken(), std::move(action), tick_});
}

} // namespace engine::uitk
