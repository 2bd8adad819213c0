// ScriptedInput: the --input file. It is an engine input script (engine/input/InputScript.h: one timed
// command per line) with three additions for playing the game by what is on the screen:
//
//     0.5  tap @AddButton              a position may be a named object: the point ScreenTargets finds
//     +0.3 tap @"Get Money"            (quoted when the name has spaces); tap, down, up, move, hold and
//     +1   touch 3 fingers @TapArea    touch lines take one; the position is resolved when the line is due
//     0    wait @Player                from its time on, wait until the named object is there (an
//                                      interface object or document element: until a press reaches it)
//     +0.2 quit                        end the run (exit code 0)
//
// A line with a named object waits, from its time, until that object can be tapped, and everything after
// it waits as long; after 30 s of waiting the run stops with an error naming the line and what stood in
// the way. Times are on the engine's unscaled clock from the first frame, as for plain scripts.
#pragma once

#include "engine/input/InputScript.h"
#include "engine/math/Vector2.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Host;
}

namespace wheelrace {

class ScriptedInput {
public:
    struct Step {
        enum class Kind { Event, Wait, Quit };
        Kind kind = Kind::Event;
        double time = 0.0;
        engine::InputScript::Event event; // for Kind::Event; positions relative to the target when named
        std::string target;               // the named object, or empty
        int line = 0;
    };

    // Seconds a line waits for its object before the run stops.
    static constexpr double kMaximumWait = 30.0;

    // Throws engine::FormatException "<source>:<line>:<column>: <what is wrong>".
    static ScriptedInput Parse(std::string_view text, std::string_view sourceName = "input script");
    // Throws engine::Exception naming the file and the reason when it cannot be read (or is a device).
    static ScriptedInput Load(const std::filesystem::path& path);

    const std::vector<Step>& Steps() const { return steps_; }
    const std::string& SourceName() const { return source_; }

    // Plays the script on the host from its next frame, feeding engine::Input before the input poll.
    void Attach(engine::Host& host);
    bool Finished() const { return next_ >= steps_.size() && swipes_.empty(); }
    // Why playback stopped the run (empty while it goes on or after it ended well).
    const std::string& Error() const { return error_; }

private:
    struct RunningSwipe {
        std::unique_ptr<engine::InputScriptPlayer> player;
        double start = 0.0;
    };

    void Frame();
    // Resolves a step's target; false (and the run stopped when waiting too long) while it cannot be.
    bool Resolve(const Step& step, double now);
    void Execute(const Step& step, double clock);
    void Fail(const std::string& message);
    std::string Where(int line) const;

    std::string source_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::optional<double> start_;
    double shift_ = 0.0; // seconds spent waiting for objects, which later lines wait too
    std::optional<double> blockedSince_;
    std::map<int, engine::Vector2> resolved_; // line -> the target's point, for every event of the line
    std::vector<RunningSwipe> swipes_;
    std::string error_;
};

} // namespace wheelrace
