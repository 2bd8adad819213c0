// AutoPlay: the driver's frame: level detection, tapping, shopping and the end panels.
#include "apps/wheelrace/AutoPlay.h"

#include "apps/wheelrace/GameState.h"
#include "apps/wheelrace/ScreenTargets.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "framework/mvvm/DataModelMember.h"
#include "framework/mvvm/IDataModelEvent.h"
#include "framework/mvvm/IDataModelProperty.h"
#include "framework/scenes/WorldGraphManager.h"
#include "game/buttons/GenericButton.h"
#include "game/screens/LoseAnim.h"
#include "game/screens/WinAnim.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace wheelrace {

namespace {

using quorvel::MVVM::Runtime::IDataModelCollectionProperty;
using quorvel::MVVM::Runtime::IDataModelEvent;
using quorvel::MVVM::Runtime::IDataModelProperty;
using quorvel::SceneManagement::Runtime::WorldGraphManager;

// After every frame's updates and routines, so that taps reach the next frame's input poll.
constexpr std::int32_t kFrameOrder = 100;
// A tap is a press and, on the next frame, a release: a new one may start the frame after.
constexpr std::int64_t kFramesPerTap = 2;
// Purchases in a row that buy nothing before the driver calls the button broken.
constexpr int kMaximumFailedPurchases = 5;
// Taps on an end panel's button before the driver calls it broken.
constexpr int kMaximumPanelTaps = 3;

// Gives one decimal, so 41.26 becomes "41.3". snprintf bounds the text to the buffer, so a huge
// number is cut off rather than written past its end.
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

// Rounds each coordinate to the nearest whole number for messages only; taps themselves use the
// unrounded point.
std::string PointText(engine::Vector2 p) {
    return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ", " +
           std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

std::string ListText(const std::vector<std::int32_t>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(values[i]);
    }
    return text + "]";
}

// T has to be the type the model member is declared with, as the lookup asks for exactly that
// property interface. Bind calls this once per member so that a missing one shows up on the first
// frame.
template <class T> T Read(std::string_view name) {
    return GameState::Member<IDataModelProperty<T>>(GameState::kGameModel, name).Value();
}

std::vector<std::int32_t> Wheels() {
    return GameState::Member<IDataModelCollectionProperty<std::int32_t>>(GameState::kGameModel, "WheelLevels")
        .Value();
}

double GameTime() {
    return engine::Time::TimeSinceStartAsDouble();
}

// The engine's unscaled clock, used for the waits on panels, level loads and taps. A high time
// scale therefore does not shorten them: at scale 10, a wait of 20 s here spans about 200 s of
// game time.
double RealTime() {
    return engine::Time::UnscaledTimeSinceStartAsDouble();
}

} // namespace

// The upgrade a shopping round taps, and what shows that it was bought.
struct Purchase {
    // Name of the game object. It serves twice: ScreenTargets::Find turns it into a point to tap,
    // and PriceOf reads the price from the object's component.
    const char* button;
    const char* counter; // the member that counts its purchases
};

namespace {
// These have static storage because PendingPurchase keeps a pointer to one of them from one
// shopping round to the next.
constexpr Purchase kMerge{"MergeButton", "MergeLevel"};
constexpr Purchase kAdd{"AddButton", "AddLevel"};
constexpr Purchase kSpeed{"SpeedButton", "SpeedLevel"};
constexpr Purchase kIncome{"IncomeButton", "IncomeLevel"};

// Looks the button up anew on each call, so no pointer is held across scene changes. A missing
// object and an object without the component both end in the same exception, which Frame turns
// into a failed run.
std::int32_t PriceOf(const Purchase& purchase) {
    const engine::GameObject* object = engine::GameObject::Find(purchase.button);
    const auto* button = object != nullptr ? object->GetComponent<Game::Scripts::GenericButton>() : nullptr;
    if (button == nullptr) {
        throw engine::InvalidOperationException(
            std::string("'") + purchase.button +
            "' has no upgrade button component (Game.Scripts.AddButton, MergeButton, SpeedButton or "
            "IncomeButton) to read its price from");
    }
    return button->GetPrice();
}
} // namespace

AutoPlay::AutoPlay(AutoPlayOptions options) : options_(std::move(options)) {}

// The host keeps a lambda with a bare this, as does the level-end event after Bind, so this object
// has to outlive the calls of both.
void AutoPlay::Attach(engine::Host& host) {
    host.Systems().Add(
        engine::FramePhase::LateUpdate, [this] { Frame(); }, kFrameOrder);
}

std::int64_t AutoPlay::Won() const {
    std::int64_t count = 0;
    for (const LevelResult& result : results_) {
        count += result.won ? 1 : 0;
    }
    return count;
}

// Derived from Won rather than counted, so the two always add up to the number of results.
std::int64_t AutoPlay::Lost() const {
    return static_cast<std::int64_t>(results_.size()) - Won();
}

// Carries no "autoplay: " prefix; Say adds one for the log, while the stream gets the line as it
// is built here.
std::string AutoPlay::LevelLine(const LevelResult& result) {
    return "level " + std::to_string(result.level) + ": " + (result.won ? "won" : "lost") + " in " +
           Seconds(result.seconds) + " s, money " + std::to_string(result.money) + ", wheels " +
           ListText(result.wheels);
}

std::string AutoPlay::Summary() const {
    // Sums the levels' own times. totalTime_ also covers loading, end panels and waiting, so the
    // two numbers in the text normally differ.
    double inLevels = 0.0;
    for (const LevelResult& result : results_) {
        inLevels += result.seconds;
    }
    std::string text = "autoplay: " + std::to_string(results_.size()) + " level" +
                       (results_.size() == 1 ? "" : "s") + ", " + std::to_string(Won()) + " won, " +
                       std::to_string(Lost()) + " lost, " + Seconds(inLevels) +
                       " s of game time in levels (" + Seconds(totalTime_) + " s in all), money " +
                       (money_ ? std::to_string(*money_) : std::string("unknown"));
    // An error takes precedence over the note about a short run. With levels set to 5 and three
    // results, a run without an error adds "; the run ended before 5 level ends"; with levels at 0
    // there is no target and no note.
    if (!error_.empty()) {
        text += "; stopped: " + error_;
    } else if (options_.levels > 0 && static_cast<std::int64_t>(results_.size()) < options_.levels) {
        text += "; the run ended before " + std::to_string(options_.levels) + " level ends";
    }
    return text;
}

void AutoPlay::Finish() {
    Say(Summary());
}

void AutoPlay::Say(const std::string& line) {
    // The summary already starts with the prefix and level lines do not, so the test keeps the log
    // from showing it twice.
    engine::Log::Info(line.rfind("autoplay: ", 0) == 0 ? line : "autoplay: " + line);
    if (options_.out != nullptr) {
        *options_.out << line << std::endl;
    }
}

// Keeps the first message only, since later failures are often consequences of it. It does not
// throw: it sets Done, which makes the next Frame return at once, and asks for exit code 1. A
// caller that must not go on has to return by itself.
void AutoPlay::Fail(const std::string& message) {
    if (!error_.empty()) {
        return;
    }
    error_ = message;
    phase_ = Phase::Done;
    engine::Log::Error("autoplay: " + message);
    engine::Application::Quit(1);
}

void AutoPlay::Bind() {
    bound_ = true;
    try {
        auto& levelEnd = GameState::Member<IDataModelEvent<bool>>(GameState::kGameModel, "LevelEndEvent");
        // Subscribed before the reads below. If one of them fails, the handler stays registered,
        // but OnLevelEnd ignores events once the phase is Done.
        levelEnd.GenericInvoked().Add([this](bool won) { OnLevelEnd(won); });
        // Read once, so that a model without them stops the driver here rather than in the middle.
        money_ = Read<std::int32_t>("Money");
        Read<std::int32_t>("LevelNumber");
        Read<bool>("IsPossibleToAdd");
        Read<bool>("IsPossibleToMerge");
        Wheels();
    } catch (const std::exception& error) {
        Fail(std::string("cannot play without the game model: ") + error.what());
        return;
    }
    const double framesPerSecond = 1.0 / engine::Host::Current().FrameDelta();
    const double scale = engine::Time::TimeScale();
    // Compares taps per unscaled second with what the pointer can do. At 60 frames per second the
    // limit is 30; 5 taps at scale 10 ask for 50, and each tap then takes 10 * 2 / 60, about 0.3 s
    // of game time. This is only a warning, worked out once from the scale at binding time. A
    // scale of 0 is left out because no game time passes.
    if (scale > 0.0 && options_.tapsPerSecond * scale > framesPerSecond / kFramesPerTap) {
        engine::Log::Warning("autoplay: at time scale " + Seconds(scale) + " a tap takes " +
                             Seconds(scale * kFramesPerTap / framesPerSecond) +
                             " s of game time, so the TapArea gets fewer than " +
                             Seconds(options_.tapsPerSecond) + " taps per second");
    }
    // The wait for the first level counts from the binding, not from the clock's zero.
    waitingSince_ = RealTime();
}

// Answers true once per load and changes state in doing so, so it is to be asked at most once per
// frame. A different scene is new at once; the same scene handle counts as new only if the level
// was seen unloaded in between, which is how a retry of the same level is noticed.
bool AutoPlay::NewLevelLoaded() {
    const WorldGraphManager::SceneWorkflow& level = WorldGraphManager::Level();
    if (!level.Loaded()) {
        // A default Scene means that no level has been seen yet, so the wait before the first load
        // does not count as a level going away.
        levelWentAway_ = levelWentAway_ || levelScene_ != engine::Scene();
        return false;
    }
    if (level.Scene() == levelScene_ && !levelWentAway_) {
        return false;
    }
    levelScene_ = level.Scene();
    levelWentAway_ = false;
    return true;
}

bool AutoPlay::Tap(engine::Vector2 point) {
    const std::int64_t frame = engine::Time::FrameCount();
    // After a tap in frame 10, frame 11 is refused and frame 12 accepted. lastTapFrame_ starts at
    // -2 so that even frame 0 may tap.
    if (frame - lastTapFrame_ < kFramesPerTap) {
        return false;
    }
    // Press and release are queued together at the same point; the input side spreads them over
    // two frames, which is what the frame check above allows for.
    engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Down, point, 0});
    engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Up, point, 0});
    lastTapFrame_ = frame;
    return true;
}

// One step of the phase machine per frame. Phases move on in three ways: OnLevelEnd sets Ending
// from inside the game's event, a newly loaded level sets Racing here, and the handlers below set
// the rest.
void AutoPlay::Frame() {
    if (phase_ == Phase::Done) {
        return;
    }
    if (!bound_) {
        Bind();
        if (phase_ == Phase::Done) {
            return;
        }
    }
    // Both clocks are read once, so that every decision of this pass uses the same times.
    const double now = GameTime();
    const double real = RealTime();
    totalTime_ = now;
    try {
        money_ = Read<std::int32_t>("Money");
        // A loaded level starts a race from any other phase, which is also how Leaving ends when a
        // panel tap worked. Ending is held back for one frame: resetting levelStart_ before
        // RecordEnd has run would spoil the finished level's time.
        if (phase_ != Phase::Ending && NewLevelLoaded()) {
            levelNumber_ = Read<std::int32_t>("LevelNumber");
            levelStart_ = now;
            nextTap_ = now + options_.reactionTime;
            nextShopping_ = now + options_.reactionTime;
            // A purchase tapped in the previous level is not judged in this one, and its failures
            // do not count towards this level's limit.
            pending_.reset();
            failedPurchases_ = 0;
            phase_ = Phase::Racing;
            engine::Log::Info("autoplay: level " + std::to_string(levelNumber_) + " started (" +
                              WorldGraphManager::Level().Scene().Path() + ")");
        }
        // Runs after the level check, so a level found just now already gets its Racing pass in
        // this frame, though its first tap still waits for the reaction time.
        switch (phase_) {
        case Phase::Ending:
            RecordEnd(now);
            break;
        case Phase::WaitingForLevel:
            if (real - waitingSince_ > kStartTimeout) {
                Fail("no level started within " + Seconds(kStartTimeout) +
                     " s (the level workflow has loaded no level scene)");
            }
            break;
        case Phase::Racing:
            Racing(now);
            break;
        case Phase::Ended:
            Ended(now, real);
            break;
        case Phase::Leaving:
            Leaving(now, real);
            break;
        case Phase::Done:
            break;
        }
    } catch (const std::exception& error) {
        // Reads and price lookups may throw from any handler; catching here ends the run with a
        // message instead of letting the exception out into the host's loop.
        Fail(error.what());
    }
}

void AutoPlay::Racing(double now) {
    if (now - levelStart_ > kLevelTimeout) {
        Fail("level " + std::to_string(levelNumber_) + " did not end in " + Seconds(kLevelTimeout) +
             " s of game time (race position " + std::to_string(Read<std::int32_t>("PlayerNumber")) + " of " +
             std::to_string(Read<std::int32_t>("EnemyMaxCount")) + ")");
        return;
    }
    // Shopping comes before the TapArea tap and waits for a free pointer, since otherwise steady
    // tapping could keep its tap from being accepted. When Shop taps, the TapArea tap is refused
    // in this frame and stays due.
    if (now >= nextShopping_ && engine::Time::FrameCount() - lastTapFrame_ >= kFramesPerTap) {
        // Set before the round and whatever its outcome, so a round that buys nothing also waits
        // the full interval.
        nextShopping_ = now + options_.shoppingInterval;
        Shop();
    }
    if (now < nextTap_) {
        return;
    }
    const TapTarget tapArea = ScreenTargets::Find("TapArea");
    if (!tapArea.Ready()) {
        // Reports a blocked TapArea only when the reason changes, not in every frame. nextTap_ is
        // left alone, so tapping resumes as soon as the area is reachable.
        if (coveredTapArea_ != tapArea.detail) {
            coveredTapArea_ = tapArea.detail;
            engine::Log::Warning("autoplay: cannot tap the TapArea: " + tapArea.detail);
        }
        return;
    }
    if (!coveredTapArea_.empty()) {
        coveredTapArea_.clear();
        engine::Log::Info("autoplay: tapping the TapArea again: " + tapArea.detail);
    }
    if (Tap(tapArea.point)) {
        const double interval = 1.0 / options_.tapsPerSecond;
        // Steps from the planned time to hold the average rate: with an interval of 0.2, a tap due
        // at 10.0 and made at 10.05 is followed by one at 10.2. After a long gap, such as a tap
        // made at 10.5, the next is due at 10.7, so missed taps are not made up in a burst.
        nextTap_ = nextTap_ + interval < now ? now + interval : nextTap_ + interval;
    }
}

// Judges the previous round's purchase first, then picks at most one new one. The verdict has to
// wait a round because a tap reaches the buttons only in a later frame.
void AutoPlay::Shop() {
    const std::int32_t money = Read<std::int32_t>("Money");
    if (pending_) {
        const std::int32_t counter = Read<std::int32_t>(pending_->purchase->counter);
        // Success is read from the purchase counter, not from the money, which also changes
        // through income. One success clears the row of failures.
        if (counter > pending_->counterBefore) {
            failedPurchases_ = 0;
        } else {
            ++failedPurchases_;
            const std::string what = std::string("the tap on ") + pending_->purchase->button + " at " +
                                     PointText(pending_->point) + " bought nothing (" +
                                     pending_->purchase->counter + " still " + std::to_string(counter) +
                                     ", money was " + std::to_string(pending_->moneyBefore) + ", price " +
                                     std::to_string(pending_->price) + ")";
            if (failedPurchases_ >= kMaximumFailedPurchases) {
                pending_.reset();
                Fail(what + "; " + std::to_string(failedPurchases_) + " purchases in a row failed");
                return;
            }
            engine::Log::Warning("autoplay: " + what);
        }
        pending_.reset();
    }

    // The conditions are tested left to right, so a merge or add button is looked up only when the
    // model says the action is possible.
    const Purchase* choice = nullptr;
    if (Read<bool>("IsPossibleToMerge") && money >= PriceOf(kMerge)) {
        choice = &kMerge;
    } else if (Read<bool>("IsPossibleToAdd") && money >= PriceOf(kAdd)) {
        choice = &kAdd;
    } else {
        const Purchase& turn = speedNext_ ? kSpeed : kIncome;
        // Only the button whose turn it is gets considered. With money 50, speed at 80 and income
        // at 40, nothing is bought and the money is saved for speed. The turn passes on when a
        // button is chosen, before it is known whether it can be tapped.
        if (money >= PriceOf(turn)) {
            choice = &turn;
            speedNext_ = !speedNext_;
        }
    }
    if (choice == nullptr) {
        return;
    }
    const TapTarget button = ScreenTargets::Find(choice->button);
    if (!button.Ready()) {
        engine::Log::Warning(std::string("autoplay: cannot tap ") + choice->button + ": " + button.detail);
        return;
    }
    // Price and counter are noted before the tap is fed, so the next round compares against values
    // the tap cannot have touched.
    const std::int32_t price = PriceOf(*choice);
    const std::int32_t counter = Read<std::int32_t>(choice->counter);
    if (Tap(button.point)) {
        pending_ = PendingPurchase{choice, counter, price, money, button.point};
        engine::Log::Info(std::string("autoplay: level ") + std::to_string(levelNumber_) + " at " +
                          Seconds(GameTime() - levelStart_) + " s: " + choice->button + " for " +
                          std::to_string(price) + " (money " + std::to_string(money) + ")");
    }
}

void AutoPlay::OnLevelEnd(bool won) {
    // Accepts one end per level: after the first event the phase is Ending, so a repeated event
    // changes nothing. WaitingForLevel is let through for an end that arrives before a loaded
    // level was noticed.
    if (phase_ != Phase::Racing && phase_ != Phase::WaitingForLevel) {
        return;
    }
    // The end may come from a fixed step, whose clock is not the frame's: the time is taken in this frame's
    // pass, on the clock the level's start was read from.
    LevelResult result;
    result.won = won;
    try {
        // Level number, money and wheels are taken at the moment of the event; only the duration
        // is left to RecordEnd. Errors are caught here because this runs inside the game's own
        // event call, not under Frame's handler.
        result.level = Read<std::int32_t>("LevelNumber");
        result.money = Read<std::int32_t>("Money");
        result.wheels = Wheels();
    } catch (const std::exception& error) {
        Fail(error.what());
        return;
    }
    if (phase_ == Phase::WaitingForLevel) {
        // No start time exists in this case, so the level is recorded as having lasted about 0 s.
        levelStart_ = GameTime();
    }
    ending_ = std::move(result);
    phase_ = Phase::Ending;
}

void AutoPlay::RecordEnd(double now) {
    // Needs ending_ to be filled, which holds because OnLevelEnd sets it together with the Ending
    // phase.
    LevelResult result = std::move(*ending_);
    ending_.reset();
    result.seconds = now - levelStart_;
    // Replaces what Frame has just read, so that the summary agrees with the level line.
    money_ = result.money;
    results_.push_back(result);
    Say(LevelLine(result));
    lastWon_ = result.won;
    endedAt_ = now;
    panelTaps_ = 0;
    // Starts the clock for kPanelTimeout; the reaction time before the tap runs on game time from
    // endedAt_ instead.
    waitingSince_ = RealTime();
    pending_.reset();
    // On the last wanted level end the run stops without touching the end panel. With levels at 0
    // this never applies.
    if (options_.levels > 0 && static_cast<std::int64_t>(results_.size()) >= options_.levels) {
        phase_ = Phase::Done;
        engine::Application::Quit(0);
    } else {
        phase_ = Phase::Ended;
    }
}

void AutoPlay::Ended(double now, double real) {
    if (now - endedAt_ < options_.reactionTime) {
        return;
    }
    const char* panelName = lastWon_ ? "WinPanel" : "LosePanel";
    const char* buttonName = lastWon_ ? "NextButton" : "RetryButton";
    const engine::GameObject* panel = engine::GameObject::Find(panelName);
    // Stays empty only when the button may be tapped now; otherwise it holds the reason, which
    // goes into the failure message if the wait gets too long.
    std::string waitingFor;
    TapTarget button;
    if (panel == nullptr) {
        waitingFor = std::string("'") + panelName + "' is not shown";
    } else if (const auto* win = panel->GetComponent<Game::Scripts::WinAnim>();
               win != nullptr && win->Playing()) {
        waitingFor = std::string("the entrance of '") + panelName + "' still plays";
    } else if (const auto* lose = panel->GetComponent<Game::Scripts::LoseAnim>();
               lose != nullptr && lose->Playing()) {
        waitingFor = std::string("the entrance of '") + panelName + "' still plays";
    } else {
        button = ScreenTargets::Find(buttonName);
        const engine::GameObject* object = engine::GameObject::Find(buttonName);
        // A target without an engine::Button is still tapped; the component only matters for
        // holding back while it is not interactable.
        const auto* widget = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
        if (!button.Ready()) {
            waitingFor = button.detail;
        } else if (!button.fullyOnScreen) {
            waitingFor = std::string("'") + buttonName + "' is not wholly on the screen yet";
        } else if (widget != nullptr && !widget->IsInteractable()) {
            waitingFor = std::string("'") + buttonName + "' is not interactable";
        }
    }
    if (!waitingFor.empty()) {
        if (real - waitingSince_ > kPanelTimeout) {
            Fail(std::string(buttonName) + " could not be tapped " + Seconds(kPanelTimeout) +
                 " s after level " + std::to_string(levelNumber_) + " was " + (lastWon_ ? "won" : "lost") +
                 ": " + waitingFor);
        }
        return;
    }
    // If the pointer is still busy, nothing changes and the next frame tries again.
    if (Tap(button.point)) {
        ++panelTaps_;
        phase_ = Phase::Leaving;
        // From here the same timer measures how long the tap takes to have an effect.
        waitingSince_ = real;
        engine::Log::Info(std::string("autoplay: tapped ") + buttonName + " at " + PointText(button.point));
    }
}

// Only handles taps that have not worked yet. The normal way out is Frame noticing a loaded level,
// which happens before this is called.
void AutoPlay::Leaving(double, double real) {
    if (real - waitingSince_ <= kTapTimeout) {
        return;
    }
    const char* panelName = lastWon_ ? "WinPanel" : "LosePanel";
    const char* buttonName = lastWon_ ? "NextButton" : "RetryButton";
    if (engine::GameObject::Find(panelName) != nullptr) {
        // The first and second fruitless taps lead back to Ended for another try; the third ends
        // the run.
        if (panelTaps_ >= kMaximumPanelTaps) {
            Fail(std::to_string(panelTaps_) + " taps on " + buttonName + " did not take '" + panelName +
                 "' down, and no level loaded");
            return;
        }
        engine::Log::Warning(std::string("autoplay: the tap on ") + buttonName + " did nothing " +
                             Seconds(kTapTimeout) + " s later; tapping again");
        phase_ = Phase::Ended;
        // Gives the panel its full timeout again, since Ended repeats all its checks before the
        // next tap.
        waitingSince_ = real;
        return;
    }
    // The panel is gone, so the tap worked and only the level is missing. Loading gets the longer
    // limit, still counted from the tap.
    if (real - waitingSince_ > kStartTimeout) {
        Fail(std::string("no level loaded within ") + Seconds(kStartTimeout) + " s after the tap on " +
             buttonName);
    }
}

} // namespace wheelrace
