// ConsoleElement: the debug panel's log console (class "debug-panel-console"): a list over the logger's
// entries — no selection, rows as tall as their entry, each a label that renders the entry's colour tags
// — followed by a "ClearButton" button ("Clear") that empties the logger. The list refreshes on every
// logger update and, when it was showing the newest entry, keeps showing it.
#pragma once

#include "engine/core/Ref.h"
#include "engine/uitk/Button.h"
#include "engine/uitk/Element.h"
#include "engine/uitk/ListView.h"

#include <string_view>

namespace quorvel::Core::Runtime::Debugging {

class Logger;

class ConsoleElement : public engine::uitk::Element {
public:
    explicit ConsoleElement(Logger& logger);
    ~ConsoleElement() override;

    std::string_view TypeName() const override { return "ConsoleElement"; }

    engine::uitk::ListView& List() { return *_listView; }
    engine::uitk::Button& ClearButton() { return *clearButton_; }
    // Shows the newest entry at the next layout.
    void ScrollToLast();

private:
    void OnLogUpdate();
    void OnClear();

    engine::Ref<Logger> _logger;
    engine::uitk::ListView* _listView;
    engine::uitk::Button* clearButton_;
};

} // namespace quorvel::Core::Runtime::Debugging
