// The cheat button: CheatPanel fills the debug panel beside it with "Get Money", and each press adds a
// tenth of the money (of 10 below 11), rounded to the nearest integer with halves to even.
#include "game/glue/CheatPanel.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/uitk/Button.h"
#include "engine/uitk/Document.h"
#include "engine/uitk/ElementTemplate.h"
#include "framework/debug/DebugPanel.h"
#include "game/feedback/FeedbackTestSupport.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using namespace feedback_test;
using Game::Scripts::CheatPanel;
using quorvel::Core::Runtime::Debugging::DebugPanel;

// The fixture builds one object holding a document, the CheatPanel and the DebugPanel, wires the
// model's money into the CheatPanel and only then activates the object. The tests reach the cheat
// the way a user does: FindButton searches the debug panel's main tab group by label, Click
// presses the button, and the result is read back from the shared property m.money. Money is set
// straight on that property, so each press works from the value it holds at that moment.
class CheatPanelTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        // Load below takes a path relative to this root, so the root has to be set first.
        engine::Assets().SetRoot(QV_SOURCE_DIR "/tests/game/glue/fixtures");
        engine::GameObject* object = engine::GameObject::Create("debug");
        // Kept inactive until the template and _money are in place, so the components do not start
        // half wired.
        object->SetActive(false);
        object->AddComponent<engine::uitk::Document>()->SetTemplate(
            &engine::Assets().Load<engine::uitk::ElementTemplate>("debug/Tree.asset.json"));
        Wire<mvvm::Property<std::int32_t>>(*object->AddComponent<CheatPanel>(), "_money", m.money);
        panel = object->AddComponent<DebugPanel>();
        object->SetActive(true);
    }

    // The panel's button with that label, or null.
    engine::uitk::Button* FindButton(std::string_view label) const {
        // Needs a main tab group, as it is not tested for null here; if labels repeat, the first
        // match wins.
        for (engine::uitk::Button* button : panel->MainTabGroup()->QueryAll<engine::uitk::Button>()) {
            if (button->Text() == label) {
                return button;
            }
        }
        return nullptr;
    }

    SwitchModel m;
    DebugPanel* panel = nullptr;
};

TEST_F(CheatPanelTest, GetMoneyAddsATenthOfTheMoneyAndAtLeastOne) {
    struct Case {
        std::int32_t money;
        std::int32_t added;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // A tenth of 1234 is 123.4, which gives 123, while 1235 gives 123.5 and goes to the even 124.
    // The last case has room for only 5 more, so its sum is exactly kMax and the expectation
    // itself does not overflow.
    const Case cases[] = {
        {0, 1},      {5, 1},      {10, 1},       {11, 1}, {-40, 1}, // below 11 counts as 10
        {25, 2},                                                    // 2.5 rounds to even
        {35, 4},                                                    // 3.5 rounds to even
        {1234, 123}, {1235, 124}, {kMax - 5, 5},                    // stops at the largest money
    };
    ASSERT_NE(panel->MainTabGroup(), nullptr);
    engine::uitk::Button* getMoney = FindButton("Get Money");
    ASSERT_NE(getMoney, nullptr) << "the debug panel took its content from the CheatPanel beside it";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        m.money.SetValue(c.money);
        getMoney->Click();
        EXPECT_EQ(m.money.Value(), c.money + c.added);
    }
}

TEST_F(CheatPanelTest, PressesAddUpFromNothing) {
    engine::uitk::Button* getMoney = FindButton("Get Money");
    ASSERT_NE(getMoney, nullptr);
    m.money.SetValue(0);
    for (int press = 0; press < 12; ++press) {
        getMoney->Click();
    }
    EXPECT_EQ(m.money.Value(), 12) << "one per press while the money is below 15";
    for (int press = 0; press < 3; ++press) {
        getMoney->Click(); // 12 -> 13 -> 14 -> 15
    }
    // A tenth of 15 is the first in this run to round above 1.
    getMoney->Click();
    EXPECT_EQ(m.money.Value(), 17) << "1.5 rounds to 2";
}

} // namespace
