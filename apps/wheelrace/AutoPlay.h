// AutoPlay: a player for `wheelrace --autoplay`. It plays the way a person does, through the real input
// path: pointer taps (engine::Input::Feed) at the points ScreenTargets finds for the interface objects,
// so the event system, the buttons and the game's rules all run as for a finger.
//
// While a level runs it taps the TapArea several times a second and, about once a second, buys what it
// can afford: a merge when IsPossibleToMerge and the merge price is covered, else a wheel when
// IsPossibleToAdd and its price is covered, else speed and income upgrades in turn. Prices come from the
// buttons' GetPrice(), the state from the members of data/GameModel.asset.json. When a level ends it
// waits for the end panel's entrance, then taps NextButton (a win) or RetryButton (a loss).
//
// Every level end makes one line (level number, won or lost, seconds of game time, money, the wheel
// levels); they go to the log and, when asked, to a stream (the console of headless runs), followed by a
// summary at the end. After the given number of level ends it asks the application to quit. Content that
// keeps it from playing (a button that cannot be reached, a level that never starts or never ends, an end
// panel whose button does nothing) stops the run with exit code 1 and a message that says what it saw.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Scene.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class Host;
}

namespace wheelrace {

struct Purchase;

struct AutoPlayOptions {
    // Level ends after which the run quits; 0 plays on until the run's budget ends.
    std::int64_t levels = 0;
    // Taps on the TapArea per second of game time.
    double tapsPerSecond = 5.0;
    // Seconds of game time between two shopping rounds.
    double shoppingInterval = 1.0;
    // Seconds of game time from the end of a level to the tap on the end panel, at least.
    double reactionTime = 0.5;
    // Where the level lines and the summary go besides the log (none: the log only).
    std::ostream* out = nullptr;
};

class AutoPlay {
public:
    struct LevelResult {
        std::int32_t level = 0;
        bool won = false;
        double seconds = 0.0; // game time from the level's load to its end
        std::int32_t money = 0;
        std::vector<std::int32_t> wheels;
    };

    // Real seconds an end panel may take to offer its button, a level to start, a tap to take effect.
    static constexpr double kPanelTimeout = 20.0;
    static constexpr double kStartTimeout = 60.0;
    static constexpr double kTapTimeout = 3.0;
    // Game seconds a level may last before the driver gives up on it.
    static constexpr double kLevelTimeout = 900.0;

    explicit AutoPlay(AutoPlayOptions options);
    AutoPlay(const AutoPlay&) = delete;
    AutoPlay& operator=(const AutoPlay&) = delete;

    // Plays on the host from its next frame (after each frame's updates; taps reach the next frame).
    void Attach(engine::Host& host);

    const std::vector<LevelResult>& Results() const { return results_; }
    std::int64_t Won() const;
    std::int64_t Lost() const;
    // Why the driver stopped the run; empty when it did not.
    const std::string& Error() const { return error_; }

    // "level 3: won in 41.2 s, money 812, wheels [2, 1, 1, 0, 0, 0, 0, 0]".
    static std::string LevelLine(const LevelResult& result);
    // "autoplay: 3 levels, 3 won, 0 lost, 121.7 s of game time, money 812" (and what stopped it early).
    std::string Summary() const;
    // Writes the summary to the log and the stream.
    void Finish();

private:
    enum class Phase { WaitingForLevel, Racing, Ending, Ended, Leaving, Done };
    // What the last shopping round tapped, checked at the next one.
    struct PendingPurchase {
        const Purchase* purchase = nullptr;
        std::int32_t counterBefore = 0;
        std::int32_t price = 0;
        std::int32_t moneyBefore = 0;
        engine::Vector2 point;
    };

    void Frame();
    void Bind();
    void Racing(double now);
    void Shop();
    void Ended(double now, double real);
    void Leaving(double now, double real);
    void OnLevelEnd(bool won);
    void RecordEnd(double now);
    bool NewLevelLoaded();
    // One tap at the target's point; false when the pointer is still busy with the previous tap.
    bool Tap(engine::Vector2 point);
    void Say(const std::string& line);
    void Fail(const std::string& message);

    AutoPlayOptions options_;
    Phase phase_ = Phase::WaitingForLevel;
    bool bound_ = false;
    std::vector<LevelResult> results_;
    std::string error_;

    engine::Scene levelScene_;
    bool levelWentAway_ = false;
    std::int32_t levelNumber_ = 0;
    double levelStart_ = 0.0;   // game time
    double waitingSince_ = 0.0; // real time: since the driver waits for a level, a panel or a tap
    double endedAt_ = 0.0;      // game time of the last level end
    double nextTap_ = 0.0;      // game time
    double nextShopping_ = 0.0; // game time
    std::int64_t lastTapFrame_ = -2;
    bool speedNext_ = true; // speed and income upgrades take turns
    bool lastWon_ = false;
    int panelTaps_ = 0;
    std::optional<PendingPurchase> pending_;
    std::optional<LevelResult> ending_; // a level end heard this frame
    int failedPurchases_ = 0;
    std::optional<std::int32_t> money_; // as of the last frame, for the summary
    double totalTime_ = 0.0;            // game time of the last frame
    std::string coveredTapArea_;        // the last report about the TapArea, said once per change
};

} // namespace wheelrace
