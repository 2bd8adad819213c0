// ConsoleElement: the logger's entries in a list that makes rows only for what is in view.
#include "framework/debug/ConsoleElement.h"

#include "engine/uitk/Label.h"
#include "framework/debug/Logger.h"
#include "framework/debug/StyleClasses.h"

namespace quorvel::Core::Runtime::Debugging {

using engine::uitk::Button;
using engine::uitk::Element;
using engine::uitk::Label;
using engine::uitk::ListView;

// Keeps a list in step with a logger. The constructor builds the list and the clear button, then
// subscribes to the logger; each update resets the item count and refreshes the rows. The bind
// callback reads its text straight from the logger, so this class holds no entries of its own.
ConsoleElement::ConsoleElement(Logger& logger) : Element("Console"), _logger(&logger) {
    AddClass(StyleClasses::console);
    _listView = HierarchyAdd(std::make_unique<ListView>());
    _listView->SetName("ConsoleList");
    _listView->AddClass("debug-panel-console-list");
    _listView->SetMakeItem([] {
        auto row = std::make_unique<Label>();
        row->AddClass("debug-panel-console-entry");
        return row;
    });
    _listView->SetBindItem([this](Element& row, std::size_t index) {
        // The logger may be gone, or hold fewer entries than the list last counted; such a row
        // gets empty text.
        const Logger* source = _logger.Get();
        row.SetText(source != nullptr && index < source->Logs().size() ? source->Logs()[index]
                                                                       : std::string());
    });
    _listView->SetItemCount(logger.Logs().size());
    clearButton_ = HierarchyAdd(std::make_unique<Button>("Clear", "ClearButton"));
    clearButton_->AddClass("debug-panel-console-clear");
    clearButton_->Clicked().Add(this, &ConsoleElement::OnClear);
    logger.onLogUpdate().Add(this, &ConsoleElement::OnLogUpdate);
}

ConsoleElement::~ConsoleElement() {
    // Null when the logger went first; otherwise it must not keep a subscription to a destroyed
    // element.
    if (Logger* logger = _logger.Get()) {
        logger->onLogUpdate().Remove(this, &ConsoleElement::OnLogUpdate);
    }
}

void ConsoleElement::ScrollToLast() {
    _listView->ScrollToItem(-1);
}

void ConsoleElement::OnLogUpdate() {
    const Logger* logger = _logger.Get();
    if (logger == nullptr) {
        return;
    }
    // Measured before the count changes, since new entries can raise the maximum. With a maximum
    // of 500, an offset of 499.2 counts as the end and 480 does not.
    const bool atEnd = _listView->ScrollOffset().y >= _listView->MaxScrollOffset().y - 1.0f;
    _listView->SetItemCount(logger->Logs().size());
    _listView->RefreshItems();
    if (atEnd) {
        ScrollToLast();
    }
}

void ConsoleElement::OnClear() {
    if (Logger* logger = _logger.Get()) {
        logger->Clear();
    }
}

} // namespace quorvel::Core::Runtime::Debugging
