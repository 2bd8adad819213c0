// Error kinds: default texts, given messages and parameter names, and the kind hierarchy that callers
// test against.
#include "engine/core/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::ErrorKind;

// Throws the engine's exceptions and checks what a catcher can read from them: kind, text and
// parameter name. A table pairs a kind with a lambda that raises it and the text expected when no
// message is given, and one loop throws and catches the rows through the base class. The other
// tests ask for a family of errors in two ways, by IsKind and by C++ base class, and check the
// names that ErrorKindName gives.
struct ErrorCase {
    ErrorKind kind;
    std::function<void()> raise;
    const char* defaultText;
};

TEST(ErrorsTest, EachKindCarriesItsStandardTextAndKind) {
    const std::vector<ErrorCase> cases = {
        {ErrorKind::Argument, [] { throw engine::ArgumentException(); },
         "Value does not fall within the expected range."},
        {ErrorKind::ArgumentNull, [] { throw engine::ArgumentNullException(); }, "Value cannot be null."},
        {ErrorKind::ArgumentOutOfRange, [] { throw engine::ArgumentOutOfRangeException(); },
         "Specified argument was out of the range of valid values."},
        {ErrorKind::DuplicateKey, [] { throw engine::DuplicateKeyException(); },
         "An item with the same key has already been added."},
        {ErrorKind::InvalidCast, [] { throw engine::InvalidCastException(); },
         "Specified cast is not valid."},
        {ErrorKind::NotSupported, [] { throw engine::NotSupportedException(); },
         "Specified method is not supported."},
        {ErrorKind::KeyNotFound, [] { throw engine::KeyNotFoundException(); },
         "The given key was not present in the dictionary."},
        {ErrorKind::NullReference, [] { throw engine::NullReferenceException(); },
         "Object reference not set to an instance of an object."},
        {ErrorKind::InvalidOperation, [] { throw engine::InvalidOperationException(); },
         "Operation is not valid due to the current state of the object."},
        {ErrorKind::Format, [] { throw engine::FormatException(); },
         "Input string was not in a correct format."},
        {ErrorKind::IndexOutOfRange, [] { throw engine::IndexOutOfRangeException(); },
         "Index was outside the bounds of the array."},
    };
    for (const ErrorCase& c : cases) {
        try {
            c.raise();
            // Reached only when the lambda returns without throwing. The failure is not fatal, so
            // the loop still goes on to the remaining kinds.
            ADD_FAILURE() << "nothing raised";
        } catch (const engine::Exception& e) {
            // The catch clause sees only the base class, so the kind has to come from the thrown
            // object itself.
            EXPECT_EQ(e.Kind(), c.kind) << engine::ErrorKindName(c.kind);
            EXPECT_STREQ(e.what(), c.defaultText) << engine::ErrorKindName(c.kind);
            EXPECT_EQ(e.Message(), c.defaultText);
            // Generic is the root of the kinds: a DuplicateKey error, for example, answers to
            // DuplicateKey, Argument and Generic.
            EXPECT_TRUE(e.IsKind(ErrorKind::Generic));
        }
    }
}

TEST(ErrorsTest, ArgumentKindsShareTheArgumentBase) {
    const engine::DuplicateKeyException duplicate;
    const engine::ArgumentOutOfRangeException outOfRange("Segment 5 not exist.", "segment");
    const engine::InvalidCastException cast;

    EXPECT_TRUE(duplicate.IsKind(ErrorKind::Argument));
    EXPECT_TRUE(outOfRange.IsKind(ErrorKind::Argument));
    EXPECT_TRUE(engine::ArgumentNullException().IsKind(ErrorKind::Argument));
    EXPECT_FALSE(cast.IsKind(ErrorKind::Argument));
    // The relation runs one way: a null-argument error is an argument error, but a plain argument
    // error is not a null-argument one.
    EXPECT_FALSE(engine::ArgumentException().IsKind(ErrorKind::ArgumentNull));

    EXPECT_EQ(outOfRange.Message(), "Segment 5 not exist.") << "the parameter name stays out of the message";
    EXPECT_EQ(outOfRange.ParamName(), "segment");
    // EXPECT_THROW also accepts derived types, so this tests the C++ inheritance that a catch
    // clause relies on, apart from the kind values tested above.
    EXPECT_THROW(throw engine::DuplicateKeyException(), engine::ArgumentException);
    EXPECT_THROW(throw engine::FormatException("x"), std::exception);
}

TEST(ErrorsTest, KindNamesAreTheClassNames) {
    EXPECT_EQ(engine::ErrorKindName(ErrorKind::InvalidCast), "InvalidCastException");
    // The root kind takes the name of the base class, so it does not follow the pattern of kind
    // name plus "Exception".
    EXPECT_EQ(engine::ErrorKindName(ErrorKind::Generic), "Exception");
    EXPECT_EQ(engine::ErrorKindName(ErrorKind::IndexOutOfRange), "IndexOutOfRangeException");
}

} // namespace
