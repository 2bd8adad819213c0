// Small helpers of the element-toolkit tests: a panel with one content layer and style sheets made from
// text.
#pragma once

#include "engine/uitk/Element.h"
#include "engine/uitk/Panel.h"
#include "engine/uitk/StyleSheet.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine::uitk::test {

inline std::unique_ptr<StyleSheet> MakeSheet(std::string_view rulesJson) {
    auto sheet = std::make_unique<StyleSheet>();
    sheet->SetRules(StyleSheet::ParseRules(rulesJson, "test sheet"));
    return sheet;
}

// A 400 × 800 panel at scale 1 whose content layer is `root`.
struct PanelFixture {
    Panel panel;
    Element& root;
    std::vector<std::unique_ptr<StyleSheet>> sheets;

    PanelFixture() : root(panel.AddLayer(std::make_unique<Element>("Root"))) {
        panel.SetSize({400.0f, 800.0f});
    }

    StyleSheet& Sheet(std::string_view rulesJson, Element* on = nullptr) {
        sheets.push_back(MakeSheet(rulesJson));
        (on != nullptr ? *on : root).AddStyleSheet(sheets.back().get());
        return *sheets.back();
    }

    template <class T, class... A> T* Add(A&&... args) { return root.AddNew<T>(std::forward<A>(args)...); }

    // Presses and releases at the centre of an element.
    void Click(const Element& element) {
        panel.Update();
        const Vector2 at = element.LayoutRect().Center();
        panel.PointerDown(at, now);
        panel.PointerUp(at);
    }

    double now = 0.0;
};

} // namespace engine::uitk::test
