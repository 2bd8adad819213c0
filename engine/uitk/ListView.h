// ListView: a scrolling list over a number of items that makes rows only for the items in view. Rows
// come from MakeItem, show an item after BindItem and go back to a pool when they scroll out of view;
// each row is as tall as its content (or FixedItemHeight when set), and items not yet seen count as
// EstimatedItemHeight. It carries the class "list-view"; rows get "list-row". There is no selection.
#pragma once

#include "engine/uitk/Element.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::uitk {

class ListView : public Element {
public:
    using MakeItem = std::function<std::unique_ptr<Element>()>;
    using BindItem = std::function<void(Element& row, std::size_t index)>;

    ListView();
    ~ListView() override;

    std::string_view TypeName() const override { return "ListView"; }

    void SetMakeItem(MakeItem make);
    void SetBindItem(BindItem bind);

    std::size_t ItemCount() const { return count_; }
    void SetItemCount(std::size_t count);
    // The items changed: the rows in view are bound again at the next layout and heights measured anew.
    void RefreshItems();

    // Reference pixels; 0 (the default) sizes each row by its content.
    float FixedItemHeight() const { return fixedHeight_; }
    void SetFixedItemHeight(float height);
    float EstimatedItemHeight() const { return estimatedHeight_; }
    void SetEstimatedItemHeight(float height);

    // Scrolls the least that shows the item at the next layout; a negative index means the last item.
    void ScrollToItem(std::ptrdiff_t index);

    // The rows that exist now (the items in view), and the item a row shows (-1 for none).
    std::size_t RowCount() const { return rows_.size(); }
    std::ptrdiff_t IndexOfRow(const Element& row) const;
    // The row showing an item, or null when the item is not in view.
    Element* RowOf(std::size_t index) const;

protected:
    bool CustomLayout() const override { return true; }
    ChildrenLayout LayoutChildren(LayoutEngine& engine, Vector2 origin, float contentWidth,
                                  std::optional<float> contentHeight) override;

private:
    struct Row {
        Element* element;
        std::size_t index;
        bool bound;
    };

    // Takes a row out of the tree into the pool.
    void Release(Element& row);
    Element* AcquireRow(std::size_t index, std::vector<Row>& previous, std::vector<Row>& next);

    MakeItem make_;
    BindItem bind_;
    std::size_t count_ = 0;
    std::vector<float> heights_; // measured border-box heights, negative while unknown
    std::vector<Row> rows_;
    std::vector<std::unique_ptr<Element>> pool_;
    std::optional<std::ptrdiff_t> scrollTarget_;
    float fixedHeight_ = 0.0f;
    float estimatedHeight_ = 30.0f;
    bool rebind_ = false;
};

} // namespace engine::uitk
