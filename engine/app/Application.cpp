// Application state and its notifications.
#include "engine/app/Application.h"

#include <atomic>
#include <exception>

#include "engine/app/Log.h"
#include "engine/app/PersistentData.h"
#include "engine/core/EngineVersion.h"
#include "engine/time/Host.h"

namespace engine {

namespace {

// Keeps the process-wide application flags and subscriber lists, and turns reported changes into
// callbacks. A Notify function updates its atomic flag first, then calls the subscribers, then
// passes the event to the current Host if there is one. Quit only records a request, which the
// main loop picks up through IsQuitting. The state outlives a single boot, so Reset has to run
// before a new one reads the flags.
struct ApplicationState {
    CallbackList<void(bool)> focusChanged;
    CallbackList<void(bool)> pauseChanged;
    CallbackList<void()> quitting;
    std::atomic<bool> hasFocus{true};
    std::atomic<bool> paused{false};
    std::atomic<bool> quitRequested{false};
    std::atomic<bool> quitNotified{false};
    std::atomic<int> exitCode{0};
    std::atomic<bool> headless{true};
};

// Built on first use, so the state is ready even when a static initializer elsewhere subscribes
// early.
ApplicationState& State() {
    static ApplicationState state;
    return state;
}

// Every subscriber hears about the change even when one of them fails.
template <typename List, typename... Args> void NotifyAll(const List& list, const char* what, Args... args) {
    const auto subscribers = list.TakeSnapshot();
    if (!subscribers) {
        return;
    }
    for (const auto& callback : *subscribers) {
        try {
            callback(args...);
        } catch (const std::exception& error) {
            Log::Error(std::string("An application ") + what + " subscriber failed:");
            Log::Exception(error);
        }
    }
}

} // namespace

CallbackList<void(bool)>& Application::FocusChanged() {
    return State().focusChanged;
}

CallbackList<void(bool)>& Application::PauseChanged() {
    return State().pauseChanged;
}

CallbackList<void()>& Application::Quitting() {
    return State().quitting;
}

void Application::NotifyFocus(bool hasFocus) {
    // exchange stores the new value and returns the old one in one atomic step, so when two
    // threads report the same change just one goes on to notify. The flag starts as true, so a
    // first NotifyFocus(true) calls nobody.
    if (State().hasFocus.exchange(hasFocus) == hasFocus) {
        return;
    }
    NotifyAll(State().focusChanged, "focus", hasFocus);
    if (Host* host = Host::TryCurrent()) {
        host->DispatchFocus(hasFocus);
    }
}

void Application::NotifyPause(bool paused) {
    if (State().paused.exchange(paused) == paused) {
        return;
    }
    NotifyAll(State().pauseChanged, "pause", paused);
    if (Host* host = Host::TryCurrent()) {
        host->DispatchPause(paused);
    }
}

void Application::NotifyQuit() {
    // Set before the repeat check, so IsQuitting is already true while the quitting subscribers
    // run, even if Quit was not called.
    State().quitRequested = true;
    if (State().quitNotified.exchange(true)) {
        return;
    }
    NotifyAll(State().quitting, "quit");
    // A Host that is already shut down gets no quit event, which is why Boot::Shutdown notifies
    // before shutting the Host down.
    if (Host* host = Host::TryCurrent(); host != nullptr && !host->IsShutDown()) {
        host->DispatchQuit();
    }
}

void Application::Quit(int exitCode) {
    // The code is stored before the flag, so a thread that sees the request also sees its exit
    // code.
    State().exitCode = exitCode;
    State().quitRequested = true;
}

bool Application::IsQuitting() {
    return State().quitRequested.load();
}

int Application::ExitCode() {
    return State().exitCode.load();
}

bool Application::HasFocus() {
    return State().hasFocus.load();
}

bool Application::IsPaused() {
    return State().paused.load();
}

std::string_view Application::Platform() {
    return "Linux";
}

std::string_view Application::ProductName() {
    return "Wheel Race";
}

std::string_view Application::Version() {
    return "0.1";
}

std::string_view Application::EngineVersion() {
    return kEngineVersion;
}

bool Application::IsHeadless() {
    return State().headless.load();
}

void Application::SetHeadless(bool headless) {
    State().headless = headless;
}

std::filesystem::path Application::PersistentDataPath() {
    return PersistentData::Path();
}

void Application::Reset() {
    // The headless flag is not touched here; Boot sets it right after this call. Clearing
    // quitNotified lets the next run send its own quit notification.
    ApplicationState& state = State();
    state.hasFocus = true;
    state.paused = false;
    state.quitRequested = false;
    state.quitNotified = false;
    state.exitCode = 0;
}

} // namespace engine
