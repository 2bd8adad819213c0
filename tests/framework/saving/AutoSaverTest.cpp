// The autosaver: timed saves on scaled time, the focus, pause and quit saves, and saveAllowed.
#include "framework/saving/AutoSaver.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quorvel::Saving::Runtime {
namespace {

// Counts how often an autosaver announces a save through onBeforeAutoSave. Each test configures
// the saver with Start, drives it with simulated frames or application notifications, and then
// reads saves_. The time scale and the application state are static, so TearDown puts them back
// before the next test.
class AutoSaverTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        engine::Application::Reset();
        saver_ = engine::GameObject::Create("autosaver")->AddComponent<AutoSaver>();
        // The handler is bound to the fixture itself, so the saver must not raise the event once
        // the fixture is gone.
        saver_->onBeforeAutoSave().Add(this, &AutoSaverTest::Count);
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        engine::Application::Reset();
        EngineTest::TearDown();
    }

    void Start(const AutosavingSettings& settings) { saver_->Initialize(settings); }
    void Count() { ++saves_; }

    AutoSaver* saver_ = nullptr;
    int saves_ = 0;
};

TEST_F(AutoSaverTest, DefaultsSaveEvery120SecondsAndOnQuit) {
    const AutosavingSettings defaults;
    EXPECT_TRUE(defaults.autosaveInterval.enabled);
    EXPECT_EQ(defaults.autosaveInterval.value, 120.0f);
    EXPECT_TRUE(defaults.onApplicationQuit);
    EXPECT_FALSE(defaults.onApplicationLooseFocus);
    EXPECT_FALSE(defaults.onApplicationPause);
    EXPECT_TRUE(saver_->saveAllowed);
}

TEST_F(AutoSaverTest, SavesInTheFrameThatReachesTheIntervalThenRestartsFromZero) {
    Start(AutosavingSettings{});
    RunFrame(0.1); // the first frame starts the component
    // The 0.1 s of the first frame counts too, so the timer stands at about 119.1 s here, still
    // short of 120.
    Advance(119.0);
    EXPECT_EQ(saves_, 0);
    RunFrame(1.5); // past 120 s: one save, and the 0.6 s beyond are dropped
    EXPECT_EQ(saves_, 1);
    EXPECT_EQ(saver_->TimePassed(), 0.0f);
    // Tells a restart from zero apart from a carried remainder: with 0.6 s kept, the timer would
    // reach 120.5 s here and save too early. From zero it needs the further 0.1 s below.
    Advance(119.9);
    EXPECT_EQ(saves_, 1);
    RunFrame(0.1);
    EXPECT_EQ(saves_, 2);
    EXPECT_TRUE(saver_->GetGameObject()->GetScene().IsPersistent()) << "survives scene changes";
}

TEST_F(AutoSaverTest, TheTimerRunsOnScaledTimeAndRestartsAlsoWhenSavingIsNotAllowed) {
    AutosavingSettings settings;
    settings.autosaveInterval = {10.0f, true};
    Start(settings);
    RunFrame(0.1);
    engine::Time::SetTimeScale(0.0f);
    // At scale zero these 30 s add nothing, although they are three times the interval.
    Advance(30.0);
    EXPECT_EQ(saves_, 0) << "stands still while the game is paused by its time scale";
    engine::Time::SetTimeScale(1.0f);
    saver_->saveAllowed = false;
    // The timer already holds about 0.1 s, so it passes 10 s near the end of this stretch and
    // restarts with only a fraction of a second on it. The next 10 s therefore bring exactly one
    // save.
    Advance(10.0);
    EXPECT_EQ(saves_, 0);
    EXPECT_LT(saver_->TimePassed(), 1.0f) << "restarted at 10 s all the same";
    saver_->saveAllowed = true;
    Advance(10.0);
    EXPECT_EQ(saves_, 1);
}

TEST_F(AutoSaverTest, NoTimedSavesWhenTheIntervalIsOff) {
    AutosavingSettings settings;
    settings.autosaveInterval = {1.0f, false};
    Start(settings);
    // Ten times the interval passes, so a timer that ignored the enabled flag would show up
    // clearly.
    Advance(10.0);
    EXPECT_EQ(saves_, 0);
}

TEST_F(AutoSaverTest, ApplicationEventsSaveAsConfigured) {
    struct Case {
        const char* name;
        bool focus, pause, quit;
        int expected; // after: lose focus, regain it, pause, resume, quit
    };
    // Only losing focus, pausing and quitting may save. If regaining focus and resuming saved as
    // well, "focus" would count 2 and "all" would count 5 instead of 3.
    const Case cases[] = {
        {"none", false, false, false, 0}, {"focus", true, false, false, 1}, {"pause", false, true, false, 1},
        {"quit", false, false, true, 1},  {"all", true, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round ended with a quit notification, so the application state is cleared
        // before the next one.
        engine::Application::Reset();
        saves_ = 0;
        AutosavingSettings settings;
        settings.autosaveInterval.enabled = false;
        settings.onApplicationLooseFocus = c.focus;
        settings.onApplicationPause = c.pause;
        settings.onApplicationQuit = c.quit;
        // The same saver is initialised again in every round, so new settings must replace the old
        // ones without adding a second subscription. Otherwise "pause" would still react to the
        // lost focus of the round before and count 2.
        Start(settings);
        RunFrame();
        engine::Application::NotifyFocus(false);
        engine::Application::NotifyFocus(true);
        engine::Application::NotifyPause(true);
        engine::Application::NotifyPause(false);
        engine::Application::NotifyQuit();
        EXPECT_EQ(saves_, c.expected);
    }
}

TEST_F(AutoSaverTest, EventsAskForNothingWhileSavingIsNotAllowed) {
    AutosavingSettings settings;
    // Saving on quit is on by default, so with these two all three events are armed and only
    // saveAllowed holds them back.
    settings.onApplicationLooseFocus = true;
    settings.onApplicationPause = true;
    Start(settings);
    saver_->saveAllowed = false;
    RunFrame();
    engine::Application::NotifyFocus(false);
    engine::Application::NotifyPause(true);
    engine::Application::NotifyQuit();
    EXPECT_EQ(saves_, 0);
}

} // namespace
} // namespace quorvel::Saving::Runtime
