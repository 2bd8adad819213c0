// The input script's text form: what each command becomes, times (absolute and relative), and errors that
// name the line and column. Key names both ways.
#include "engine/input/InputScript.h"

#include "engine/core/Errors.h"
#include "engine/input/KeyCode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace engine::test {
namespace {

// "0.5 key A down", "0 pointer down (1, 2) 0", "0.2 touch 3 Ended", "0 swipe (0, 0)→(9, 9) 0.5".
std::string Describe(const InputScript::Entry& entry) {
    // %g drops trailing zeros and rounds to six significant digits, so a time reached by adding,
    // such as 0.5 + 0.1, still prints as 0.6.
    char time[32];
    std::snprintf(time, sizeof time, "%g ", entry.time);
    std::string out = time;
    // Each get_if gives null unless the entry holds that type, so the checks go through the kinds
    // one by one and the first match returns.
    if (const auto* key = std::get_if<KeyEvent>(&entry.event)) {
        return out + "key " + std::string(KeyName(key->key)) + (key->down ? " down" : " up");
    }
    if (const auto* pointer = std::get_if<PointerEvent>(&entry.event)) {
        // Indexed by the enum's value, so the names have to stand in the order of PointerAction.
        static const char* actions[] = {"down", "up", "move"};
        out += std::string("pointer ") + actions[static_cast<int>(pointer->action)];
        // The position is optional: "up right" in a script carries none and is described as
        // "pointer up 1".
        if (pointer->position) {
            out += " " + pointer->position->ToString(0);
        }
        return out + " " + std::to_string(pointer->button);
    }
    if (const auto* touch = std::get_if<TouchEvent>(&entry.event)) {
        // The same dependence on order, here on TouchPhase.
        static const char* phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
        out += "touch " + std::to_string(touch->fingerId) + " " + phases[static_cast<int>(touch->phase)];
        if (touch->position) {
            out += " " + touch->position->ToString(0);
        }
        return out;
    }
    // A swipe is the one kind left. std::get throws for any other, so a new event type without a
    // branch above fails loudly.
    const auto& swipe = std::get<InputScript::Swipe>(entry.event);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", swipe.seconds);
    return out + "swipe " + swipe.from.ToString(0) + "->" + swipe.to.ToString(0) + " " + seconds;
}

// Keeps the order of the entries, so a comparison checks the sorting as well as the content.
std::vector<std::string> DescribeAll(const InputScript& script) {
    std::vector<std::string> out;
    for (const auto& entry : script.Entries()) {
        out.push_back(Describe(entry));
    }
    return out;
}

TEST(InputScriptTest, CommandsBecomeEventsInTimeOrder) {
    // The lines cover a blank line, both kinds of comment, a relative time (+0.1 after 0.1 gives
    // 0.2) and commands that expand into several events.
    const InputScript script = InputScript::Parse("# a comment line\n"
                                                  "\n"
                                                  "0 tap 1 2   # trailing comment\n"
                                                  "0.1 down 3 4 right\n"
                                                  "+0.1 up right\n"
                                                  "0.25 hold 5 6 0.5\n"
                                                  "0.5 key esc press\n"
                                                  "0.5 touch 2 fingers 100 100 0.1\n"
                                                  "1 touch 7 canceled\n"
                                                  "1 swipe 0 0 9 9 0.5\n");
    // A hold becomes a down at 0.25 and an up at 0.25 + 0.5 = 0.75, which is sorted in after the
    // touches of the later line. Two fingers around x 100 stand 80 apart, at 60 and 140. The right
    // button is number 1.
    EXPECT_EQ(DescribeAll(script), (std::vector<std::string>{
                                       "0 pointer down (1, 2) 0",
                                       "0 pointer up (1, 2) 0",
                                       "0.1 pointer down (3, 4) 1",
                                       "0.2 pointer up 1",
                                       "0.25 pointer down (5, 6) 0",
                                       "0.5 key Escape down",
                                       "0.5 key Escape up",
                                       "0.5 touch 0 Began (60, 100)",
                                       "0.5 touch 1 Began (140, 100)",
                                       "0.6 touch 0 Ended (60, 100)",
                                       "0.6 touch 1 Ended (140, 100)",
                                       "0.75 pointer up (5, 6) 0",
                                       "1 touch 7 Canceled",
                                       "1 swipe (0, 0)->(9, 9) 0.5",
                                   }));
    // The last entry starts at 1 but the swipe takes another 0.5 seconds, so the duration is more
    // than the last entry's time.
    EXPECT_DOUBLE_EQ(script.Duration(), 1.5);
}

TEST(InputScriptTest, ErrorsNameLineAndColumn) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"0.5 tapp 1 2",
         "demo:1:5: unknown command 'tapp' (expected tap, down, up, move, hold, swipe, key or touch)"},
        {"x tap 1 2", "demo:1:1: expected a time in seconds at the start of the line, found 'x'"},
        {"-1 tap 1 2", "demo:1:1: a time cannot be negative (-1)"},
        {"1.0 tap 1 2\n0.5 tap 1 2",
         "demo:2:1: time 0.5 is earlier than the line before it; times never go back"},
        {"0.5", "demo:1:4: missing command after the time"},
        {"0 tap 1", "demo:1:8: missing tap y"},
        {"0 tap 1 y", "demo:1:9: expected a number for tap y, found 'y'"},
        {"0 tap 1 2 3", "demo:1:11: unexpected '3' at the end of the line"},
        {"0 down 1 2 upper", "demo:1:12: expected a button (left, right or middle), found 'upper'"},
        {"\n  0 key Escpe down", "demo:2:9: unknown key 'Escpe'"},
        {"0 key Escape sideways", "demo:1:14: expected down, up or press after the key, found 'sideways'"},
        {"0 key Escape", "demo:1:13: missing key action (down, up or press)"},
        {"0 touch 11 fingers", "demo:1:9: a touch has 1 to 10 fingers, not 11"},
        {"0 touch 1 wiggle 3 4",
         "demo:1:11: expected 'fingers' or a touch phase (began, moved, ended, canceled), found "
         "'wiggle'"},
        {"0 touch one began 3 4", "demo:1:9: expected a whole number for finger id or count, found 'one'"},
        {"0 swipe 0 0 1 1 -1", "demo:1:17: swipe seconds cannot be negative (-1)"},
        {"0 hold 1 2", "demo:1:11: missing hold seconds"},
    };
    for (const Case& c : cases) {
        try {
            InputScript::Parse(c.text, "demo");
            // Reached only if parsing accepted the bad text.
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const FormatException& e) {
            // The whole message is compared, so any change of wording in the parser has to be
            // repeated in the table.
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

TEST(InputScriptTest, LoadReadsAFileAndNamesItInErrors) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "qv_input_script_test.txt";
    {
        // The inner scope closes the stream, which writes the text out before Load opens the file.
        std::ofstream file(path);
        file << "0 tap 1 2\n0.5 jump\n";
    }
    try {
        InputScript::Load(path);
        ADD_FAILURE() << "no error";
    } catch (const FormatException& e) {
        // rfind with start position 0 can match only at the beginning, so this checks the start of
        // the message and leaves the list of known commands after it open. The path stands where
        // "demo" stood above.
        EXPECT_EQ(std::string(e.what()).rfind(path.string() + ":2:5: unknown command 'jump'", 0), 0u)
            << e.what();
    }
    {
        // Opening for output empties the file first, so the faulty second line is gone.
        std::ofstream file(path);
        file << "0 tap 1 2\n";
    }
    // One tap gives two entries, a down and an up.
    EXPECT_EQ(InputScript::Load(path).Entries().size(), 2u);
    // Removing the file cleans up and also sets up the last case, loading a path that does not
    // exist.
    std::filesystem::remove(path);
    try {
        InputScript::Load(path);
        // Reached only if the missing file was taken for a script.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
}

TEST(InputScriptTest, AddRefusesTimesGoingBack) {
    InputScript script;
    script.Add(1.0, KeyEvent{KeyCode::A, true});
    // Times added in code keep the same rule as script lines, but the error is about an argument
    // since there is no line or column to name.
    EXPECT_THROW(script.Add(0.5, KeyEvent{KeyCode::A, false}), ArgumentException);
    EXPECT_THROW(script.Add(-1.0, KeyEvent{KeyCode::A, false}), ArgumentException);
}

TEST(KeyCodeTest, NamesAndAliases) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    // Names match in any letter case. A bare digit means the key in the Alpha row, and a modifier
    // without a side means the left one.
    const Case cases[] = {
        {"Escape", KeyCode::Escape},
        {"esc", KeyCode::Escape},
        {"Enter", KeyCode::Return},
        {"return", KeyCode::Return},
        {"SPACE", KeyCode::Space},
        {"a", KeyCode::A},
        {"Z", KeyCode::Z},
        {"7", KeyCode::Alpha7},
        {"Alpha0", KeyCode::Alpha0},
        {"F1", KeyCode::F1},
        {"f12", KeyCode::F12},
        {"Up", KeyCode::UpArrow},
        {"LeftArrow", KeyCode::LeftArrow},
        {"Shift", KeyCode::LeftShift},
        {"RightControl", KeyCode::RightControl},
        {"alt", KeyCode::LeftAlt},
        {"Backtick", KeyCode::BackQuote},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseKeyCode(c.name), c.key) << c.name;
    }
    // An unknown or empty name gives no value instead of an exception, so the caller decides how
    // to report it.
    EXPECT_EQ(ParseKeyCode("Escpe"), std::nullopt);
    EXPECT_EQ(ParseKeyCode(""), std::nullopt);
    EXPECT_EQ(KeyName(KeyCode::F5), "F5");
    // The full name comes back, although the parser also takes a bare digit for such a key.
    EXPECT_EQ(KeyName(KeyCode::Alpha3), "Alpha3");
    // A value outside the named keys gives an empty name.
    EXPECT_EQ(KeyName(static_cast<KeyCode>(200)), "");
    // Each name that is printed has to parse back to the same key.
    for (KeyCode key : {KeyCode::Escape, KeyCode::Q, KeyCode::PageDown, KeyCode::RightCommand, KeyCode::F9}) {
        EXPECT_EQ(ParseKeyCode(KeyName(key)), key) << KeyName(key);
    }
}

} // namespace
} // namespace engine::test
