// Boot: the start sequence's order (steps, preload, first scene, steps after wake and before the first
// frame), frame and time budgets, quit from game code, and the errors that stop start-up.
#include "engine/app/Boot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/LogCapture.h"
#include "engine/app/Startup.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"

namespace boot_test {

// What the start sequence did, in order; recorded only while a Boot test runs.
std::vector<std::string> gEvents;
// The steps below are registered at namespace scope, so a Boot run by another test in the same
// program would run them too; this gate keeps those runs out of gEvents.
bool gRecording = false;
// Makes the BeforeFirstScene step throw. SetUp and TearDown both clear it so the failure cannot
// carry over into another boot.
bool gFailBeforeFirstScene = false;

void Record(const std::string& event) {
    if (gRecording) {
        gEvents.push_back(event);
    }
}

// Quits with code 4 in the frame given by _quitAtFrame (0: never).
class Probe : public engine::Component {
    QV_REFLECT();

public:
    int _quitAtFrame = 0;

    void OnWake() override { Record("wake:" + GetGameObject()->Name()); }
    void OnStart() override { Record("start:" + GetGameObject()->Name()); }
    void OnUpdate() override {
        // The test for a positive value keeps the default 0 from matching a frame count. With 5,
        // the request is made during the update in which FrameCount is 5.
        if (_quitAtFrame > 0 && engine::Time::FrameCount() == _quitAtFrame) {
            engine::Application::Quit(4);
        }
    }
    void OnApplicationQuit() override { Record("quit:" + GetGameObject()->Name()); }
    void OnDestroy() override { Record("destroy:" + GetGameObject()->Name()); }
};

class Settings : public engine::DataAsset {
protected:
    // Being enabled is the sign that the asset was loaded. Its JSON holds no name, so the expected
    // "preload:Game" relies on the name coming from the file Game.asset.json.
    void OnEnable() override { Record("preload:" + Name()); }
};

} // namespace boot_test

// The registered type name and field name must match the "$type" and "_quitAtFrame" keys in the
// scenes that WriteGame writes; renaming one side alone breaks loading.
QV_TYPE(boot_test::Probe, "BootTest.Probe")
    .Base<engine::Component>()
    .Field("_quitAtFrame", &Self::_quitAtFrame);
QV_TYPE(boot_test::Settings, "BootTest.Settings").Base<engine::DataAsset>();

QV_STARTUP_STEP(engine::StartupMoment::AfterModulesLoaded, "Tests.App.Boot.Modules",
                [] { boot_test::Record("step:AfterModulesLoaded"); });
QV_STARTUP_STEP(engine::StartupMoment::BeforeFirstScene, "Tests.App.Boot.BeforeScene", [] {
    // Recorded before the throw, so the event list shows that the step was reached even when it
    // fails.
    boot_test::Record("step:BeforeFirstScene");
    if (boot_test::gFailBeforeFirstScene) {
        throw engine::InvalidOperationException("SubSystem at index 2 is null! Check your project settings.");
    }
});
QV_STARTUP_STEP(engine::StartupMoment::AfterFirstScene, "Tests.App.Boot.AfterScene",
                [] { boot_test::Record("step:AfterFirstScene"); });

namespace {

namespace fs = std::filesystem;
using boot_test::gEvents;
using engine::Boot;
using engine::BootOptions;
using engine::BootReport;

// Gives each test its own content and data folders under the temp directory, named after the test
// so that tests do not share files. The content folder starts empty, which boots as an empty build
// list until WriteGame fills it.
class BootTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("qv_boot_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier, interrupted run may have left under the same name.
        fs::remove_all(root);
        fs::create_directories(root / "content");
        gEvents.clear();
        boot_test::gRecording = true;
        boot_test::gFailBeforeFirstScene = false;
    }
    void TearDown() override {
        boot_test::gRecording = false;
        boot_test::gFailBeforeFirstScene = false;
        fs::remove_all(root);
    }
    // The path is relative to the content folder. Parent folders are made first because an
    // ofstream does not create them, and the temporary stream closes at the end of its statement,
    // so the file is complete before a boot reads it.
    void Write(const std::string& contentPath, const std::string& text) {
        const fs::path path = root / "content" / contentPath;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // A build list of one scene whose object "Player" carries a probe.
    void WriteGame(int quitAtFrame = 0) {
        // The first entry is the scene loaded by default. The broken one is listed too, so that it
        // can be chosen through firstScene and fail on its contents instead of on the build list.
        Write("build.json", R"({"scenes": ["scenes/First.scene.json", "scenes/Broken.scene.json"]})");
        Write("scenes/First.scene.json", R"({"objects": [{"name": "Player", "components": [
                 {"$type": "BootTest.Probe", "_quitAtFrame": )" +
                                             std::to_string(quitAtFrame) + "}]}]}");
        // A string where the probe's field is an int, so loading this scene has to fail.
        Write("scenes/Broken.scene.json", R"({"objects": [{"name": "Player", "components": [
                 {"$type": "BootTest.Probe", "_quitAtFrame": "soon"}]}]})");
        Write("preload.json", R"({"assets": ["settings/Game.asset.json"]})");
        Write("settings/Game.asset.json",
              R"({"$type": "BootTest.Settings", "$guid": "0b7e3c4d-1f2a-4b5c-8d9e-0a1b2c3d4e5f"})");
    }
    // Sets no frame or time budget, so a test whose boot reaches the loop must add one or have the
    // probe quit.
    BootOptions Options() const {
        BootOptions options;
        options.contentRoot = root / "content";
        options.dataDir = root / "data";
        options.seed = 11;
        return options;
    }
    // The Boot is destroyed before the report reaches the caller, so a later check that no host is
    // current also covers its clean-up.
    BootReport Run(BootOptions options) {
        Boot boot(std::move(options));
        return boot.Run();
    }

    fs::path root;
    engine::LogCapture log;
};

TEST_F(BootTest, EmptyBuildListRunsTheFrameBudget) {
    BootOptions options = Options();
    options.maxFrames = 10;
    const BootReport report = Run(options);

    EXPECT_EQ(report.exitCode, 0) << report.error;
    EXPECT_EQ(report.frames, 10);
    // Ten frames at the default length of 1/60 s give about 0.1667 simulated seconds.
    EXPECT_NEAR(report.simulatedSeconds, 10.0 / 60.0, 1e-9);
    EXPECT_EQ(report.buildListSize, 0u);
    EXPECT_TRUE(report.scenesLoaded.empty());
    EXPECT_EQ(report.seed, 11);
    EXPECT_EQ(report.dataDir, root / "data");
    // A lower bound, since steps registered elsewhere in the test program would count as well.
    EXPECT_GE(report.stepsAfterFirstScene, 1u);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"step:AfterModulesLoaded", "step:BeforeFirstScene",
                                                 "step:AfterFirstScene"}));
    // The data folder did not exist before, so the boot must have created it along with its logs
    // folder.
    EXPECT_TRUE(fs::is_regular_file(root / "data" / "logs" / "wheelrace.log"));
    EXPECT_EQ(engine::Host::TryCurrent(), nullptr);
}

TEST_F(BootTest, TimeBudgetShortensTheLastFrame) {
    struct Case {
        double seconds;
        std::int64_t frames;
    };
    // 0.5 s is 30 frames of 1/60 s, and rounding in the sum must not add a 31st. 0.11 s is 6.6
    // frames: six full ones make 0.1 s and a seventh is cut to 0.01 s, so the total still meets
    // the budget.
    for (const Case c : {Case{0.5, 30}, Case{0.11, 7}}) {
        BootOptions options = Options();
        options.maxSeconds = c.seconds;
        const BootReport report = Run(options);
        EXPECT_EQ(report.frames, c.frames) << c.seconds;
        EXPECT_NEAR(report.simulatedSeconds, c.seconds, 1e-9);
    }
}

TEST_F(BootTest, StartSequenceOrder) {
    WriteGame();
    BootOptions options = Options();
    options.maxFrames = 3;
    const BootReport report = Run(options);

    ASSERT_EQ(report.exitCode, 0) << report.error;
    EXPECT_EQ(report.preloadedAssets, 1u);
    EXPECT_EQ(report.scenesLoaded, (std::vector<std::string>{"scenes/First.scene.json"}));
    EXPECT_EQ(report.frames, 3);
    // Waking belongs to loading the scene, while start waits for the first frame, which is why the
    // AfterFirstScene step falls between them. The quit hook runs before destruction even though
    // the frame budget, not a quit request, ended the loop.
    EXPECT_EQ(gEvents, (std::vector<std::string>{
                           "step:AfterModulesLoaded", "preload:Game", "step:BeforeFirstScene", "wake:Player",
                           "step:AfterFirstScene", "start:Player", "quit:Player", "destroy:Player"}));
}

TEST_F(BootTest, EachBootRunsTheStepsAgain) {
    for (int run = 0; run < 2; ++run) {
        BootOptions options = Options();
        options.maxFrames = 1;
        Run(options);
    }
    // SetUp clears gEvents once per test, so the list holds both runs and the step must appear
    // twice.
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "step:BeforeFirstScene"), 2);
}

TEST_F(BootTest, QuitFromGameCodeEndsTheLoopWithItsExitCode) {
    WriteGame(/*quitAtFrame=*/5);
    BootOptions options = Options();
    options.maxFrames = 100;
    const BootReport report = Run(options);

    // The frame that asks to quit is finished and counted, and the other 95 of the budget are not
    // run.
    EXPECT_EQ(report.frames, 5);
    EXPECT_TRUE(report.quitRequested);
    EXPECT_EQ(report.exitCode, 4);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "quit:Player"), 1);
}

TEST_F(BootTest, FailingStepStopsStartUpWithItsMessage) {
    WriteGame();
    boot_test::gFailBeforeFirstScene = true;
    BootOptions options = Options();
    options.maxFrames = 10;
    const BootReport report = Run(options);

    EXPECT_EQ(report.exitCode, 1);
    // The report carries the step's message unchanged; the step's name is looked for in the log
    // instead.
    EXPECT_EQ(report.error, "SubSystem at index 2 is null! Check your project settings.");
    EXPECT_EQ(report.frames, 0);
    EXPECT_TRUE(report.scenesLoaded.empty());
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "step:AfterFirstScene"), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "'Tests.App.Boot.BeforeScene'"));
    // A failed start must also leave no current host behind, or it would leak into the next boot.
    EXPECT_EQ(engine::Host::TryCurrent(), nullptr);
}

TEST_F(BootTest, BadStartupInputIsNamed) {
    WriteGame();
    struct Case {
        std::string scene;
        fs::path content;
        std::string expected;
    };
    // An empty content path keeps the valid folder from Options. The last case leaves the scene
    // empty, so only the missing folder can be at fault.
    const Case cases[] = {
        {"scenes/Nowhere.scene.json",
         {},
         "The first scene 'scenes/Nowhere.scene.json' is not in the build list"},
        {"scenes/Broken.scene.json", {}, "Broken.scene.json"},
        {{},
         root / "no-content",
         "The content folder '" + (root / "no-content").string() + "' does not exist"},
    };
    for (const Case& c : cases) {
        BootOptions options = Options();
        options.firstScene = c.scene;
        if (!c.content.empty()) {
            options.contentRoot = c.content;
        }
        // Bounds the run should a start-up that is expected to fail succeed.
        options.maxFrames = 5;
        const BootReport report = Run(options);
        EXPECT_EQ(report.exitCode, 1) << c.expected;
        EXPECT_NE(report.error.find(c.expected), std::string::npos) << report.error;
    }
}

// A budget that can never be reached (NaN, infinity) or that makes no sense stops start-up with the
// option's name instead of running forever.
TEST_F(BootTest, BadBudgetsStopStartUpNamingTheBudget) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        std::optional<double> frameDelta;
        std::optional<std::int64_t> maxFrames;
        std::optional<double> maxSeconds;
        std::string expected;
    };
    // Each row spoils one value and leaves the others unset. The frame length rows have no budget
    // at all, so if such a length were accepted nothing would end the run.
    const Case cases[] = {
        {0.0, {}, {}, "frame length must be a positive number of seconds (got 0)"},
        {kNaN, {}, {}, "frame length must be a positive number of seconds (got nan)"},
        {kInfinity, {}, {}, "frame length"},
        {{}, -1, {}, "frame budget cannot be negative (got -1)"},
        {{}, {}, kNaN, "time budget must be a positive number of seconds (got nan)"},
        {{}, {}, kInfinity, "time budget must be a positive number of seconds (got inf)"},
        {{}, {}, -2.0, "time budget must be a positive number of seconds (got -2)"},
    };
    for (const Case& c : cases) {
        BootOptions options = Options();
        // frameDelta has a default, so it is replaced only when the case gives one; the two
        // budgets are optional themselves and are copied as they are.
        if (c.frameDelta) {
            options.frameDelta = *c.frameDelta;
        }
        options.maxFrames = c.maxFrames;
        options.maxSeconds = c.maxSeconds;
        const BootReport report = Run(options);
        EXPECT_EQ(report.exitCode, 1) << c.expected;
        EXPECT_EQ(report.frames, 0) << c.expected;
        EXPECT_NE(report.error.find(c.expected), std::string::npos) << report.error;
    }
}

TEST_F(BootTest, UnusableDataFolderStopsStartUp) {
    // A regular file stands where a parent folder is needed, so the data folder cannot be created.
    // No budget is set because start-up has to stop before the loop.
    std::ofstream(root / "file") << "x";
    BootOptions options = Options();
    options.dataDir = root / "file" / "data";
    const BootReport report = Run(options);
    EXPECT_EQ(report.exitCode, 1);
    EXPECT_NE(report.error.find((root / "file" / "data").string()), std::string::npos) << report.error;
}

} // namespace
