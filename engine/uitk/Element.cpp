// Element: names, classes, flags, the hierarchy and queries.
#include "engine/uitk/Element.h"

#include "engine/core/Errors.h"
#include "engine/uitk/Panel.h"
#include "engine/uitk/StyleSheet.h"

#include <algorithm>

namespace engine::uitk {

// Maintains a tree of owned elements and tells the panel at its top when something changed. A
// parent holds its children by unique_ptr and each child points back with a raw parent pointer,
// which Adopt and Detach keep in step with the child list. Setters that compare old and new values
// ask for no pass when nothing changed; the others mark either style or layout through the panel
// found by climbing to the root. The life token made at construction expires with the element,
// which is what empties the handles to it.
Element::Element() : token_(std::make_shared<char>('\0')) {}

Element::Element(std::string name) : name_(std::move(name)), token_(std::make_shared<char>('\0')) {}

Element::~Element() = default;

void Element::SetName(std::string name) {
    if (name != name_) {
        name_ = std::move(name);
        MarkStyleDirty();
    }
}

void Element::AddClass(std::string_view name) {
    // Refusing duplicates keeps each class at most once, so RemoveClass needs to erase only one
    // match.
    if (name.empty() || HasClass(name)) {
        return;
    }
    classes_.emplace_back(name);
    MarkStyleDirty();
}

bool Element::RemoveClass(std::string_view name) {
    const auto it = std::find(classes_.begin(), classes_.end(), name);
    if (it == classes_.end()) {
        return false;
    }
    classes_.erase(it);
    MarkStyleDirty();
    return true;
}

bool Element::HasClass(std::string_view name) const {
    return std::find(classes_.begin(), classes_.end(), name) != classes_.end();
}

void Element::ToggleClass(std::string_view name) {
    SetClass(name, !HasClass(name));
}

void Element::SetClass(std::string_view name, bool on) {
    if (on) {
        AddClass(name);
    } else {
        RemoveClass(name);
    }
}

void Element::SetText(std::string text) {
    if (text != text_) {
        // New text can change sizes but not the classes or states, so only layout is marked.
        text_ = std::move(text);
        MarkLayoutDirty();
    }
}

void Element::SetRichText(bool richText) {
    if (richText != richText_) {
        richText_ = richText;
        MarkLayoutDirty();
    }
}

// The answer is worked out from the ancestors each time and not stored: enabling a parent again
// restores its children, except those disabled themselves.
bool Element::EnabledInHierarchy() const {
    for (const Element* e = this; e != nullptr; e = e->parent_) {
        if (!e->enabled_) {
            return false;
        }
    }
    return true;
}

void Element::SetEnabled(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        // Selectors can ask for ":disabled", so the flag affects style and not just input.
        MarkStyleDirty();
    }
}

void Element::SetVisible(bool visible) {
    if (visible != visible_) {
        visible_ = visible;
        MarkLayoutDirty();
    }
}

bool Element::VisibleInHierarchy() const {
    for (const Element* e = this; e != nullptr; e = e->parent_) {
        if (!e->visible_) {
            return false;
        }
    }
    return true;
}

bool Element::DisplayedInHierarchy() const {
    for (const Element* e = this; e != nullptr; e = e->parent_) {
        if (e->resolved_.display == Display::None) {
            return false;
        }
    }
    return true;
}

std::ptrdiff_t Element::IndexInParent() const {
    if (parent_ == nullptr) {
        return -1;
    }
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

Element& Element::TreeRoot() {
    Element* e = this;
    while (e->parent_ != nullptr) {
        e = e->parent_;
    }
    return *e;
}

bool Element::IsAncestorOf(const Element& other) const {
    // The walk starts at the other element's parent, so an element is not its own ancestor.
    for (const Element* e = other.parent_; e != nullptr; e = e->parent_) {
        if (e == this) {
            return true;
        }
    }
    return false;
}

Element* Element::Add(std::unique_ptr<Element> child) {
    Element* container = ContentContainer();
    // The container's own Add runs, so nested containers pass the child further inwards until one
    // returns itself. An override of ContentContainer must lead to such an element, or the calls
    // would never end. Kinds that route children attach their own parts with HierarchyAdd.
    return container == this ? HierarchyAdd(std::move(child)) : container->Add(std::move(child));
}

Element* Element::Insert(std::size_t index, std::unique_ptr<Element> child) {
    Element* container = ContentContainer();
    return container == this ? HierarchyInsert(index, std::move(child))
                             : container->Insert(index, std::move(child));
}

void Element::Clear() {
    Element* container = ContentContainer();
    if (container == this) {
        HierarchyClear();
    } else {
        container->Clear();
    }
}

Element* Element::HierarchyAdd(std::unique_ptr<Element> child) {
    return HierarchyInsert(children_.size(), std::move(child));
}

Element* Element::HierarchyInsert(std::size_t index, std::unique_ptr<Element> child) {
    // Both checks run before the list is touched, so a throw leaves the children as they were; the
    // rejected child is destroyed with the argument. An index equal to the count is valid and
    // appends.
    if (!child) {
        throw ArgumentNullException("Cannot add a null element to '" + name_ + "'.", "child");
    }
    if (index > children_.size()) {
        throw ArgumentOutOfRangeException("Index " + std::to_string(index) + " is past the " +
                                              std::to_string(children_.size()) + " children of '" + name_ +
                                              "'.",
                                          "index");
    }
    Element* raw = child.get();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    // The parent pointer is set only after the insertion succeeded, so a failed allocation leaves
    // no child pointing at a parent that does not own it.
    Adopt(*raw);
    return raw;
}

std::unique_ptr<Element> Element::HierarchyRemove(Element& child) {
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [&](const std::unique_ptr<Element>& c) { return c.get() == &child; });
    if (it == children_.end()) {
        return nullptr;
    }
    // Ownership is moved out first, since erasing the slot would otherwise destroy the child. A
    // caller that ignores the result destroys the child and everything below it.
    std::unique_ptr<Element> owned = std::move(*it);
    children_.erase(it);
    Detach(*owned);
    return owned;
}

void Element::HierarchyClear() {
    if (children_.empty()) {
        return;
    }
    // Children are detached before they are destroyed, so their destructors see no parent.
    std::vector<std::unique_ptr<Element>> gone = std::move(children_);
    children_.clear();
    for (auto& child : gone) {
        Detach(*child);
    }
    MarkStyleDirty();
}

std::unique_ptr<Element> Element::RemoveFromParent() {
    // The result owns this very element, so once the caller drops it, pointers to the element are
    // invalid.
    return parent_ != nullptr ? parent_->HierarchyRemove(*this) : nullptr;
}

// Setting one pointer joins the whole subtree to the panel, because descendants find it by
// climbing. The notice goes through this parent, so adding to a detached tree marks nothing.
void Element::Adopt(Element& child) {
    child.parent_ = this;
    MarkStyleDirty();
}

void Element::Detach(Element& child) {
    // The panel must hear about the change before the child leaves the tree.
    MarkStyleDirty();
    child.parent_ = nullptr;
}

Element* Element::Q(std::string_view name) const {
    Element* found = nullptr;
    Visit([&](Element& e) {
        // Returning false ends the walk at the first match, so with duplicate names the earliest
        // in tree order wins.
        if (e.name_ == name) {
            found = &e;
            return false;
        }
        return true;
    });
    return found;
}

std::vector<Element*> Element::QueryByClass(std::string_view className) const {
    std::vector<Element*> out;
    Visit([&](Element& e) {
        if (e.HasClass(className)) {
            out.push_back(&e);
        }
        return true;
    });
    return out;
}

bool Element::Visit(const std::function<bool(Element&)>& visit) const {
    for (const auto& child : children_) {
        // The element is visited before its children, and a false from either unwinds every level.
        // For A holding B, followed by C, the order is A, B, C. The callback must not add or
        // remove siblings of the element it is given, as that would invalidate this loop.
        if (!visit(*child) || !child->Visit(visit)) {
            return false;
        }
    }
    return true;
}

void Element::SetInlineStyle(StyleDeclarations style) {
    inline_ = std::move(style);
    MarkStyleDirty();
}

StyleDeclarations& Element::EditInlineStyle() {
    // The mark is set before the caller edits. The reference should be used at once: later writes
    // through a kept one tell the panel nothing.
    MarkStyleDirty();
    return inline_;
}

void Element::AddStyleSheet(StyleSheet* sheet) {
    if (sheet == nullptr) {
        return;
    }
    const Ref<StyleSheet> ref(sheet);
    // A sheet added again keeps its old position. To make it win ties over later sheets, remove it
    // first and then add it.
    if (std::find(sheets_.begin(), sheets_.end(), ref) != sheets_.end()) {
        return;
    }
    sheets_.push_back(ref);
    MarkStyleDirty();
}

bool Element::RemoveStyleSheet(StyleSheet* sheet) {
    const auto it = std::find(sheets_.begin(), sheets_.end(), Ref<StyleSheet>(sheet));
    // Null is refused even when an empty entry in the list would compare equal to it.
    if (sheet == nullptr || it == sheets_.end()) {
        return false;
    }
    sheets_.erase(it);
    MarkStyleDirty();
    return true;
}

Rect Element::ContentRect() const {
    const Edges& b = resolved_.borderWidth;
    const Edges& p = resolved_.padding;
    // With borders of 2 and padding of 8 on each side, a box at x 10 and 100 wide has content at x
    // 20 and 80 wide. One only 12 wide would come to -8 and is held at 0.
    return {rect_.X() + b.left + p.left, rect_.Y() + b.top + p.top,
            std::max(0.0f, rect_.Width() - b.Horizontal() - p.Horizontal()),
            std::max(0.0f, rect_.Height() - b.Vertical() - p.Vertical())};
}

void Element::SetScrollOffset(Vector2 offset) {
    // Only the lower limit is applied here; an offset beyond MaxScrollOffset() is stored as given.
    offset.x = std::max(0.0f, offset.x);
    offset.y = std::max(0.0f, offset.y);
    if (offset != scroll_) {
        scroll_ = offset;
        MarkLayoutDirty();
    }
}

Vector2 Element::MaxScrollOffset() const {
    const Rect content = ContentRect();
    // An extent of 500 in a content box 300 high can scroll by 200; content that fits gives 0.
    // Both sizes come from the last layout, so the limit lags behind newer changes.
    return {std::max(0.0f, extent_.x - content.Width()), std::max(0.0f, extent_.y - content.Height())};
}

Panel* Element::GetPanel() const {
    const Element* e = this;
    while (e->parent_ != nullptr) {
        e = e->parent_;
    }
    // Only a panel's root carries the pointer, so moving a subtree needs no update below it. The
    // cost is a climb through all ancestors on each call.
    return e->panel_;
}

// The base places nothing and reports no size; a kind that turns on CustomLayout() supplies its
// own version.
Element::ChildrenLayout Element::LayoutChildren(LayoutEngine&, Vector2, float, std::optional<float>) {
    return {Vector2::Zero(), 0.0f};
}

void Element::SetPseudoState(PseudoState state, bool on) {
    // Other bits are kept: with Hover and Checked set (9), switching Checked (8) off leaves 1, and
    // switching it on again gives 9.
    const PseudoState next = on ? (pseudo_ | state) : (pseudo_ & ~state);
    if (next != pseudo_) {
        pseudo_ = next;
        MarkStyleDirty();
    }
}

void Element::MarkStyleDirty() {
    // A detached tree has no panel to tell, so the notice is dropped; attaching the tree below a
    // panel's root marks the style then.
    if (Panel* panel = GetPanel()) {
        panel->MarkStyleDirty();
    }
}

void Element::MarkLayoutDirty() {
    if (Panel* panel = GetPanel()) {
        panel->MarkLayoutDirty();
    }
}

} // namespace engine::uitk
