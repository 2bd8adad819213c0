// Settings assets: registration when the engine loads and enables them (from the preload list or on
// demand), replacement by a later-loaded asset, release on unload, the silent log, the invalid-cast
// failure of a class registered under another class, and the registration data of settings classes.
#include "framework/core/ProjectSettingsAsset.h"

#include "CoreTestTypes.h"
#include "engine/app/LogCapture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "framework/core/SubSystemsProjectSettings.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace {

using core_test::TunedSettings;
using quorvel::Core::Runtime::ProjectSettingsAsset;
using quorvel::Core::Runtime::ProjectSettingsAttribute;
using quorvel::Core::Runtime::SubSystemsProjectSettings;

// Follows the registered instance behind Get() through the life of settings assets: empty at
// first, set by loading or enabling, replaced by a later load, and empty again after an unload or
// a host reset. Most steps load fixture files, so SetUp points the asset database at the fixture
// root before each test. The attribute test at the end has no host and reads registration data
// from the type registry.
class ProjectSettingsAssetTest : public engine::test::EngineTest {
protected:
    void SetUp() override { engine::Assets().SetRoot(core_test::FixtureRoot()); }
};

TEST_F(ProjectSettingsAssetTest, PreloadListRegistersSettingsBeforeAnyoneAsks) {
    // This has to come before LoadPreloaded, or the non-null answer below would not show that the
    // preload list was what registered the settings.
    EXPECT_EQ(SubSystemsProjectSettings::Get(), nullptr) << "nothing is loaded yet";
    engine::Assets().LoadPreloaded();
    SubSystemsProjectSettings* settings = SubSystemsProjectSettings::Get();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings, engine::Assets().Find("settings/SubSystems.asset.json"));
    EXPECT_EQ(settings->Count(), 2u);
}

TEST_F(ProjectSettingsAssetTest, RegistersBeforeOnLoadAndWritesNothingToTheLog) {
    // Checked at compile time: switching LOG on stops this test from building, and the empty-log
    // check below relies on it being off.
    static_assert(!ProjectSettingsAsset<>::LOG, "registration logging ships switched off");
    engine::LogCapture log;
    auto& tuned = engine::Assets().Load<TunedSettings>("cases/TunedA.asset.json");
    EXPECT_EQ(TunedSettings::Get(), &tuned);
    // SeenInOnLoad holds what the asset saw during its own OnLoad, so an asset registered after
    // that call would fail here even though Get() is right by now.
    EXPECT_EQ(tuned.SeenInOnLoad(), &tuned) << "OnLoad runs after the asset has registered itself";
    EXPECT_EQ(log.Count(), 0u) << "Log is silent while LOG is false";
}

TEST_F(ProjectSettingsAssetTest, LaterLoadedAssetReplacesTheEarlierAndUnloadReleasesIt) {
    auto& first = engine::Assets().Load<TunedSettings>("cases/TunedA.asset.json");
    auto& second = engine::Assets().Load<TunedSettings>("cases/TunedB.asset.json");
    ASSERT_EQ(TunedSettings::Get(), &second);
    EXPECT_FLOAT_EQ(TunedSettings::Get()->Speed(), 2.5f);
    EXPECT_TRUE(first.IsEnabled()) << "the earlier asset stays loaded, only unregistered";

    // Both assets go at once, so Get() must not fall back to the first one when the second is
    // released.
    engine::Assets().UnloadAll();
    EXPECT_EQ(TunedSettings::Get(), nullptr) << "an unloaded asset is never handed out";
}

TEST_F(ProjectSettingsAssetTest, NewHostStartsWithoutTheSettingsOfTheLastOne) {
    engine::Assets().Load<TunedSettings>("cases/TunedA.asset.json");
    ASSERT_NE(TunedSettings::Get(), nullptr);
    // The asset is still loaded and registered when its host goes; nothing unloads it by hand
    // first.
    host.Reset();
    EXPECT_EQ(TunedSettings::Get(), nullptr);
}

TEST_F(ProjectSettingsAssetTest, ClassRegisteredUnderAnotherClassFailsWithInvalidCast) {
    // A valid instance is registered first, so the test can tell a refused registration from one
    // that overwrote or cleared it.
    auto& tuned = engine::Assets().Load<TunedSettings>("cases/TunedA.asset.json");

    core_test::MismatchedSettings mismatched;
    mismatched.SetName("Impostor");
    try {
        // Enabled by hand, without a file, so the error carries the bare message with the name set
        // above. The FAIL below is reached when nothing is thrown.
        engine::EnableAsset(mismatched);
        FAIL() << "expected an invalid-cast error";
    } catch (const engine::InvalidCastException& error) {
        EXPECT_STREQ(error.what(),
                     "Unable to cast settings asset 'Impostor' of type 'CoreTests.MismatchedSettings' "
                     "to type 'CoreTests.TunedSettings'.");
    }
    EXPECT_EQ(TunedSettings::Get(), &tuned) << "the registered settings are untouched";
    // The asset is a local object, so the enable is paired with a disable before it goes out of
    // scope.
    engine::DisableAsset(mismatched);

    // From a file, the loader names the file as well.
    try {
        engine::Assets().Load("cases/Mismatched.asset.json");
        FAIL() << "expected a content error";
    } catch (const engine::ContentError& error) {
        // The loader adds its own text around the cast message, so the test looks for the two
        // parts instead of comparing the whole.
        const std::string message = error.what();
        EXPECT_NE(message.find("content/cases/Mismatched.asset.json"), std::string::npos) << message;
        EXPECT_NE(message.find("Unable to cast settings asset 'Mismatched'"), std::string::npos) << message;
    }
    EXPECT_EQ(TunedSettings::Get(), &tuned);
}

TEST(ProjectSettingsAttributeTest, SettingsClassesCarryTheirRegistrationData) {
    const engine::TypeInfo* subSystems =
        engine::TypeRegistry::Find("quorvel.Core.Runtime.SubSystemsProjectSettings");
    ASSERT_NE(subSystems, nullptr);
    const ProjectSettingsAttribute* attribute = ProjectSettingsAttribute::Of(*subSystems);
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->Name(), "SubSystems");
    EXPECT_FALSE(attribute->HideInEditor());

    // The hidden case: TunedSettings sets the flag that SubSystemsProjectSettings leaves off, so
    // both values of HideInEditor are covered.
    const ProjectSettingsAttribute* hidden =
        ProjectSettingsAttribute::Of(engine::TypeRegistry::Of<TunedSettings>());
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->Name(), "Tuned");
    EXPECT_TRUE(hidden->HideInEditor());

    // The declared chain reaches the settings base and the data-asset base, so files can name the class.
    EXPECT_TRUE(subSystems->IsAssignableTo<ProjectSettingsAsset<>>());
    EXPECT_TRUE(subSystems->IsAssignableTo<ProjectSettingsAsset<SubSystemsProjectSettings>>());
    EXPECT_TRUE(subSystems->IsAssignableTo<engine::DataAsset>());
    EXPECT_FALSE(subSystems->IsAbstract());
    // The base is abstract while the concrete settings class above is not.
    EXPECT_TRUE(engine::TypeRegistry::Of<ProjectSettingsAsset<>>().IsAbstract());
}

} // namespace
