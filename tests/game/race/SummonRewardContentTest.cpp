// The reward event as content declares it: a SummonRewardEvent member with a preset reward in a model
// file, heard through a typed handle, and the record's fields by their content names.
#include "RaceTestSupport.h"

#include "engine/assets/AssetDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace race_test {
namespace {

using Game::Scripts::MVVMSummonReward;
using Game::Scripts::MVVMSummonRewardEvent;

TEST_F(RaceTest, AModelFileDeclaresTheRewardEventWithItsPreset) {
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "race-reward-content";
    std::filesystem::create_directories(root / "data");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // database reads the file. The entry in _members names the sub-asset by its $name after a '#'.
    std::ofstream(root / "data" / "Race.asset.json") << R"({
        "$type": "quorvel.MVVM.Runtime.DataModel",
        "$guid": "5a0e4c1d-2f3b-4c5d-8e9f-0a1b2c3d4e5f",
        "$name": "Race",
        "_guid": "7d1c0f52-6b7e-4d2a-9c81-5e4f3a2b1c0d",
        "_members": ["#SummonRewardEvent"],
        "$subAssets": [
            {"$type": "Game.Scripts.MVVMSummonRewardEvent", "$name": "SummonRewardEvent",
             "_guid": "7d1c0f52-0000-4000-8000-000000000001",
             "preset": {"Position": [1, 2, 3], "Scale": [0.5, 0.5, 0.5], "Value": 25}}
        ]
    })";
    engine::AssetDatabase& assets = engine::AssetDatabase::Current();
    assets.SetRoot(root);
    // The cast yields null when the content type was resolved to another class, which the
    // assertion below catches before the member is used.
    auto* member = dynamic_cast<MVVMSummonRewardEvent*>(
        &assets.LoadSubAsset("data/Race.asset.json", "SummonRewardEvent"));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->Preset(), MVVMSummonReward({1.0f, 2.0f, 3.0f}, {0.5f, 0.5f, 0.5f}, 25));

    mvvm::Event<MVVMSummonReward> handle(member);
    std::vector<std::int32_t> heard;
    // The listener records only Value, which is enough to tell the preset's 25 from the 7 passed
    // by hand.
    handle.GenericInvoked().Add(this,
                                [&heard](const MVVMSummonReward& reward) { heard.push_back(reward.Value); });
    // Through the untyped base there is no argument to pass, so listeners get the member's preset;
    // the typed call below passes its own reward instead.
    static_cast<mvvm::Event<>&>(handle).Invoke();
    handle.Invoke(MVVMSummonReward({}, {1.0f, 1.0f, 1.0f}, 7));
    EXPECT_EQ(heard, (std::vector<std::int32_t>{25, 7}));
    EXPECT_EQ(mvvm::ValueType::Of<MVVMSummonReward>().Name(), "Game.Scripts.MVVMSummonReward");
}

} // namespace
} // namespace race_test
