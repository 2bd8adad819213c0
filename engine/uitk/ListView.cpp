// ListView: rows for the items in view, recycled through a pool.
#include "engine/uitk/ListView.h"

#include "engine/uitk/Label.h"
#include "engine/uitk/Layout.h"
#include "engine/uitk/Panel.h"

#include <algorithm>
#include <cmath>

namespace engine::uitk {

namespace {
// Re-placements allowed for a scroll target to settle once real row heights replace estimates.
constexpr int kSettleAttempts = 4;
} // namespace

ListView::ListView() {
    AddClass("list-view");
}

ListView::~ListView() = default;

void ListView::SetMakeItem(MakeItem make) {
    make_ = std::move(make);
    RefreshItems();
}

void ListView::SetBindItem(BindItem bind) {
    bind_ = std::move(bind);
    RefreshItems();
}

void ListView::SetItemCount(std::size_t count) {
    if (count != count_) {
        count_ = count;
        heights_.resize(count, -1.0f);
        MarkLayoutDirty();
    }
}

void ListView::RefreshItems() {
    rebind_ = true;
    MarkLayoutDirty();
}

void ListView::SetFixedItemHeight(float height) {
    fixedHeight_ = std::max(0.0f, height);
    MarkLayoutDirty();
}

void ListView::SetEstimatedItemHeight(float height) {
    estimatedHeight_ = std::max(1.0f, height);
    MarkLayoutDirty();
}

void ListView::ScrollToItem(std::ptrdiff_t index) {
    scrollTarget_ = index;
    MarkLayoutDirty();
}

std::ptrdiff_t ListView::IndexOfRow(const Element& row) const {
    for (const Row& r : rows_) {
        if (r.element == &row) {
            return static_cast<std::ptrdiff_t>(r.index);
        }
    }
    return -1;
}

Element* ListView::RowOf(std::size_t index) const {
    for (const Row& r : rows_) {
        if (r.index == index) {
            return r.element;
        }
    }
    return nullptr;
}

void ListView::Release(Element& row) {
    if (std::unique_ptr<Element> owned = HierarchyRemove(row)) {
        pool_.push_back(std::move(owned));
    }
}

Element* ListView::AcquireRow(std::size_t index, std::vector<Row>& previous, std::vector<Row>& next) {
    for (auto it = previous.begin(); it != previous.end(); ++it) {
        if (it->index == index) {
            Row row = *it;
            previous.erase(it);
            if (!row.bound && bind_) {
                bind_(*row.element, index);
            }
            row.bound = true;
            next.push_back(row);
            return row.element;
        }
    }
    Element* element = nullptr;
    if (!pool_.empty()) {
        element = HierarchyAdd(std::move(pool_.back()));
        pool_.pop_back();
    } else {
        element = HierarchyAdd(make_ ? make_() : std::make_unique<Label>());
        element->AddClass("list-row");
    }
    if (bind_) {
        bind_(*element, index);
    }
    next.push_back({element, index, true});
    return element;
}

Element::ChildrenLayout ListView::LayoutChildren(LayoutEngine& engine, Vector2 origin, float contentWidth,
                                                 std::optional<float> contentHeight) {
    const float scale = engine.GetPanel().Scale();
    // Without a height of its own yet (the measuring pass of a growing parent) the list shows what its
    // minimum height holds; a scroll target waits for a pass with a real height.
    float viewport = 0.0f;
    if (contentHeight) {
        viewport = *contentHeight;
    } else if (Style().minHeight.unit == Length::Unit::Pixels) {
        viewport = std::max(0.0f, Style().minHeight.value - Style().padding.Vertical() -
                                      Style().borderWidth.Vertical());
    }
    const float top = origin.y; // the content's top, unscrolled
    if (rebind_) {
        heights_.assign(count_, -1.0f);
        for (Row& row : rows_) {
            row.bound = false;
        }
        rebind_ = false;
    }
    heights_.resize(count_, -1.0f);
    const bool fixed = fixedHeight_ > 0.0f;
    const float estimate = (fixed ? fixedHeight_ : estimatedHeight_) * scale;
    const auto heightOf = [&](std::size_t i) {
        return !fixed && heights_[i] >= 0.0f ? heights_[i] : estimate;
    };
    const auto offsetOf = [&](std::size_t index) {
        float offset = 0.0f;
        for (std::size_t i = 0; i < index; ++i) {
            offset += heightOf(i);
        }
        return offset;
    };
    const auto total = [&] { return offsetOf(count_); };
    // The scroll position that shows the target item, from the heights known so far.
    const auto targetScroll = [&](float scroll) {
        if (scrollTarget_ && count_ > 0) {
            const std::size_t index = *scrollTarget_ < 0
                                          ? count_ - 1
                                          : std::min(static_cast<std::size_t>(*scrollTarget_), count_ - 1);
            const float itemTop = offsetOf(index);
            const float itemBottom = itemTop + heightOf(index);
            if (itemTop < scroll) {
                scroll = itemTop;
            } else if (itemBottom > scroll + viewport) {
                scroll = itemBottom - viewport;
            }
        }
        return std::clamp(scroll, 0.0f, std::max(0.0f, total() - viewport));
    };

    std::vector<Row> previous = std::move(rows_);
    rows_.clear();
    float scroll = ScrollOffset().y;
    // A row bound and measured now, kept for the placement below.
    const auto measure = [&](std::size_t index) {
        std::vector<Row> made;
        Element* row = AcquireRow(index, previous, made);
        engine.ResolveStyle(*row);
        const std::optional<float> height = fixed ? std::optional<float>(estimate) : std::nullopt;
        heights_[index] = engine.Layout(*row, origin, contentWidth, height);
        previous.push_back(made.front());
    };
    if (scrollTarget_ && count_ > 0 && !fixed) {
        // The target and, when it is to show at the bottom, the items that will fill the view above it
        // are measured first, so the offset is computed from real heights.
        const std::size_t index =
            *scrollTarget_ < 0 ? count_ - 1 : std::min(static_cast<std::size_t>(*scrollTarget_), count_ - 1);
        measure(index);
        if (offsetOf(index) + heightOf(index) > scroll + viewport) {
            float covered = heightOf(index);
            for (std::size_t j = index; j > 0 && covered < viewport; --j) {
                measure(j - 1);
                covered += heightOf(j - 1);
            }
        }
    }
    std::vector<Row> placed;
    for (int attempt = 0; attempt < kSettleAttempts; ++attempt) {
        previous.insert(previous.end(), placed.begin(), placed.end());
        placed.clear();
        scroll = targetScroll(scroll);
        std::size_t i = 0;
        float offset = 0.0f;
        while (i < count_ && offset + heightOf(i) <= scroll) {
            offset += heightOf(i);
            ++i;
        }
        // Rows well outside the range these heights predict are free for the items coming into view.
        std::size_t last = i;
        for (float end = offset; last < count_ && end < scroll + viewport; ++last) {
            end += heightOf(last);
        }
        for (auto it = previous.begin(); it != previous.end();) {
            if (it->index < i || it->index > last + 1) {
                Release(*it->element);
                it = previous.erase(it);
            } else {
                ++it;
            }
        }
        for (; i < count_ && offset < scroll + viewport; ++i) {
            Element* row = AcquireRow(i, previous, placed);
            engine.ResolveStyle(*row);
            const std::optional<float> height = fixed ? std::optional<float>(estimate) : std::nullopt;
            const float laid = engine.Layout(*row, {origin.x, top + offset - scroll}, contentWidth, height);
            heights_[i] = laid;
            offset += laid;
        }
        if (!scrollTarget_ || std::abs(targetScroll(scroll) - scroll) < 0.5f) {
            break;
        }
    }
    if (contentHeight) {
        scrollTarget_.reset();
    }
    rows_ = std::move(placed);
    for (Row& row : previous) {
        Release(*row.element);
    }
    // A pool larger than two screens' worth is trimmed.
    if (pool_.size() > rows_.size() * 2 + 4) {
        pool_.resize(rows_.size() * 2 + 4);
    }
    SetScrollOffset({0.0f, scroll});
    return {{contentWidth, total()}, 0.0f};
}

} // namespace engine::uitk
