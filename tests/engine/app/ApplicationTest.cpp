// Application: focus, pause and quit notifications and the quit request; Screen: defaults, backend
// changes, safe-area clipping and the change notification.
#include "engine/app/Application.h"
#include "engine/app/Screen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/LogCapture.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/time/Host.h"

namespace {

using engine::Application;
using engine::Rect;
using engine::Screen;

// Checks the process-wide Application and Screen state by calling their notify and set functions
// and looking at what subscribers heard. Subscribe puts three handlers on the callback lists, each
// appending a word to calls, so one vector holds the order across all lists. The handlers capture
// the fixture, so TearDown removes them before it is destroyed. Both fixtures reset the shared
// state before and after a test, which keeps one test's focus, quit code or screen size out of the
// next.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Application::Reset(); }
    void TearDown() override {
        Application::FocusChanged().Remove(focus);
        Application::PauseChanged().Remove(pause);
        Application::Quitting().Remove(quit);
        Application::Reset();
    }
    // Called by the test rather than by SetUp, so a test can put another subscriber on a list
    // first, as the failing-subscriber test does.
    void Subscribe() {
        focus = Application::FocusChanged().Add([this](bool f) { calls.push_back(f ? "focus" : "blur"); });
        pause = Application::PauseChanged().Add([this](bool p) { calls.push_back(p ? "pause" : "resume"); });
        quit = Application::Quitting().Add([this] { calls.push_back("quit"); });
    }
    std::vector<std::string> calls;
    engine::Callback<void(bool)> focus, pause;
    engine::Callback<void()> quit;
};

TEST_F(ApplicationTest, FocusAndPauseNotifyOnlyOnChange) {
    Subscribe();
    EXPECT_TRUE(Application::HasFocus());
    EXPECT_FALSE(Application::IsPaused());

    Application::NotifyFocus(true); // already focused
    Application::NotifyFocus(false);
    Application::NotifyFocus(false);
    Application::NotifyPause(true);
    Application::NotifyPause(false);
    Application::NotifyFocus(true);

    // Six calls give four entries: the first focus call and the second blur repeat the current
    // state. Pause and focus are separate, so resuming brings no "focus" until NotifyFocus(true).
    EXPECT_EQ(calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(Application::HasFocus());
}

TEST_F(ApplicationTest, QuitRequestAndNotificationOnce) {
    Subscribe();
    EXPECT_FALSE(Application::IsQuitting());
    Application::Quit(3);
    EXPECT_TRUE(Application::IsQuitting());
    EXPECT_EQ(Application::ExitCode(), 3);
    EXPECT_TRUE(calls.empty()); // a request only; the loop ends and shut-down notifies

    // The second call adds nothing, because the notification is given once until Reset.
    Application::NotifyQuit();
    Application::NotifyQuit();
    EXPECT_EQ(calls, (std::vector<std::string>{"quit"}));

    Application::Reset();
    EXPECT_FALSE(Application::IsQuitting());
    EXPECT_EQ(Application::ExitCode(), 0);
    // Reset clears the quit state but keeps the subscribers, so the same handler is heard again
    // and calls grows from 1 to 2.
    Application::NotifyQuit();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ApplicationTest, FailingSubscriberIsLoggedAndOthersStillHear) {
    engine::LogCapture log;
    // Added before the fixture's handler, so the throw must not keep the later one from running.
    // TearDown knows only its own three handles, so this one is removed by the test.
    const auto failing = Application::Quitting().Add([] { throw std::runtime_error("save failed"); });
    Subscribe();
    Application::NotifyQuit();
    Application::Quitting().Remove(failing);

    EXPECT_EQ(calls, (std::vector<std::string>{"quit"}));
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "save failed"));
}

// Hears the application hooks of a running host.
class HookRecorder : public engine::Component {
public:
    // Borrowed from the fixture. It must be set before the first notification, since the hooks use
    // it without a null check.
    std::vector<std::string>* calls = nullptr;
    void OnApplicationFocus(bool hasFocus) override {
        calls->push_back(hasFocus ? "hook focus" : "hook blur");
    }
    void OnApplicationPause(bool paused) override { calls->push_back(paused ? "hook pause" : "hook resume"); }
    void OnApplicationQuit() override { calls->push_back("hook quit"); }
};

TEST_F(ApplicationTest, NotificationsReachTheComponentsOfTheRunningHost) {
    engine::Host host;
    auto* recorder = engine::GameObject::Create("listener")->AddComponent<HookRecorder>();
    recorder->calls = &calls;
    Subscribe();

    // No frame is run here, so the hooks are reached directly from the Notify calls.
    Application::NotifyFocus(false);
    Application::NotifyPause(true);
    Application::NotifyQuit();

    // For each notification the callback list is heard before the component hook, although the
    // host existed before Subscribe.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"blur", "hook blur", "pause", "hook pause", "quit", "hook quit"}));
}

TEST_F(ApplicationTest, PlatformFacts) {
    EXPECT_EQ(Application::Platform(), "Linux");
    EXPECT_FALSE(Application::IsEditor());
    EXPECT_FALSE(Application::Version().empty());
    EXPECT_FALSE(Application::EngineVersion().empty());
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }
};

TEST_F(ScreenTest, HeadlessDefaultsArePortraitPhone) {
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_GT(Screen::Dpi(), 0.0f);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1080, 1920));
    EXPECT_EQ(Screen::Orientation(), engine::ScreenOrientation::Portrait);
}

TEST_F(ScreenTest, BackendChangesNotifyAndNewSizeMakesAllSafe) {
    int changes = 0;
    const auto changed = Screen::Changed().Add([&] { ++changes; });

    Screen::SetSafeArea(Rect(0, 100, 1080, 1700));
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 100, 1080, 1700));
    // A new size drops the earlier safe area: its 1080 by 1700 would not fit a 720 by 1280 screen.
    Screen::SetSize(720, 1280);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 720, 1280));
    Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    Screen::SetDpi(96.0f);
    Screen::Changed().Remove(changed);

    // Four setters ran but three notifications are expected, so a subscriber cannot rely on
    // hearing about every setter.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Screen::Dpi(), 96.0f);
}

TEST_F(ScreenTest, SafeAreaIsClippedToTheScreen) {
    struct Case {
        Rect given;
        Rect expected;
    };
    // Rect takes x, y, width and height. In the third case 1000 + 500 is cut at 1080 and 1900 +
    // 500 at 1920, leaving 80 by 20; the fourth lies wholly outside and collapses to an empty rect
    // at the far corner.
    const Case cases[] = {
        {Rect(-10, -20, 2000, 3000), Rect(0, 0, 1080, 1920)},
        {Rect(100, 200, 50, 60), Rect(100, 200, 50, 60)},
        {Rect(1000, 1900, 500, 500), Rect(1000, 1900, 80, 20)},
        {Rect(2000, 3000, 10, 10), Rect(1080, 1920, 0, 0)},
    };
    for (const Case& c : cases) {
        // Clipping is against the screen, not the area set before: the third case lies outside the
        // second one's area and still keeps its place.
        Screen::SetSafeArea(c.given);
        EXPECT_EQ(Screen::SafeArea(), c.expected) << c.given.X() << "," << c.given.Y();
    }
}

} // namespace
