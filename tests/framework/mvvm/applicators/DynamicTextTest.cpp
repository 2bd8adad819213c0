// DynamicText: splitting templates, setting blocks, number animation and rebuilding only on change.
#include "framework/mvvm/applicators/DynamicText.h"
#include "engine/core/Boxed.h"
#include "engine/core/Errors.h"
#include "framework/mvvm/applicators/CollectionPool.h"
#include "framework/mvvm/applicators/IDynamicTextStringSelector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace quorvel::MVVM::Runtime::Applicators;
using Definition = DynamicText::TextBlockDefenition;

// Fixture that builds dynamic texts with shared default settings and a plain number formatter. It
// records the output at every change signal, so tests can check the final text as well as how
// often and in which steps it was rebuilt.
class DynamicTextTest : public ::testing::Test {
protected:
    // The callback keeps a raw pointer to the text. That pointer stays good when the unique_ptr is
    // returned, since only ownership moves. The callback also dereferences the output, so the
    // output has to be set before the change is signalled.
    std::unique_ptr<DynamicText> Make(const std::string& text, std::vector<Definition> definitions) {
        auto dynamic = std::make_unique<DynamicText>(text, definitions, settings, formatter);
        dynamic->Changed().Add(
            engine::Callback<void()>([this, d = dynamic.get()] { outputs.push_back(*d->Output()); }));
        return dynamic;
    }

    DynamicText::LerpSettings settings;
    NumbersFormatter formatter;
    std::vector<std::string> outputs;
};

TEST_F(DynamicTextTest, WordBlankAndNumber) {
    // A definition gives the wildcard, whether its value is a number, the maximum digits after the
    // point and whether it animates.
    auto text = Make("Level {n}", {{"{n}", true, 0, false}});
    EXPECT_FALSE(text->Output().has_value()) << "not built at construction";
    text->SetBlockValue(0, engine::Boxed(std::int32_t{7}), false);
    text->Update();
    EXPECT_EQ(*text->Output(), "Level 7");
    // The blocks are the fixed "Level " and the value. The end of the template right after the
    // wildcard adds no empty block.
    EXPECT_EQ(text->Blocks().size(), 2u);
}

TEST_F(DynamicTextTest, ReorderedWildcardsKeepTheirOwnEntries) {
    auto text = Make("{b} of {a}!", {{"{a}", true, 2, false}, {"{b}", false, 0, false}});
    // Values follow the order of the definitions, not of the template: 1.5 belongs to {a} although
    // {b} is written first. This call builds the output itself, so no Update is needed before the
    // check.
    text->SetBlocksValues(std::vector<engine::Boxed>{engine::Boxed(1.5), engine::Boxed("Half")});
    EXPECT_EQ(*text->Output(), "Half of 1.5!");
    // 2.125 is exact in binary and lies midway between 2.12 and 2.13, which makes it a true tie;
    // the even last digit wins.
    text->SetBlockValue(0, engine::Boxed(2.125), true);
    text->Update();
    EXPECT_EQ(*text->Output(), "Half of 2.12!") << "two digits, ties to even";
}

TEST_F(DynamicTextTest, WholeTextWildcard) {
    auto text = Make("placeholder", {{"placeholder", false, 0, false}});
    text->SetBlockValue(0, engine::Boxed(true), false);
    text->Update();
    EXPECT_EQ(*text->Output(), "True");
    // A wildcard that covers the whole template leaves no fixed text, so the value is the single
    // block.
    ASSERT_EQ(text->Blocks().size(), 1u);
}

TEST_F(DynamicTextTest, Errors) {
    try {
        // The wildcard is looked up during construction, so a wrong definition fails here and not
        // at the first update.
        Make("Money {m}", {{"{x}", true, 0, false}});
        FAIL() << "a missing wildcard was accepted";
    } catch (const engine::ArgumentException& error) {
        EXPECT_EQ(error.Message(), "Wildcart {x} not defined");
    }
    auto text = Make("a {m} b", {{"{m}", true, 0, false}});
    // There is one definition, so 0 is the sole valid index.
    EXPECT_THROW(text->SetBlockValue(1, engine::Boxed(1), false), engine::KeyNotFoundException);
    // The block is declared as a number, so text that cannot be read as one is refused when it is
    // set, before any update.
    EXPECT_THROW(text->SetBlockValue(0, engine::Boxed("many"), false), engine::FormatException);
    try {
        text->SetBlocksValues(std::vector<engine::Boxed>{});
        FAIL() << "the wrong count was accepted";
    } catch (const engine::ArgumentException& error) {
        EXPECT_EQ(error.Message(), "DynamicText initialized with 1 dynamic blocks, but updated with 0");
    }
}

TEST_F(DynamicTextTest, FloatPassesThroughItsPrintedForm) {
    auto text = Make("{v}", {{"{v}", true, 15, false}});
    // Widened to double, 0.1f is about 0.100000001490116, and 15 digits would show that tail.
    // Going through the float's printed form keeps the text at 0.1.
    text->SetBlockValue(0, engine::Boxed(0.1f), false);
    text->Update();
    EXPECT_EQ(*text->Output(), "0.1");
}

TEST_F(DynamicTextTest, SmoothNumberStepsThroughWholeNumbers) {
    auto text = Make("{v} coins", {{"{v}", true, 0, true}});
    text->SetBlockValue(0, engine::Boxed(std::int32_t{100}), false);
    text->Update();
    EXPECT_EQ(outputs.back(), "0 coins");
    float elapsed = 0.0f;
    // Sixty frames cover a full second, twice the 0.5 s the animation takes, so the later frames
    // also check that nothing is built after the end.
    for (int frame = 0; frame < 60; ++frame) {
        text->Update(1.0f / 60.0f);
        elapsed += 1.0f / 60.0f;
        // The bound sits slightly below 0.5 because the summed frame times carry float rounding.
        if (elapsed < 0.49f) {
            EXPECT_NE(outputs.back(), "100 coins") << "done before 0.5 s";
        }
    }
    // A value that jumped straight to 100 would give just a build or two; this proves that there
    // were steps in between.
    ASSERT_GE(outputs.size(), 20u);
    int last = -1;
    for (const std::string& output : outputs) {
        const int shown = std::stoi(output);
        // Strictly larger, so a frame whose rounded number has not changed must not cause a build.
        EXPECT_GT(shown, last) << "each build shows a larger whole number";
        // std::stoi stops at the first character that is not a digit, so "37.5 coins" would read
        // as 37. Rebuilding the string from the number catches such decimals.
        EXPECT_EQ(output, std::to_string(shown) + " coins");
        last = shown;
    }
    EXPECT_EQ(outputs.back(), "100 coins");
    const std::size_t builds = outputs.size();
    text->Update(1.0f);
    EXPECT_EQ(outputs.size(), builds) << "nothing moved, nothing built";
}

TEST_F(DynamicTextTest, SmoothNumberWithTwoDigitsShowsDecimalsOnTheWay) {
    auto text = Make("{v}", {{"{v}", true, 2, true}});
    text->SetBlockValue(0, engine::Boxed(100.0), false);
    bool sawDecimals = false;
    // Thirty-one frames are about 0.517 s, just enough to pass the 0.5 s end, so the last output
    // must be the exact target.
    for (int frame = 0; frame < 31; ++frame) {
        text->Update(1.0f / 60.0f);
        const std::string& shown = outputs.back();
        const std::size_t point = shown.find('.');
        if (point != std::string::npos) {
            sawDecimals = true;
            // Counts the characters after the point: "3.25" has size 4 and its point at 1, so 4 -
            // 1 - 1 = 2. The limit is a maximum, as trailing zeros are not printed.
            EXPECT_LE(shown.size() - point - 1, 2u) << shown;
        }
    }
    EXPECT_TRUE(sawDecimals);
    EXPECT_EQ(outputs.back(), "100");
}

// A value that provides its own text, so the block must ask it for the string instead of
// converting it.
class Named final : public IDynamicTextStringSelector {
public:
    std::string GetTextApplicatorString() const override { return "named"; }
};

TEST_F(DynamicTextTest, SelectorSuppliesItsOwnText) {
    auto text = Make("[{s}]", {{"{s}", false, 0, false}});
    // The pointer is held as the interface type before it is boxed, so the box carries the
    // selector interface and not the concrete class.
    const std::shared_ptr<const IDynamicTextStringSelector> value = std::make_shared<Named>();
    text->SetBlockValue(0, engine::Boxed::Wrap(value, "Named"), false);
    text->Update();
    EXPECT_EQ(*text->Output(), "[named]");
}

TEST_F(DynamicTextTest, CollectionsGoBackToThePool) {
    using Blocks = std::vector<DynamicText::TextBlock>;
    // Building a text and destroying it at once leaves at least one block list in the pool,
    // whichever tests ran earlier.
    Make("x {a}", {{"{a}", false, 0, false}}).reset();
    // The pool outlives single tests, so the checks compare against this count rather than a fixed
    // number.
    const std::size_t free = CollectionPool<Blocks>::FreeCount();
    ASSERT_GE(free, 1u);
    auto text = Make("y {a}", {{"{a}", false, 0, false}});
    // One fewer free list while the text lives means it took its blocks from the pool; destroying
    // the text brings the count back.
    EXPECT_EQ(CollectionPool<Blocks>::FreeCount(), free - 1) << "reused";
    text.reset();
    EXPECT_EQ(CollectionPool<Blocks>::FreeCount(), free);
}

} // namespace
