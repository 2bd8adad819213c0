// Shared pieces of the debug-panel tests.
#include "DebugTestSupport.h"

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "framework/debug/DebugPanelButtonAttribute.h"
#include "framework/debug/TabElement.h"

namespace debug_test {

using quorvel::Core::Runtime::Debugging::DebugPanelButtonAttribute;
using quorvel::Core::Runtime::Debugging::DebugPanelStaticBinder;
using quorvel::Core::Runtime::Debugging::TabElement;

// Keeps the call tally behind the marked functions and builds the panel object that the debug
// tests act on. Each Cheats function adds one under its own name to a single function-local static
// map, which SetUp empties so that counts do not carry over between fixture tests. The type
// registration at the end ties those functions to their button attributes. MakePanel has to run
// before TabNames, because `panel` is null until then.
std::map<std::string, int>& Cheats::Calls() {
    static std::map<std::string, int> calls;
    return calls;
}
void Cheats::AddMoney() {
    ++Calls()["AddMoney"];
}
void Cheats::ResetLevel() {
    ++Calls()["ResetLevel"];
}
void Cheats::Shared() {
    ++Calls()["Shared"];
}
void Cheats::Unnamed() {
    ++Calls()["Unnamed"];
}
void Cheats::Deep() {
    ++Calls()["Deep"];
}
void Cheats::Strict() {
    ++Calls()["Strict"];
}
void Cheats::NotMarked() {
    ++Calls()["NotMarked"];
}

void DebugPanelFixture::SetUp() {
    engine::Assets().SetRoot(std::filesystem::path(QV_SOURCE_DIR) / "content");
    // The binder's cache is static, so bindings left by an earlier test would otherwise reach this
    // test's panels.
    DebugPanelStaticBinder::Reset();
    Cheats::Calls().clear();
}

void DebugPanelFixture::TearDown() {
    EngineTest::TearDown();
    DebugPanelStaticBinder::Reset();
}

DebugPanelFixture::DebugPanel& DebugPanelFixture::MakePanel(std::function<void(DebugPanel&)> configure,
                                                            std::function<void(DebugPanel&)> populate,
                                                            const std::string& templatePath) {
    auto* object = engine::GameObject::Create("debug");
    // Kept inactive while it is assembled: `populate` and the panel's settings are assigned after
    // AddComponent, which would be too late for a component that had already woken.
    object->SetActive(false);
    auto* document = object->AddComponent<engine::uitk::Document>();
    document->SetTemplate(&engine::Assets().Load<engine::uitk::ElementTemplate>(templatePath));
    object->AddComponent<quorvel::Core::Runtime::Debugging::Logger>();
    provider = object->AddComponent<FunctionProvider>();
    provider->populate = std::move(populate);
    panel = object->AddComponent<DebugPanel>();
    // The default argument is an empty std::function, and calling one throws
    // std::bad_function_call.
    if (configure) {
        configure(*panel);
    }
    object->SetActive(true);
    return *panel;
}

std::vector<std::string> DebugPanelFixture::TabNames() {
    std::vector<std::string> names;
    for (const TabElement* tab : TabElement::GetTabs(Tabs())) {
        // A star marks the selected tab, as in "TabCOMMANDS*", so one list checks both order and
        // selection.
        names.push_back(tab->Name() + (tab->IsSelected() ? "*" : ""));
    }
    return names;
}

void DebugPanelFixture::PressKey(engine::KeyCode key) {
    engine::Input::Feed(engine::KeyEvent{key, true});
    // The press gets a frame of its own before the release is fed.
    RunFrame();
    engine::Input::Feed(engine::KeyEvent{key, false});
    RunFrame();
}

void DebugPanelFixture::Tap(const engine::uitk::Element& element) {
    const engine::Vector2 at = element.LayoutRect().Center();
    // Pointer events count y from the opposite edge to layout: on a screen 600 high, a centre at y
    // 100 is fed as 500.
    const engine::Vector2 screen{at.x, static_cast<float>(engine::Screen::Height()) - at.y};
    engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Down, screen});
    RunFrame();
    engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Up, screen});
    RunFrame();
}

} // namespace debug_test

namespace dbg = quorvel::Core::Runtime::Debugging;

// Shared and Unnamed name no panel, so they land in the list under the empty name. NotMarked is
// registered without an attribute, so it can be found as a static method and still be refused by
// the binder.
QV_TYPE(debug_test::Cheats, "Tests.Debug.Cheats")
    .StaticMethod("AddMoney", &Self::AddMoney)
    .Attribute(dbg::DebugPanelButtonAttribute("DebugPanel", "", "Money/Add Money"))
    .StaticMethod("ResetLevel", &Self::ResetLevel)
    .Attribute(dbg::DebugPanelButtonAttribute("DebugPanel", "CHEATS", "Level/Reset"))
    .StaticMethod("Shared", &Self::Shared)
    .Attribute(dbg::DebugPanelButtonAttribute("Tools/Shared Button"))
    .StaticMethod("Unnamed", &Self::Unnamed)
    .Attribute(dbg::DebugPanelButtonAttribute())
    .StaticMethod("Deep", &Self::Deep)
    .Attribute(dbg::DebugPanelButtonAttribute("Other", "", std::vector<std::string>{"A", "B"}, "Deep")
                   .SetPreferHorizontalGroups(true))
    .StaticMethod("Strict", &Self::Strict)
    .Attribute(dbg::DebugPanelButtonAttribute("Strict", "", "Missing/Strict").SetAllowToCreateGroups(false))
    .StaticMethod("NotMarked", &Self::NotMarked);
