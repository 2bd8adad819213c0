// Shared pieces of the debug-panel tests: marked static functions that count their calls, a content
// provider that runs a function, and a fixture that builds a panel object from the game's content.
#pragma once

#include "engine/app/LogCapture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/uitk/Document.h"
#include "engine/uitk/ElementTemplate.h"
#include "framework/debug/ContentProvider.h"
#include "framework/debug/DebugPanel.h"
#include "framework/debug/DebugPanelStaticBinder.h"
#include "framework/debug/Logger.h"
#include "support/TestHost.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace debug_test {

// Marked functions (declared in DebugTestSupport.cpp): each call is counted under its name.
struct Cheats {
    static std::map<std::string, int>& Calls();
    static void AddMoney();
    static void ResetLevel();
    static void Shared();
    static void Unnamed();
    static void Deep();
    static void Strict();
    static void NotMarked();
};

class FunctionProvider : public quorvel::Core::Runtime::Debugging::ContentProvider {
public:
    std::function<void(quorvel::Core::Runtime::Debugging::DebugPanel&)> populate;
    int calls = 0;

    void PopulateContent(quorvel::Core::Runtime::Debugging::DebugPanel& panel) override {
        ++calls;
        if (populate) {
            populate(panel);
        }
    }
};

// A fresh engine over the game's content, with the log recorded and the binder's cache empty.
class DebugPanelFixture : public engine::test::EngineTest {
protected:
    using DebugPanel = quorvel::Core::Runtime::Debugging::DebugPanel;

    void SetUp() override;
    void TearDown() override;

    // An object with a document (showing `templatePath`), a logger, a provider and the panel, woken
    // together once `configure` has set the panel up.
    DebugPanel& MakePanel(std::function<void(DebugPanel&)> configure = {},
                          std::function<void(DebugPanel&)> populate = {},
                          const std::string& templatePath = "debug/DebugPanelTree.asset.json");

    engine::uitk::Element& Tabs() { return *panel->TabsRoot(); }
    std::vector<std::string> TabNames();
    engine::uitk::Element* Root() { return panel->GetDocument()->Root(); }
    void PressKey(engine::KeyCode key);
    // Presses and releases the pointer on an element, a frame each.
    void Tap(const engine::uitk::Element& element);

    engine::LogCapture log;
    DebugPanel* panel = nullptr;
    FunctionProvider* provider = nullptr;
};

} // namespace debug_test
