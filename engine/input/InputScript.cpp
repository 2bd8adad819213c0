// Input scripts: the text form's parser (errors name line and column) and the player.
#include "engine/input/InputScript.h"

#include "engine/app/Screen.h"
#include "engine/core/Errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

namespace engine {
namespace {

// Fingers of a "touch N fingers" line stand this far apart.
constexpr float kFingerSpacing = 80.0f;
// Limits only the count form ("touch 3 fingers"); a line that names a finger and a phase takes its
// id as written.
constexpr int kMaximumFingers = 10;
// Frame times add up in binary fractions: an event at 0.5 s is due at the frame that ends near it.
constexpr double kTimeSlack = 1e-6;

// The text is a view into the script passed to Parse, so a token is valid only while that text
// lives. The column counts bytes, so a tab advances it by one.
struct Token {
    std::string_view text;
    int column = 0; // 1-based
};

// A cursor over the tokens of one line. The reading methods consume tokens from left to right, and
// the first mismatch throws FormatException as "source:line:column: message". It needs at least
// one token, because EndColumn reads the last one; Parse skips empty lines before making a parser.
class LineParser {
public:
    LineParser(std::string_view source, int line, std::vector<Token> tokens)
        : source_(source), line_(line), tokens_(std::move(tokens)) {}

    [[noreturn]] void Fail(int column, const std::string& message) const {
        throw FormatException(std::string(source_) + ":" + std::to_string(line_) + ":" +
                              std::to_string(column) + ": " + message);
    }
    [[noreturn]] void Fail(const Token& token, const std::string& message) const {
        Fail(token.column, message);
    }

    bool AtEnd() const { return next_ >= tokens_.size(); }
    // Looks without consuming; null at the end of the line. The pointer stays valid while the
    // parser lives, since tokens_ does not change after construction.
    const Token* Peek() const { return AtEnd() ? nullptr : &tokens_[next_]; }
    // The column just after the last token: where a missing argument was expected.
    int EndColumn() const {
        // For "0.5 tap" the last token starts at column 5 and is 3 long, so a missing argument is
        // reported at column 8.
        const Token& last = tokens_.back();
        return last.column + static_cast<int>(last.text.size());
    }

    // The argument is the wording for the error message, not something matched against the token.
    const Token& Take(const std::string& what) {
        if (AtEnd()) {
            Fail(EndColumn(), "missing " + what);
        }
        return tokens_[next_++];
    }

    double Number(const std::string& what) {
        const Token& token = Take(what);
        double value = 0.0;
        const char* first = token.text.data();
        const char* last = first + token.text.size();
        const auto [end, error] = std::from_chars(first, last, value);
        // from_chars stops at the first character it cannot use, so comparing end with last
        // refuses "12px". It also reads "inf" and "nan", which only the isfinite test keeps out.
        if (error != std::errc() || end != last || !std::isfinite(value)) {
            Fail(token, "expected a number for " + what + ", found '" + std::string(token.text) + "'");
        }
        return value;
    }

    float Real(const std::string& what) { return static_cast<float>(Number(what)); }

    double Seconds(const std::string& what) {
        if (AtEnd()) {
            Fail(EndColumn(), "missing " + what);
        }
        // Kept before Number consumes it, so a negative value is reported at its own column.
        const Token& token = *Peek();
        const double value = Number(what);
        if (value < 0.0) {
            Fail(token, what + " cannot be negative (" + std::string(token.text) + ")");
        }
        return value;
    }

    int Integer(const std::string& what) {
        const Token& token = Take(what);
        int value = 0;
        const char* first = token.text.data();
        const char* last = first + token.text.size();
        const auto [end, error] = std::from_chars(first, last, value);
        // "2.5" stops at the point and is refused here; a value too large for int sets error and
        // gets the same message.
        if (error != std::errc() || end != last) {
            Fail(token, "expected a whole number for " + what + ", found '" + std::string(token.text) + "'");
        }
        return value;
    }

    Vector2 Point(const std::string& what) {
        const float x = Real(what + " x");
        const float y = Real(what + " y");
        return {x, y};
    }

    // An optional position: nothing, or two numbers.
    std::optional<Vector2> OptionalPoint(const std::string& what) {
        // The first token decides: in "up left" the word is left for ButtonFrom, while in "up 10"
        // the number commits to a point and the missing y is an error.
        if (AtEnd() || !LooksNumeric(*Peek())) {
            return std::nullopt;
        }
        return Point(what);
    }

    void ExpectEnd() const {
        if (!AtEnd()) {
            Fail(*Peek(), "unexpected '" + std::string(Peek()->text) + "' at the end of the line");
        }
    }

    // Judges by the first character alone. A token such as "-x" passes here and is then refused by
    // Number, which gives the clearer error. Tokens are never empty, so front() is valid.
    static bool LooksNumeric(const Token& token) {
        const char c = token.text.front();
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }

private:
    std::string_view source_;
    int line_;
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
};

std::vector<Token> Tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A comment may start anywhere, even against a word: "tap#x" yields the token "tap",
        // because the inner loop below also stops at '#'.
        if (c == '#') {
            break;
        }
        // Counting '\r' as a blank lets files with Windows line ends parse the same way.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
            ++i;
        }
        tokens.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
    }
    return tokens;
}

// Optional button word at the end of a line: primary if absent, an error for any other word. Call
// it after the position has been read, as it looks at the next token only.
int ButtonFrom(LineParser& parser) {
    const Token* token = parser.Peek();
    if (token == nullptr) {
        return 0;
    }
    // The order matters: the index is the button number stored in PointerEvent.
    static constexpr std::string_view names[] = {"left", "right", "middle"};
    for (int b = 0; b < 3; ++b) {
        if (token->text == names[b]) {
            parser.Take("button");
            return b;
        }
    }
    parser.Fail(*token,
                "expected a button (left, right or middle), found '" + std::string(token->text) + "'");
}

} // namespace

// Reads line by line: a time, a command, its arguments, then nothing more. Each line becomes one
// or more timed entries, which are sorted once at the end. The first bad line throws, so no
// partial script is returned.
InputScript InputScript::Parse(std::string_view text, std::string_view sourceName) {
    InputScript script;
    // The time of the last line as written, not of its latest event. After "1 hold 5 5 2" a line
    // "+0.5 tap 5 5" happens at 1.5, although the hold lifts at 3.
    double previous = 0.0;
    int lineNumber = 0;
    std::size_t position = 0;
    // On the last line find returns npos, which min turns into text.size(); position then becomes
    // size + 1 and ends the loop. A final newline only yields one more empty line, which is
    // skipped.
    while (position <= text.size()) {
        const std::size_t end = std::min(text.find('\n', position), text.size());
        const std::string_view line = text.substr(position, end - position);
        position = end + 1;
        ++lineNumber;
        std::vector<Token> tokens = Tokenize(line);
        if (tokens.empty()) {
            continue;
        }
        LineParser parser(sourceName, lineNumber, std::move(tokens));

        // Time.
        const Token timeToken = *parser.Peek();
        const bool relative = timeToken.text.front() == '+';
        double time = 0.0;
        {
            const Token& token = parser.Take("time");
            // from_chars does not accept a leading '+', so it is cut off first; a lone "+" leaves
            // no digits and is refused below.
            std::string_view digits = relative ? token.text.substr(1) : token.text;
            const char* first = digits.data();
            const char* last = first + digits.size();
            const auto [stop, error] = std::from_chars(first, last, time);
            if (digits.empty() || error != std::errc() || stop != last || !std::isfinite(time)) {
                parser.Fail(token, "expected a time in seconds at the start of the line, found '" +
                                       std::string(token.text) + "'");
            }
            // Checked before the previous time is added, so "+-0.5" cannot step back either.
            if (time < 0.0) {
                parser.Fail(token, "a time cannot be negative (" + std::string(token.text) + ")");
            }
        }
        if (relative) {
            time += previous;
        } else if (time < previous) {
            parser.Fail(timeToken, "time " + std::string(timeToken.text) +
                                       " is earlier than the line before it; times never go back");
        }
        previous = time;

        const Token& command = parser.Take("command after the time");
        // Appends directly instead of calling Add, which demands time order: a hold's lift at 3
        // may be stored before a later line's event at 2. The sort after the loop restores the
        // order.
        const auto add = [&](double at, Event event) {
            script.entries_.push_back({at, std::move(event), lineNumber});
        };
        if (command.text == "tap") {
            const Vector2 p = parser.Point("tap");
            add(time, PointerEvent{PointerAction::Down, p, 0});
            // Same time as the press; the stable sort keeps the press first, and Input spreads the
            // two over consecutive frames.
            add(time, PointerEvent{PointerAction::Up, p, 0});
        } else if (command.text == "down") {
            const Vector2 p = parser.Point("down");
            add(time, PointerEvent{PointerAction::Down, p, ButtonFrom(parser)});
        } else if (command.text == "up") {
            const std::optional<Vector2> p = parser.OptionalPoint("up");
            add(time, PointerEvent{PointerAction::Up, p, ButtonFrom(parser)});
        } else if (command.text == "move") {
            add(time, PointerEvent{PointerAction::Move, parser.Point("move"), 0});
        } else if (command.text == "hold") {
            const Vector2 p = parser.Point("hold");
            const double seconds = parser.Seconds("hold seconds");
            add(time, PointerEvent{PointerAction::Down, p, 0});
            add(time + seconds, PointerEvent{PointerAction::Up, p, 0});
        } else if (command.text == "swipe") {
            const Vector2 from = parser.Point("swipe start");
            const Vector2 to = parser.Point("swipe end");
            // Stored as a single entry; the player turns it into a press, moves and a lift while
            // it runs, so the number of moves follows the frame rate.
            add(time, Swipe{from, to, parser.Seconds("swipe seconds")});
        } else if (command.text == "key") {
            const Token& name = parser.Take("key name");
            const std::optional<KeyCode> key = ParseKeyCode(name.text);
            // A name that parses to None is refused as well, since it stands for no key.
            if (!key || *key == KeyCode::None) {
                parser.Fail(name, "unknown key '" + std::string(name.text) + "'");
            }
            const Token& action = parser.Take("key action (down, up or press)");
            if (action.text == "down") {
                add(time, KeyEvent{*key, true});
            } else if (action.text == "up") {
                add(time, KeyEvent{*key, false});
            } else if (action.text == "press") {
                add(time, KeyEvent{*key, true});
                add(time, KeyEvent{*key, false});
            } else {
                parser.Fail(action, "expected down, up or press after the key, found '" +
                                        std::string(action.text) + "'");
            }
        } else if (command.text == "touch") {
            const Token& countToken = *parser.Peek();
            const int number = parser.Integer("finger id or count");
            const Token& word = parser.Take("'fingers' or a touch phase");
            if (word.text == "fingers") {
                if (number < 1 || number > kMaximumFingers) {
                    parser.Fail(countToken, "a touch has 1 to " + std::to_string(kMaximumFingers) +
                                                " fingers, not " + std::to_string(number));
                }
                // The default is the screen's centre at the moment of parsing, not of playing. A
                // duration must follow a point: in "touch 2 fingers 1" the 1 is read as x and the
                // missing y is an error.
                const Vector2 at = parser.OptionalPoint("touch").value_or(Vector2(
                    static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f));
                const double seconds = parser.AtEnd() ? 0.0 : parser.Seconds("touch seconds");
                // Centres the row on the point: with x = 400 and 3 fingers, left is 400 - 80 * 2 *
                // 0.5 = 320, giving fingers at 320, 400 and 480.
                const float left = at.x - kFingerSpacing * static_cast<float>(number - 1) * 0.5f;
                // All fingers go down before any lifts, with ids 0 to number - 1; the second loop
                // must use the same ids and positions to end them.
                for (int f = 0; f < number; ++f) {
                    const Vector2 p{left + kFingerSpacing * static_cast<float>(f), at.y};
                    add(time, TouchEvent{f, TouchPhase::Began, p});
                }
                for (int f = 0; f < number; ++f) {
                    const Vector2 p{left + kFingerSpacing * static_cast<float>(f), at.y};
                    add(time + seconds, TouchEvent{f, TouchPhase::Ended, p});
                }
            } else if (word.text == "began" || word.text == "moved") {
                const TouchPhase phase = word.text == "began" ? TouchPhase::Began : TouchPhase::Moved;
                add(time, TouchEvent{number, phase, parser.Point("touch")});
            } else if (word.text == "ended" || word.text == "canceled") {
                const TouchPhase phase = word.text == "ended" ? TouchPhase::Ended : TouchPhase::Canceled;
                add(time, TouchEvent{number, phase, parser.OptionalPoint("touch")});
            } else {
                parser.Fail(word,
                            "expected 'fingers' or a touch phase (began, moved, ended, canceled), found '" +
                                std::string(word.text) + "'");
            }
        } else {
            parser.Fail(command, "unknown command '" + std::string(command.text) +
                                     "' (expected tap, down, up, move, hold, swipe, key or touch)");
        }
        // Catches surplus arguments, such as the 3 in "tap 1 2 3".
        parser.ExpectEnd();
    }
    // Lifts written with a later time (hold, touch … seconds) go to their place; same times keep their order.
    std::stable_sort(script.entries_.begin(), script.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw Exception("cannot read the input script '" + path.string() + "'");
    }
    std::ostringstream text;
    text << file.rdbuf();
    // Both temporaries live until Parse returns, which is enough for its views; the entries hold
    // values, not pieces of the text.
    return Parse(text.str(), path.string());
}

double InputScript::Duration() const {
    double end = 0.0;
    for (const Entry& entry : entries_) {
        const auto* swipe = std::get_if<Swipe>(&entry.event);
        // The last entry need not end last: a swipe of 3 s at 1 followed by a tap at 2 gives 4. An
        // empty script gives 0.
        end = std::max(end, entry.time + (swipe != nullptr ? swipe->seconds : 0.0));
    }
    return end;
}

void InputScript::Add(double time, Event event) {
    // Written as a negation so that NaN, which fails every comparison, is refused too. A time
    // equal to the last one is accepted.
    if (!(time >= 0.0) || (!entries_.empty() && time < entries_.back().time)) {
        throw ArgumentException("input script events must come in time order, from 0 on; " +
                                    std::to_string(time) + " does not",
                                "time");
    }
    entries_.push_back({time, std::move(event), 0});
}

// Takes the time since the script's start, not the frame's length, and appends to out what has
// become due. next_ only moves forward, so an entry is emitted once, and a long frame emits
// several in script order.
void InputScriptPlayer::Advance(double seconds, std::vector<InputEvent>& out) {
    const double now = seconds + kTimeSlack;
    const auto& entries = script_.Entries();
    while (next_ < entries.size() && entries[next_].time <= now) {
        const InputScript::Entry& entry = entries[next_++];
        if (const auto* swipe = std::get_if<InputScript::Swipe>(&entry.event)) {
            out.emplace_back(PointerEvent{PointerAction::Down, swipe->from, 0});
            // Keeps the scheduled time rather than the current one, so a swipe noticed late by a
            // slow frame catches up instead of ending late.
            swipes_.push_back({*swipe, entry.time});
        } else if (const auto* key = std::get_if<KeyEvent>(&entry.event)) {
            out.emplace_back(*key);
        } else if (const auto* pointer = std::get_if<PointerEvent>(&entry.event)) {
            out.emplace_back(*pointer);
        } else if (const auto* touch = std::get_if<TouchEvent>(&entry.event)) {
            out.emplace_back(*touch);
        }
    }
    // Runs after the entries, so a swipe started above already moves in this call, after its
    // press. One that is due to end as well gives press, move and lift together.
    for (std::size_t i = 0; i < swipes_.size();) {
        const Running& running = swipes_[i];
        const double span = running.swipe.seconds;
        // The fraction covered so far: start 1, span 2 and now 1.5 give 0.25, so a swipe from x
        // 100 to 300 is at 150. A span of zero counts as finished, which avoids dividing by it.
        const double f = span > 0.0 ? (now - running.start) / span : 1.0;
        if (f >= 1.0) {
            // Moves to the exact end before lifting, wherever the last frame happened to fall.
            out.emplace_back(PointerEvent{PointerAction::Move, running.swipe.to, 0});
            out.emplace_back(PointerEvent{PointerAction::Up, running.swipe.to, 0});
            // running refers into swipes_, so it must not be used after this. The next swipe
            // slides into slot i, which is why i is not advanced.
            swipes_.erase(swipes_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The interpolation does not clamp, so a time before the swipe's start is held at its
        // first point here.
        const float t = static_cast<float>(std::max(f, 0.0));
        out.emplace_back(PointerEvent{PointerAction::Move,
                                      Vector2::LerpUnclamped(running.swipe.from, running.swipe.to, t), 0});
        ++i;
    }
}

} // namespace engine
