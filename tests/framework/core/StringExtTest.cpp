// StringExt: the markup each helper wraps around a text.
#include "framework/core/StringExt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quorvel::Core::Runtime::StringExt;

// Compares each helper's result with the exact markup expected, including nested helpers and an
// empty text, which still gets its tags. The strings are built with the table, before the loop
// compares them.
TEST(StringExtTest, WrapsTextInMarkup) {
    struct Case {
        std::string actual;
        const char* expected;
    };
    // For the engine::Color row, 0.5 * 255 = 127.5 is written as 80 hex (128), and the alpha of
    // 0.25 does not appear.
    const Case cases[] = {
        {StringExt::Bold("win"), "<b>win</b>"},
        {StringExt::Italic("win"), "<i>win</i>"},
        {StringExt::Color("win", "orange"), "<color=orange>win</color>"},
        {StringExt::Color("win", engine::Color(1.0f, 0.5f, 0.0f, 0.25f)), "<color=#ff8000>win</color>"},
        {StringExt::Green("ok"), "<color=#00ff00>ok</color>"},
        {StringExt::Red("no"), "<color=#ff0000>no</color>"},
        {StringExt::Blue("hi"), "<color=#0000ff>hi</color>"},
        {StringExt::Size("big", 48), "<size=48>big</size>"},
        {StringExt::Bold(StringExt::Red("")), "<b><color=#ff0000></color></b>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

} // namespace
