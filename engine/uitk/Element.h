// Element: one node of a retained-mode interface tree. It has a name, class names, text, an enabled and
// a visible flag, an inline style and the style sheets that apply below it, and owns its children. A
// panel (Panel.h) resolves its style from the sheets, lays it out and routes the pointer and the keys to
// it; a backend only reads the result (ElementDrawList.h).
//
// Ownership: a parent owns its children (std::unique_ptr). Code that keeps an element beyond the current
// call holds an ElementHandle, which reads empty once the element is gone.
//
// Containers: Add, Insert and Clear act on ContentContainer(), which is the element itself unless a kind
// routes its children into an inner element (a collapsible section's content). The Hierarchy…
// operations always act on the element's own children.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/uitk/Style.h"
#include "engine/uitk/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::uitk {

class Element;
class LayoutEngine;
class Panel;
class StyleSheet;

// Interaction states that selectors can ask for (":hover", ":active", ":focus", ":checked", ":disabled").
enum class PseudoState : std::uint8_t {
    None = 0,
    Hover = 1,
    Active = 2,
    Focus = 4,
    Checked = 8,
    Disabled = 16
};
constexpr PseudoState operator|(PseudoState a, PseudoState b) {
    return static_cast<PseudoState>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr PseudoState operator&(PseudoState a, PseudoState b) {
    return static_cast<PseudoState>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr PseudoState operator~(PseudoState a) {
    return static_cast<PseudoState>(~static_cast<std::uint8_t>(a));
}
constexpr bool HasAll(PseudoState set, PseudoState wanted) {
    return (set & wanted) == wanted;
}

// A pointer event as an element sees it: panel pixels from the top-left corner, y down.
struct PointerEventArgs {
    Vector2 position;
    // The deepest element under the pointer when the event happened.
    Element* target = nullptr;
    // Unscaled seconds since start.
    double time = 0.0;
};

// A weak reference to an element.
template <class T> class ElementHandle {
public:
    ElementHandle() = default;
    ElementHandle(std::nullptr_t) {}
    ElementHandle(T* element);
    template <class U>
    requires std::is_convertible_v<U*, T*> ElementHandle(const ElementHandle<U>& other)
        : element_(other.element_), token_(other.token_) {}

    // Null once the element has been destroyed.
    T* Get() const { return token_.expired() ? nullptr : element_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        element_ = nullptr;
        token_.reset();
    }
    friend bool operator==(const ElementHandle& a, const ElementHandle& b) { return a.Get() == b.Get(); }

private:
    template <class> friend class ElementHandle;
    T* element_ = nullptr;
    std::weak_ptr<void> token_;
};

class Element {
public:
    Element();
    explicit Element(std::string name);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // The kind's name, matched by type selectors ("Button"); "Element" for plain elements.
    virtual std::string_view TypeName() const { return "Element"; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name);

    // Class names, in the order added; each at most once.
    const std::vector<std::string>& Classes() const { return classes_; }
    void AddClass(std::string_view name);
    // False when the element did not have it.
    bool RemoveClass(std::string_view name);
    bool HasClass(std::string_view name) const;
    void ToggleClass(std::string_view name);
    // Adds the class when `on`, removes it otherwise.
    void SetClass(std::string_view name, bool on);

    // The element's own text, drawn inside its content box (rich-text tags when RichText()).
    const std::string& Text() const { return text_; }
    virtual void SetText(std::string text);
    bool RichText() const { return richText_; }
    void SetRichText(bool richText);

    // A disabled element and everything below it take no input and match ":disabled".
    bool EnabledSelf() const { return enabled_; }
    bool EnabledInHierarchy() const;
    void SetEnabled(bool enabled);

    // An invisible element keeps its place in the layout but is neither drawn nor hit, nor is anything
    // below it. (The "display: none" style removes it from the layout as well.)
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Visible itself and every ancestor visible.
    bool VisibleInHierarchy() const;
    // Takes part in layout: "display" is not "none" here or above (as of the last style pass).
    bool DisplayedInHierarchy() const;

    // ---- Hierarchy.
    Element* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    Element* ChildAt(std::size_t index) const { return children_.at(index).get(); }
    const std::vector<std::unique_ptr<Element>>& Children() const { return children_; }
    // The position among the parent's children; -1 without a parent.
    std::ptrdiff_t IndexInParent() const;
    // The top of the tree this element belongs to.
    Element& TreeRoot();
    bool IsAncestorOf(const Element& other) const;

    // Where Add/Insert/Clear put children.
    virtual Element* ContentContainer() { return this; }

    Element* Add(std::unique_ptr<Element> child);
    template <class T>
    requires std::is_base_of_v<Element, T> T* Add(std::unique_ptr<T> child) {
        return static_cast<T*>(Add(std::unique_ptr<Element>(std::move(child))));
    }
    // Makes a T from the arguments and adds it.
    template <class T, class... A> T* AddNew(A&&... args) {
        return Add(std::make_unique<T>(std::forward<A>(args)...));
    }
    // Throws ArgumentOutOfRangeException for an index above the count.
    Element* Insert(std::size_t index, std::unique_ptr<Element> child);
    // Destroys the content container's children.
    void Clear();

    Element* HierarchyAdd(std::unique_ptr<Element> child);
    template <class T>
    requires std::is_base_of_v<Element, T> T* HierarchyAdd(std::unique_ptr<T> child) {
        return static_cast<T*>(HierarchyAdd(std::unique_ptr<Element>(std::move(child))));
    }
    Element* HierarchyInsert(std::size_t index, std::unique_ptr<Element> child);
    // Takes `child` out of this element's children; null when it is not one of them.
    std::unique_ptr<Element> HierarchyRemove(Element& child);
    void HierarchyClear();
    // Takes this element out of its parent (null without a parent).
    std::unique_ptr<Element> RemoveFromParent();

    // ---- Queries: depth-first, parents before children, earlier siblings first, never this element.
    // The first element below with that name, or null.
    Element* Q(std::string_view name) const;
    // The first T below (with that name, when given), or null.
    template <class T> T* Q(std::string_view name = {}) const {
        T* found = nullptr;
        Visit([&](Element& e) {
            if (auto* typed = dynamic_cast<T*>(&e); typed != nullptr && (name.empty() || e.Name() == name)) {
                found = typed;
                return false;
            }
            return true;
        });
        return found;
    }
    // Every T below, in tree order.
    template <class T> std::vector<T*> QueryAll() const {
        std::vector<T*> out;
        Visit([&](Element& e) {
            if (auto* typed = dynamic_cast<T*>(&e)) {
                out.push_back(typed);
            }
            return true;
        });
        return out;
    }
    // Every element below that has the class.
    std::vector<Element*> QueryByClass(std::string_view className) const;
    // Calls visit on every element below in tree order until it returns false; false when stopped.
    bool Visit(const std::function<bool(Element&)>& visit) const;

    // ---- Style.
    // The element's own declarations, applied over every rule. Edit through SetInlineStyle or
    // EditInlineStyle (which marks the style for a new pass).
    const StyleDeclarations& InlineStyle() const { return inline_; }
    void SetInlineStyle(StyleDeclarations style);
    StyleDeclarations& EditInlineStyle();
    // Sheets that apply to this element and everything below it, in order (later ones win ties).
    void AddStyleSheet(StyleSheet* sheet);
    bool RemoveStyleSheet(StyleSheet* sheet);
    const std::vector<Ref<StyleSheet>>& StyleSheets() const { return sheets_; }
    // As of the last style pass.
    const ResolvedStyle& Style() const { return resolved_; }

    PseudoState PseudoStates() const { return pseudo_; }
    bool Hovered() const { return HasAll(pseudo_, PseudoState::Hover); }
    bool Pressed() const { return HasAll(pseudo_, PseudoState::Active); }
    bool Focused() const { return HasAll(pseudo_, PseudoState::Focus); }

    // ---- Layout results (as of the last layout pass), in panel pixels from the top-left, y down.
    // The border box.
    const Rect& LayoutRect() const { return rect_; }
    // The border box without border and padding.
    Rect ContentRect() const;
    // The laid-out text, relative to the content box.
    const TextBlock& TextLines() const { return textBlock_; }

    // ---- Scrolling (elements whose style has "overflow: scroll").
    // How far the content is scrolled (pixels, never negative).
    Vector2 ScrollOffset() const { return scroll_; }
    void SetScrollOffset(Vector2 offset);
    // The size of what the element holds, as of the last layout.
    Vector2 ContentExtent() const { return extent_; }
    // The largest offset the content allows.
    Vector2 MaxScrollOffset() const;
    bool IsScrollContainer() const { return resolved_.overflow == Overflow::Scroll; }

    // ---- Events.
    // Every pointer press on this element or below it (raised before the press is handled).
    CallbackList<void(const PointerEventArgs&)>& PointerDown() { return pointerDown_; }

    // The panel the element's tree belongs to (null while detached).
    Panel* GetPanel() const;

    // Weak references.
    std::weak_ptr<void> LifeToken() const { return token_; }

protected:
    // Input hooks of interactive kinds, called by the panel.
    // Whether presses stop here (buttons, toggles); other elements let presses reach their parents.
    virtual bool Pressable() const { return false; }
    // Whether the element can take keyboard focus.
    virtual bool Focusable() const { return Pressable(); }
    virtual void OnPress(const PointerEventArgs& args) { (void)args; }
    // Every frame while a press taken here is held, with the unscaled time and whether the pointer is
    // over the element.
    virtual void OnHeld(double nowSeconds, bool pointerInside) {
        (void)nowSeconds;
        (void)pointerInside;
    }
    // The press ended; `click` when it was released over the element.
    virtual void OnRelease(bool click) { (void)click; }
    // The press was taken away (the pointer started to scroll).
    virtual void OnCancel() {}
    // A key went down while the element has focus; true when handled.
    virtual bool OnKey(KeyCode key) {
        (void)key;
        return false;
    }

    // Layout hook for kinds that place their children themselves (a list view); see Layout.h.
    virtual bool CustomLayout() const { return false; }
    struct ChildrenLayout {
        Vector2 extent;      // what scrolling covers
        float naturalHeight; // the content height an auto-sized element takes
    };
    virtual ChildrenLayout LayoutChildren(LayoutEngine& engine, Vector2 origin, float contentWidth,
                                          std::optional<float> contentHeight);

    void SetPseudoState(PseudoState state, bool on);
    void MarkStyleDirty();
    void MarkLayoutDirty();

private:
    friend class Panel;
    friend class LayoutEngine;
    friend class StyleResolver;

    void Adopt(Element& child);
    void Detach(Element& child);

    std::string name_;
    std::vector<std::string> classes_;
    std::string text_;
    std::vector<std::unique_ptr<Element>> children_;
    Element* parent_ = nullptr;
    Panel* panel_ = nullptr; // set on a panel's root only
    StyleDeclarations inline_;
    std::vector<Ref<StyleSheet>> sheets_;
    ResolvedStyle resolved_;
    PseudoState pseudo_ = PseudoState::None;
    Rect rect_;
    TextBlock textBlock_;
    Vector2 scroll_;
    Vector2 extent_;
    CallbackList<void(const PointerEventArgs&)> pointerDown_;
    std::shared_ptr<char> token_;
    float maxContentWidth_ = 0.0f;
    std::uint64_t maxContentPass_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    bool richText_ = true;
};

template <class T>
ElementHandle<T>::ElementHandle(T* element)
    : element_(element), token_(element != nullptr ? element->LifeToken() : std::weak_ptr<void>()) {}

} // namespace engine::uitk
