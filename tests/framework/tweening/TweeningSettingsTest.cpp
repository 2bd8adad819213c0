// TweeningProjectSettings from its authored form: the defaults of a new asset, the values of a file that
// the engines are then sized by, and the reports of bad files.
#include "framework/tweening/TweeningProjectSettings.h"

#include "engine/app/LogCapture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "framework/tweening/TweenEngines.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using namespace quorvel::Tweening::Runtime;
using testing::ElementsAre;
using testing::HasSubstr;

// Loads tweening settings from JSON fixtures and checks the resulting values, the engine limits
// derived from them and the reports for bad input. It builds on the plain engine fixture, so no
// tweening settings are enabled and no engines set up until a test does so. Loading has to come
// before the engines are initialised, because they take their sizes from the registered settings.
class TweeningSettingsTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        // The asset paths in the tests below are relative to this folder.
        engine::Assets().SetRoot(std::filesystem::path(QV_SOURCE_DIR) / "tests/framework/tweening/fixtures");
    }
};

TEST_F(TweeningSettingsTest, NewAssetHasTheDefaultCapacities) {
    const TweeningProjectSettings fresh;
    EXPECT_EQ(fresh.UpdateCapacity(), 500);
    EXPECT_EQ(fresh.FixedCapacity(), 500);
    EXPECT_EQ(fresh.LateCapacity(), 200);
    EXPECT_EQ(fresh.SegmentedCapacity(), 100);
    EXPECT_EQ(fresh.SegmentSize(), 50);
}

TEST_F(TweeningSettingsTest, LoadedSettingsRegisterAndSizeTheEngines) {
    auto& settings = engine::Assets().Load<TweeningProjectSettings>("settings/Tweening.asset.json");
    // Loading also registers the asset: Get returns the very object that Load handed out, not a
    // copy.
    EXPECT_EQ(TweeningProjectSettings::Get(), &settings);
    TweenEngines::InitRuntimeEngines();
    std::vector<int> capacities;
    for (ITweenEngine* engine : TweenEngines::EnumerateEngines()) {
        capacities.push_back(engine->MaxCount());
    }
    // The order is that of EnumerateEngines. The last limit is a product, 4 * 8 = 32, while the
    // others are single capacities.
    EXPECT_THAT(capacities, ElementsAre(64, 32, 16, 4 * 8));
}

TEST_F(TweeningSettingsTest, UnusableCapacitiesAreReportedAndReplaced) {
    // Must exist before Load, since the reports are written during loading.
    engine::LogCapture capture;
    auto& settings = engine::Assets().Load<TweeningProjectSettings>("settings/Negative.asset.json");
    // A value below its minimum is raised to that minimum and loading goes on: -5 becomes 0, and a
    // segment size of 0 becomes 1.
    EXPECT_EQ(settings.UpdateCapacity(), 0);
    EXPECT_EQ(settings.SegmentSize(), 1);
    EXPECT_EQ(settings.FixedCapacity(), 500) << "fields left out keep their defaults";
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "settings/Negative.asset.json"));
    EXPECT_TRUE(capture.Contains(engine::LogType::Error,
                                 "field '_updateCapacity': -5 is below 0; 0 is used instead"));
    EXPECT_TRUE(
        capture.Contains(engine::LogType::Error, "field '_segmentSize': 0 is below 1; 1 is used instead"));
}

TEST_F(TweeningSettingsTest, AnUnknownFieldIsALoadingError) {
    try {
        // Unlike a value out of range, an unknown field stops the load with an exception, whose
        // text names both the file and the field.
        engine::Assets().Load("settings/Typo.asset.json");
        FAIL() << "expected a content error";
    } catch (const engine::ContentError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Typo.asset.json"));
        EXPECT_THAT(error.what(), HasSubstr("_updateCapasity"));
    }
}

} // namespace
