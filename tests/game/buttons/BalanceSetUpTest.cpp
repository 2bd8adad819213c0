// The level's starting balance: the four members written on every enable, and a half-wired set-up
// writing nothing.
#include "ButtonsTestSupport.h"

#include "engine/app/LogCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/buttons/BalanceData.h"
#include "game/buttons/BalanceSetUp.h"

#include <gtest/gtest.h>

#include <string>

namespace Game::Scripts::test {
namespace {

// Drives one BalanceSetUp through activation and compares the model members before and after.
// MakeSetUp wires the component by JSON while its object is inactive, so a test can put stale
// values into the members first and then choose the moment of the write with SetActive(true). The
// expected numbers come from Balance.asset.json; the last test fills a BalanceData directly,
// without a component.
class BalanceSetUpTest : public ButtonsTest {
protected:
    // The set-up on an inactive object, wired from JSON; activating the object enables it.
    engine::GameObject* MakeSetUp(const std::string& extraFields = {}) {
        auto* object = engine::GameObject::Create("Level");
        object->SetActive(false);
        auto* setUp = object->AddComponent<BalanceSetUp>();
        // Left without its closing brace so that extra fields can follow. An extra field may
        // repeat a key already here: the missing-handle test relies on its later null replacing
        // the earlier reference.
        std::string json =
            R"({"_balanceData": "Balance.asset.json", "_moneyPerSecond": "model#BaseMoneyPerSecond",
            "_enemySpeed": "model#EnemySpeed", "_playerSpeed": "model#PlayerSpeed",
            "_playerStaticSpeed": "model#PlayerStaticSpeed")";
        if (!extraFields.empty()) {
            json += ", " + extraFields;
        }
        Wire(*setUp, json + "}");
        return object;
    }

    // These initialise while the fixture is constructed, so the names are in the model before
    // MakeSetUp refers to them; the spellings must match the "model#" references.
    members::IntProperty& moneyPerSecond = Add<members::IntProperty>("BaseMoneyPerSecond");
    members::DoubleProperty& enemySpeed = Add<members::DoubleProperty>("EnemySpeed");
    members::DoubleProperty& playerSpeed = Add<members::DoubleProperty>("PlayerSpeed");
    members::DoubleProperty& playerStaticSpeed = Add<members::DoubleProperty>("PlayerStaticSpeed");
};

TEST_F(BalanceSetUpTest, EveryEnableResetsTheFourMembers) {
    // Last level's values, wheel upgrades included.
    moneyPerSecond.SetValue(40);
    enemySpeed.SetValue(30.0);
    playerSpeed.SetValue(50.0);
    playerStaticSpeed.SetValue(35.0);
    engine::GameObject* level = MakeSetUp();
    EXPECT_EQ(moneyPerSecond.Value(), 40) << "nothing is written before the component is enabled";

    level->SetActive(true);
    EXPECT_EQ(moneyPerSecond.Value(), 7);
    EXPECT_EQ(enemySpeed.Value(), 11.25);
    EXPECT_EQ(playerSpeed.Value(), 12.5);
    EXPECT_EQ(playerStaticSpeed.Value(), 12.5);

    playerSpeed.SetValue(99.0);
    moneyPerSecond.SetValue(1);
    level->SetActive(false);
    level->SetActive(true);
    EXPECT_EQ(playerSpeed.Value(), 12.5);
    EXPECT_EQ(moneyPerSecond.Value(), 7);
}

TEST_F(BalanceSetUpTest, AMissingHandleIsNamedAndNothingIsWritten) {
    enemySpeed.SetValue(30.0);
    engine::GameObject* level = MakeSetUp(R"("_playerStaticSpeed": null)");
    // Must exist before the activation below, which is what logs the missing handle.
    engine::LogCapture log;
    level->SetActive(true);
    EXPECT_TRUE(log.Contains("'_playerStaticSpeed'")) << ::testing::PrintToString(log.Texts());
    // The enemy speed's own handle is wired, so the unchanged 30 shows that a missing handle
    // elsewhere holds back this write too.
    EXPECT_EQ(enemySpeed.Value(), 30.0);
}

TEST_F(BalanceSetUpTest, BalanceDataReadsItsDeclaredFields) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find("Game.Scripts.BalanceData");
    ASSERT_NE(type, nullptr);
    BalanceData data;
    Wire(data, R"({"StartMoneyPerSecond": 3, "StartPlayerSpeed": 1.5, "StartEnemySpeed": 0.25})");
    EXPECT_EQ(data.StartMoneyPerSecond, 3);
    EXPECT_EQ(data.StartPlayerSpeed, 1.5);
    EXPECT_EQ(data.StartEnemySpeed, 0.25);
}

} // namespace
} // namespace Game::Scripts::test
