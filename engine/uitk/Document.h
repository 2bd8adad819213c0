// Document: the component that shows one element template on the screen. It owns a panel (Panel.h) whose
// first layer is the template's tree; every frame the engine sizes the panel to the screen, runs its
// style and layout passes and feeds it the pointer, the wheel and the keys (ElementInput.h), and a
// backend paints the enabled documents (ElementDrawList.h), lowest sort order first.
//
// Scale: with ScaleWithScreen (the default) style lengths are reference pixels of ReferenceResolution
// (1080 × 1920, the phone) and the panel scales them by the smaller of the two screen-to-reference
// ratios, so a template looks the same on a phone and in a half-size window.
//
// The tree is made from the template on first use (Root()) and kept while the component lives;
// SetTemplate and Rebuild make it anew. A disabled document is neither drawn nor fed input.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RefField.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector2.h"
#include "engine/uitk/Element.h"
#include "engine/uitk/ElementTemplate.h"
#include "engine/uitk/Panel.h"
#include "engine/uitk/StyleSheet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::uitk {

class Document : public Component {
    QV_REFLECT();

public:
    Document();
    ~Document() override;

    ElementTemplate* Template() const { return _template.Get(); }
    // Makes the tree anew from the template (an empty element named "Root" without one).
    void SetTemplate(ElementTemplate* elementTemplate);

    std::int32_t SortOrder() const { return _sortOrder; }
    void SetSortOrder(std::int32_t order) { _sortOrder = order; }

    Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 resolution);
    bool ScaleWithScreen() const { return _scaleWithScreen; }
    void SetScaleWithScreen(bool scale) { _scaleWithScreen = scale; }

    // Sheets for the whole panel, pop-ups included (attached to the panel's top element).
    const std::vector<Ref<StyleSheet>>& PanelStyleSheets() const { return _styleSheets; }
    void SetPanelStyleSheets(std::vector<Ref<StyleSheet>> sheets);

    // The template's root element; its parent is the panel's top element.
    Element* Root();
    Panel& GetPanel();
    void Rebuild();

    // Sizes the panel to the screen and sets its scale (done every frame before input is routed).
    void FitToScreen();

    // The enabled documents of the running engine in draw order: lowest sort order first, then in the
    // order they were enabled.
    static std::vector<Document*> ActiveDocuments();
    // The same into a buffer the caller reuses (cleared first): the element input asks every frame.
    static void ActiveDocuments(std::vector<Document*>& out);

    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyPanelSheets();

    Ref<ElementTemplate> _template;
    std::int32_t _sortOrder = 0;
    std::vector<Ref<StyleSheet>> _styleSheets;
    Vector2 _referenceResolution{1080.0f, 1920.0f};
    bool _scaleWithScreen = true;

    std::unique_ptr<Panel> panel_;
    ElementHandle<Element> root_;
    std::vector<StyleSheet*> appliedSheets_;
};

} // namespace engine::uitk
