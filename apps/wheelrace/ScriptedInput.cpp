// ScriptedInput: parsing the --input file with named objects, and playing it through engine::Input.
#include "apps/wheelrace/ScriptedInput.h"

#include "apps/wheelrace/ScreenTargets.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/core/Errors.h"
#include "engine/input/Input.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace wheelrace {

namespace {

// As the engine's player: an event at 0.5 s is due at the frame that ends near it.
constexpr double kTimeSlack = 1e-6;
// Before the engine's input poll (order 0), so that events apply in the frame they are due.
constexpr std::int32_t kInputOrder = -10;
// Takes the place of a named object: a position the engine's parser reads, relative to the object.
constexpr std::string_view kPlaceholder = "0 0";

// A token is a view plus its place in the line. `text` points into the script text handed to
// Parse, so a token must not outlive that text, while `name` is a copy of its own and can be moved
// into a step.
struct Token {
    std::string_view text; // as written (a target with its '@' and quotes)
    int column = 0;        // 1-based
    bool target = false;
    std::string name; // the target's name
};

// Does not return, so callers need no branch after it. Its column is 1-based, like Token::column.
[[noreturn]] void ParseError(std::string_view source, int line, int column, const std::string& message) {
    throw engine::FormatException(std::string(source) + ":" + std::to_string(line) + ":" +
                                  std::to_string(column) + ": " + message);
}

// Splits one line at spaces, tabs and carriage returns, and stops at a '#' outside quotes. A blank
// or comment line gives no tokens, which Parse takes as nothing to do. Swallowing '\r' lets files
// with Windows line ends read the same.
std::vector<Token> Tokenize(std::string_view source, int lineNumber, std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#') {
            break;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        Token token;
        token.column = static_cast<int>(start) + 1;
        if (c == '@' && i + 1 < line.size() && line[i + 1] == '"') {
            // Only a quoted name may hold spaces or '#': everything up to the next quote is taken
            // as it stands, and there is no escape for a quote inside it.
            const std::size_t close = line.find('"', i + 2);
            if (close == std::string_view::npos) {
                ParseError(source, lineNumber, token.column, "the quoted name has no closing '\"'");
            }
            token.target = true;
            token.name = std::string(line.substr(i + 2, close - i - 2));
            i = close + 1;
        } else {
            // A bare word also ends at '#', so "@TapArea#left" gives the name "TapArea" and the
            // rest is a comment.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '#') {
                ++i;
            }
            if (c == '@') {
                token.target = true;
                token.name = std::string(line.substr(start + 1, i - start - 1));
            }
        }
        // The text spans the '@' and both quotes, because Parse later cuts exactly this many
        // characters out of the line.
        token.text = line.substr(start, i - start);
        if (token.target && token.name.empty()) {
            ParseError(source, lineNumber, token.column, "a named object needs a name after '@'");
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// The line's time as written: seconds, relative when it starts with '+'. Invalid times are left to the
// engine's parser, which reports them.
std::optional<double> TimeOf(const Token& token, bool& relative) {
    // The '+' is taken off here because std::from_chars does not accept one.
    relative = !token.text.empty() && token.text.front() == '+';
    const std::string_view digits = relative ? token.text.substr(1) : token.text;
    double value = 0.0;
    const char* first = digits.data();
    const char* last = first + digits.size();
    const auto [stop, error] = std::from_chars(first, last, value);
    // The whole token must be a number: "0.5s" stops before the end and is refused.
    // std::from_chars also reads "inf" and "nan", which the finite check turns away.
    if (digits.empty() || error != std::errc() || stop != last || !std::isfinite(value) || value < 0.0) {
        return std::nullopt;
    }
    return value;
}

// The commands in which Parse lets a named object replace the coordinates. One added here must
// give events that still make sense when its point is first read as "0 0" and shifted later.
bool TakesPosition(std::string_view command) {
    return command == "tap" || command == "down" || command == "up" || command == "move" ||
           command == "hold" || command == "touch";
}

// A name as the script writes it.
std::string Written(const std::string& name) {
    // Quotes are needed for the characters that would end a bare name in Tokenize: Get Money is
    // written @"Get Money", AddButton is written @AddButton.
    return name.find_first_of(" \t#") == std::string::npos ? "@" + name : "@\"" + name + "\"";
}

// Moves an event that was parsed around the origin to the real point: with a target at (270, 480),
// "0 0" becomes (270, 480). An event without a position is left as it is.
template <class E> void Offset(E& event, engine::Vector2 by) {
    if (event.position) {
        *event.position = *event.position + by;
    }
}

} // namespace

// Goes line by line, turning wait and quit into steps itself and passing each other line to the
// engine's parser on its own. `previous` carries the start time of the last command, which a '+'
// line counts from and no line may precede.
ScriptedInput ScriptedInput::Parse(std::string_view text, std::string_view sourceName) {
    ScriptedInput script;
    script.source_ = std::string(sourceName);
    double previous = 0.0;
    int lineNumber = 0;
    std::size_t position = 0;
    // The bound is inclusive, so a last line without a newline is read too: for "ab", `end` is 2,
    // `position` becomes 3 and the loop stops. Text that ends in a newline yields one more, empty
    // line, which does nothing.
    while (position <= text.size()) {
        const std::size_t end = std::min(text.find('\n', position), text.size());
        const std::string_view line = text.substr(position, end - position);
        position = end + 1;
        ++lineNumber;
        const std::vector<Token> tokens = Tokenize(sourceName, lineNumber, line);
        if (tokens.empty()) {
            continue;
        }
        bool relative = false;
        const std::optional<double> written = TimeOf(tokens[0], relative);
        const std::string_view command = tokens.size() > 1 ? tokens[1].text : std::string_view();

        // The two commands of our own: the engine's parser never sees them.
        if (written && (command == "wait" || command == "quit")) {
            const double time = relative ? previous + *written : *written;
            if (time < previous) {
                ParseError(sourceName, lineNumber, tokens[0].column,
                           "time " + std::string(tokens[0].text) +
                               " is earlier than the line before it; times never go back");
            }
            Step step;
            step.time = time;
            step.line = lineNumber;
            if (command == "wait") {
                if (tokens.size() < 3 || !tokens[2].target) {
                    // With no third token the error points just past the word "wait", which is
                    // four letters long: for "0 wait" that is column 7.
                    const int column = tokens.size() < 3 ? tokens[1].column + 4 : tokens[2].column;
                    ParseError(sourceName, lineNumber, column,
                               "wait needs a named object, such as 'wait @NextButton'");
                }
                step.kind = Step::Kind::Wait;
                step.target = tokens[2].name;
            } else {
                step.kind = Step::Kind::Quit;
            }
            // The number of tokens expected is also the index of the first one too many, which the
            // message points at.
            const std::size_t expected = step.kind == Step::Kind::Wait ? 3 : 2;
            if (tokens.size() > expected) {
                ParseError(sourceName, lineNumber, tokens[expected].column,
                           "unexpected '" + std::string(tokens[expected].text) + "' at the end of the line");
            }
            script.steps_.push_back(std::move(step));
            previous = time;
            continue;
        }

        // Everything else is the engine's, with a named object replaced by a position the events are
        // relative to. Blank lines in front keep the engine's messages on this line.
        std::string engineLine(line);
        std::string target;
        for (const Token& token : tokens) {
            if (!token.target) {
                continue;
            }
            if (!TakesPosition(command)) {
                ParseError(
                    sourceName, lineNumber, token.column,
                    "a named object stands for the position of tap, down, up, move, hold or touch, not of '" +
                        std::string(command) + "'");
            }
            // An empty `target` can stand for "none so far" because Tokenize refuses empty names.
            // The limit also keeps the replacement below simple: no earlier one can have moved
            // this token's column.
            if (!target.empty()) {
                ParseError(sourceName, lineNumber, token.column, "one named object per line");
            }
            target = token.name;
            std::string replacement(kPlaceholder);
            // Padded with spaces to the length of the name, so that what follows keeps its column
            // in the engine's messages: "@AddButton" becomes "0 0" and seven spaces.
            replacement.resize(std::max(replacement.size(), token.text.size()), ' ');
            engineLine.replace(static_cast<std::size_t>(token.column - 1), token.text.size(), replacement);
        }
        const engine::InputScript parsed = engine::InputScript::Parse(
            std::string(static_cast<std::size_t>(lineNumber - 1), '\n') + engineLine, sourceName);
        // Parsed alone, the line's times count from 0: a relative line goes after the previous one, and an
        // absolute one must not go back.
        double base = 0.0;
        // After a line at 0.5, "+0.3" gives a base of 0.5 and a line time of 0.8. An absolute line
        // keeps a base of 0, since its entries already hold full times.
        double lineTime = written.value_or(0.0);
        if (relative) {
            base = previous;
            lineTime += previous;
        } else if (lineTime < previous) {
            ParseError(sourceName, lineNumber, tokens[0].column,
                       "time " + std::string(tokens[0].text) +
                           " is earlier than the line before it; times never go back");
        }
        for (const engine::InputScript::Entry& entry : parsed.Entries()) {
            Step step;
            step.time = base + entry.time;
            step.event = entry.event;
            step.target = target;
            step.line = lineNumber;
            script.steps_.push_back(std::move(step));
        }
        // The line's own time, not that of its last entry: after a hold pressed at 1.0 and lifted
        // at 3.0, a "+0.5" line is due at 1.5. This is why the steps need sorting at the end.
        previous = lineTime;
    }
    // Lifts written with a later time (hold, touch … seconds) go to their place; same times keep their order.
    std::stable_sort(script.steps_.begin(), script.steps_.end(),
                     [](const Step& a, const Step& b) { return a.time < b.time; });
    return script;
}

ScriptedInput ScriptedInput::Load(const std::filesystem::path& path) {
    // A device (/dev/zero, /dev/null) is no script: reading one may never end. Pipes are scripts
    // (--input <(generate-taps)).
    std::error_code error;
    // `error` is not looked at: a path that does not exist is no device, so it goes on to the open
    // below, which reports the reason.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status)) {
        throw engine::Exception("cannot read the input script '" + path.string() +
                                "': it is a device, not a file");
    }
    // Cleared first, so that a value left by an earlier call is not reported as the reason for
    // this failure.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // Copied before the message is built, as building strings may change errno.
        const int reason = errno;
        throw engine::Exception("cannot read the input script '" + path.string() +
                                "': " + (reason != 0 ? std::strerror(reason) : "cannot open it"));
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path.string());
}

// The callback holds `this`, so the script must stay at the same address for as long as the host
// may call it: attach it only once it is in its final place.
void ScriptedInput::Attach(engine::Host& host) {
    host.Systems().Add(
        engine::FramePhase::Input, [this] { Frame(); }, kInputOrder);
}

std::string ScriptedInput::Where(int line) const {
    return source_ + ":" + std::to_string(line);
}

// Setting `error_` is what ends playback: the step loop in Frame stops on it and later frames
// return at once. The text stays available through Error() after the run.
void ScriptedInput::Fail(const std::string& message) {
    error_ = message;
    engine::Log::Error(message);
    engine::Application::Quit(1);
}

// Called by Frame on each frame while a due line has no point yet. `blockedSince_` marks the first
// failed try, and success turns the time since then into a lasting delay.
bool ScriptedInput::Resolve(const Step& step, double now) {
    const TapTarget target = ScreenTargets::Find(step.target);
    // A wait is content with a world object that merely exists, whereas a line that has to press
    // it cannot be.
    const bool worldObjectWaitedFor =
        step.kind == Step::Kind::Wait && target.state == TapTarget::State::NotOnUi;
    if (target.Ready() || worldObjectWaitedFor) {
        if (blockedSince_) {
            // Due at 2.0 and found at 5.0 adds 3.0 to the shift, so the script clock reads 2.0
            // again and a line written for 2.5 plays at 5.5.
            shift_ += now - *blockedSince_;
            blockedSince_.reset();
        }
        // Kept by line, so that the press and the lift of one hold land on the same point even if
        // the object has moved in between.
        resolved_[step.line] = target.point;
        engine::Log::Info(Where(step.line) + ": " + (step.kind == Step::Kind::Wait ? "waited for" : "found") +
                          " " + Written(step.target) + ": " +
                          (worldObjectWaitedFor ? "'" + step.target + "' is there" : target.detail));
        return true;
    }
    const std::string what = Written(step.target);
    // Waiting would not turn a world object into an interface object, so this fails at once.
    if (target.state == TapTarget::State::NotOnUi) {
        Fail(Where(step.line) + ": cannot tap " + what + ": " + target.detail);
        return false;
    }
    if (!blockedSince_) {
        blockedSince_ = now;
    } else if (now - *blockedSince_ > kMaximumWait) {
        Fail(Where(step.line) + ": waited " + std::to_string(static_cast<int>(kMaximumWait)) + " s for " +
             what + ", which is still " + std::string(ScreenTargets::StateName(target.state)) + ": " +
             target.detail);
    }
    return false;
}

// Expects Frame to have resolved a named target first: the lookup by line below throws if there is
// no entry. A wait has nothing left to do here, as resolving it was the whole work.
void ScriptedInput::Execute(const Step& step, double clock) {
    switch (step.kind) {
    case Step::Kind::Wait:
        return;
    case Step::Kind::Quit:
        engine::Log::Info(Where(step.line) + ": quit");
        engine::Application::Quit(0);
        return;
    case Step::Kind::Event:
        break;
    }
    const engine::Vector2 offset = step.target.empty() ? engine::Vector2() : resolved_.at(step.line);
    std::visit(
        [&](const auto& original) {
            using E = std::decay_t<decltype(original)>;
            if constexpr (std::is_same_v<E, engine::InputScript::Swipe>) {
                engine::InputScript single;
                single.Add(0.0, original);
                // A swipe lasts over several frames, so it gets a player of its own whose time 0
                // is the script clock at this moment. Frame then advances it.
                swipes_.push_back({std::make_unique<engine::InputScriptPlayer>(std::move(single)), clock});
            } else if constexpr (std::is_same_v<E, engine::KeyEvent>) {
                engine::Input::Feed(original);
            } else {
                // The step is const and its event relative to the target, so a copy is shifted and
                // fed.
                E event = original;
                Offset(event, offset);
                engine::Input::Feed(event);
            }
        },
        step.event);
}

// Runs once per frame: plays all steps that have come due, in order, then advances the swipes
// under way. Script time is the time since the first call, less the time spent waiting for
// objects.
void ScriptedInput::Frame() {
    if (!error_.empty()) {
        return;
    }
    const double now = engine::Time::UnscaledTimeSinceStartAsDouble();
    if (!start_) {
        start_ = now;
    }
    while (next_ < steps_.size() && error_.empty()) {
        const Step& step = steps_[next_];
        // Steps are sorted by time, so the first one still in the future ends the search.
        if (step.time > now - *start_ - shift_ + kTimeSlack) {
            break;
        }
        // The order of the tests matters: steps without a name skip the lookup, and a line already
        // resolved is not searched for again. On failure `next_` stays put, so the same step is
        // tried next frame and holds back those behind it.
        if (!step.target.empty() && resolved_.find(step.line) == resolved_.end() && !Resolve(step, now)) {
            break;
        }
        Execute(step, now - *start_ - shift_);
        ++next_;
    }
    // Worked out again because Resolve may have raised `shift_` in the loop above.
    const double clock = now - *start_ - shift_;
    std::vector<engine::InputEvent> events;
    for (auto it = swipes_.begin(); it != swipes_.end();) {
        events.clear();
        it->player->Advance(clock - it->start, events);
        for (const engine::InputEvent& event : events) {
            std::visit([](const auto& e) { engine::Input::Feed(e); }, event);
        }
        // Erasing returns the iterator to the next swipe, so the loop moves on by one either way.
        // Finished() stays false until this list is empty.
        it = it->player->Finished() ? swipes_.erase(it) : it + 1;
    }
}

} // namespace wheelrace
