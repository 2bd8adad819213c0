// Boxed: kinds and type names, exact reads and cast errors, value and identity equality, live lists,
// records and wrapped values.
#include "engine/core/Boxed.h"

#include "engine/core/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Boxed;
using engine::BoxedKind;

// Checks Boxed with tables for kinds and scalar equality, and with separate tests for reads,
// lists, records and wrapped values. Two notions of equality run through them: scalars compare by
// kind and value, while lists, arrays and records compare by the object they share, so an edit
// made through one box shows in its copies. Failed reads are checked by exception type and, in
// places, by message text. The tests share no state, so they may run in any order.
struct KindCase {
    const char* name;
    Boxed value;
    BoxedKind kind;
    const char* typeName;
    std::string text;
};

TEST(BoxedTest, ReportsKindTypeNameAndText) {
    // Serves both the list and the array row: the kind comes from the factory that is called, not
    // from the stored vector.
    const auto list = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 2});
    // The text column fixes the formatting: 0.1f prints as 0.1 without its rounding error, 1e15
    // switches to an exponent, and vectors show two decimals. Sequences, records and the wrapped
    // int give their type name as text.
    const std::vector<KindCase> cases = {
        {"null", Boxed(), BoxedKind::Null, "null", ""},
        {"bool", Boxed(true), BoxedKind::Bool, "Boolean", "True"},
        {"int32", Boxed(std::int32_t{-5}), BoxedKind::Int32, "Int32", "-5"},
        {"int64", Boxed(std::int64_t{1} << 40), BoxedKind::Int64, "Int64", "1099511627776"},
        {"float", Boxed(0.1f), BoxedKind::Float, "Single", "0.1"},
        {"double", Boxed(1e15), BoxedKind::Double, "Double", "1E+15"},
        {"text", Boxed("abc"), BoxedKind::Text, "String", "abc"},
        {"vector2", Boxed(engine::Vector2(1.0f, 2.0f)), BoxedKind::Vector2, "Vector2", "(1.00, 2.00)"},
        {"vector3", Boxed(engine::Vector3(1.0f, 2.0f, 3.0f)), BoxedKind::Vector3, "Vector3",
         "(1.00, 2.00, 3.00)"},
        {"vector4", Boxed(engine::Vector4(1.0f, 2.0f, 3.0f, 4.0f)), BoxedKind::Vector4, "Vector4",
         "(1.00, 2.00, 3.00, 4.00)"},
        {"quaternion", Boxed(engine::Quaternion()), BoxedKind::Quaternion, "Quaternion",
         engine::Quaternion().ToString()},
        {"list", Boxed::List(list), BoxedKind::List, "List<Int32>", "List<Int32>"},
        {"array", Boxed::Array(list), BoxedKind::Array, "Int32[]", "Int32[]"},
        {"record", Boxed::Record("Game.Entry"), BoxedKind::Record, "Game.Entry", "Game.Entry"},
        {"wrapped", Boxed::Wrap(7, "Game.Token"), BoxedKind::Other, "Game.Token", "Game.Token"},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(c.value.Kind(), c.kind) << c.name;
        EXPECT_EQ(c.value.TypeName(), c.typeName) << c.name;
        EXPECT_EQ(c.value.ToString(), c.text) << c.name;
        EXPECT_EQ(c.value.IsNull(), c.kind == BoxedKind::Null) << c.name;
    }
}

TEST(BoxedTest, ReadsAreExactAndFailWithInvalidCast) {
    const Boxed value(std::int32_t{5});
    EXPECT_EQ(value.Get<std::int32_t>(), 5);
    EXPECT_TRUE(value.Is<std::int32_t>());
    EXPECT_FALSE(value.Is<std::int64_t>());
    // As reports a mismatch with a null pointer, where Get throws.
    EXPECT_EQ(value.As<double>(), nullptr);

    try {
        (void)value.Get<std::int64_t>();
        ADD_FAILURE() << "an Int32 read as Int64";
    } catch (const engine::InvalidCastException& e) {
        EXPECT_STREQ(e.what(), "Unable to cast object of type 'Int32' to type 'Int64'.");
    }
    // Get does not convert: narrowing a double, parsing a text and the widening from Int32 to
    // Int64 above are all refused.
    EXPECT_THROW((void)Boxed(1.0).Get<float>(), engine::InvalidCastException);
    EXPECT_THROW((void)Boxed("1").Get<std::int32_t>(), engine::InvalidCastException);
    EXPECT_THROW((void)Boxed(true).GetRecord(), engine::InvalidCastException);
    // A null box fails with a different exception than a wrong type does, even when a string is
    // asked for.
    EXPECT_THROW((void)Boxed().Get<std::int32_t>(), engine::NullReferenceException);
    EXPECT_THROW((void)Boxed().Get<std::string>(), engine::NullReferenceException);
}

TEST(BoxedTest, NumbersConvertToDouble) {
    EXPECT_EQ(Boxed(std::int32_t{3}).ToDouble(), 3.0);
    EXPECT_EQ(Boxed(std::int64_t{1} << 40).ToDouble(), 1099511627776.0);
    EXPECT_EQ(Boxed(0.5f).ToDouble(), 0.5);
    EXPECT_TRUE(Boxed(2.0).IsNumber());
    EXPECT_FALSE(Boxed("2").IsNumber());
    EXPECT_THROW((void)Boxed("2").ToDouble(), engine::InvalidCastException);
}

TEST(BoxedTest, ScalarsCompareByValueAndKind) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Boxed a;
        Boxed b;
        bool equal;
    };
    // Two rows depart from what one might expect: NaN equals NaN, unlike the built-in operator,
    // and equal numbers of different kinds are unequal. In the last row 3.000001f is a float of
    // its own, a few steps above 3, so no tolerance is applied.
    const std::vector<Case> cases = {
        {"same int", Boxed(std::int32_t{1}), Boxed(std::int32_t{1}), true},
        {"int32 vs int64", Boxed(std::int32_t{1}), Boxed(std::int64_t{1}), false},
        {"float vs double", Boxed(1.0f), Boxed(1.0), false},
        {"NaN equals NaN", Boxed(nan), Boxed(nan), true},
        {"float NaN", Boxed(std::numeric_limits<float>::quiet_NaN()),
         Boxed(std::numeric_limits<float>::quiet_NaN()), true},
        {"signed zeros", Boxed(0.0), Boxed(-0.0), true},
        {"text by content", Boxed(std::string("ab")), Boxed("ab"), true},
        {"different text", Boxed("ab"), Boxed("ba"), false},
        {"null and null", Boxed(), Boxed(nullptr), true},
        {"null and false", Boxed(), Boxed(false), false},
        {"vectors exactly", Boxed(engine::Vector3(1.0f, 2.0f, 3.0f)),
         Boxed(engine::Vector3(1.0f, 2.0f, 3.0f)), true},
        {"near vectors differ", Boxed(engine::Vector3(1.0f, 2.0f, 3.0f)),
         Boxed(engine::Vector3(1.0f, 2.0f, 3.000001f)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // Also compares the other way round, since equality has to be symmetric.
        EXPECT_EQ(c.b == c.a, c.equal) << c.name;
    }
}

TEST(BoxedTest, ListsAreLiveAndCompareByIdentity) {
    auto items = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 2, 3});
    const Boxed list = Boxed::List(items);
    // Added after boxing, so the count of 4 below can only come from the shared vector, not from a
    // copy made at boxing.
    items->push_back(4);

    EXPECT_EQ(list.SequenceCount(), 4u) << "the box refers to the live list";
    EXPECT_EQ(list.SequenceAt(3), Boxed(std::int32_t{4}));
    // Get hands back the shared pointer, and the comparison checks that it points to the same
    // vector.
    EXPECT_EQ(list.Get<std::shared_ptr<std::vector<std::int32_t>>>(), items);
    EXPECT_EQ(list, Boxed::List(items));
    EXPECT_NE(list, Boxed::List(std::make_shared<std::vector<std::int32_t>>(*items)))
        << "equal items, other list";
    // Both boxes share one vector, yet the kind is part of equality.
    EXPECT_NE(list, Boxed::Array(items)) << "a list is not an array";
    // Valid indexes are 0 to 3, so 4 is the first one past the end.
    EXPECT_THROW((void)list.SequenceAt(4), engine::IndexOutOfRangeException);
    try {
        (void)list.Get<std::shared_ptr<std::vector<bool>>>();
        ADD_FAILURE() << "a list of Int32 read as a list of Boolean";
    } catch (const engine::InvalidCastException& e) {
        EXPECT_STREQ(e.what(), "Unable to cast object of type 'List<Int32>' to type 'List<Boolean>'.");
    }
    // A null pointer gives a null box, not an empty list.
    EXPECT_TRUE(Boxed::List(std::shared_ptr<std::vector<bool>>()).IsNull());

    // std::vector<bool> packs its elements and returns proxies instead of bool references, so
    // reading an element has to turn it into a real bool before boxing.
    const auto flags = std::make_shared<std::vector<bool>>(std::vector<bool>{true, false});
    EXPECT_EQ(Boxed::From(flags).SequenceAt(0), Boxed(true));
    EXPECT_THROW((void)Boxed("x").SequenceCount(), engine::InvalidCastException);
}

TEST(BoxedTest, RecordsKeepMemberOrderAndAreShared) {
    const Boxed entry =
        Boxed::Record("quorvel.Saving.Entry", {{"key", "coins"}, {"value", std::int32_t{10}}});
    // The reference leads to the record inside the box, so the Set calls below change what every
    // copy of the box sees.
    engine::BoxedRecord& record = entry.GetRecord();
    ASSERT_EQ(record.MemberCount(), 2u);
    EXPECT_EQ(record.Members()[0].name, "key");
    EXPECT_EQ(record.Members()[1].name, "value");
    EXPECT_EQ(record.Get("key"), Boxed("coins"));

    const Boxed copy = entry; // NOLINT(performance-unnecessary-copy-initialization): the copy is under test
    // Overwrites the existing member, whereas setting "extra" on the next line appends a new one
    // at the end: key, value, extra.
    record.Set("value", std::int32_t{11});
    record.Set("extra", true);
    EXPECT_EQ(copy.GetRecord().Get("value"), Boxed(std::int32_t{11})) << "copies share the record";
    EXPECT_EQ(copy.GetRecord().Members().back().name, "extra");
    EXPECT_EQ(copy, entry);
    EXPECT_NE(entry, Boxed::Record("quorvel.Saving.Entry", {{"key", "coins"}, {"value", std::int32_t{11}}}));

    try {
        (void)record.Get("missing");
        ADD_FAILURE() << "no error for a missing member";
    } catch (const engine::KeyNotFoundException& e) {
        EXPECT_STREQ(e.what(), "The record of type 'quorvel.Saving.Entry' has no member 'missing'.");
    }
}

TEST(BoxedTest, ArraysOfBoxedValuesHoldRecords) {
    auto entries = std::make_shared<std::vector<Boxed>>();
    entries->push_back(Boxed::Record("Entry", {{"key", "a"}}));
    entries->push_back(Boxed());
    // The elements are plain Boxed values whose vector says nothing about their type, so the name
    // "Entry" is passed in and gives "Entry[]".
    const Boxed array = Boxed::Array(entries, "Entry");

    EXPECT_EQ(array.TypeName(), "Entry[]");
    EXPECT_EQ(array.SequenceElementType(), "Entry");
    // Records are equal only when they are the same object, so this would fail if reading an
    // element cloned its record.
    EXPECT_EQ(array.SequenceAt(0), (*entries)[0]) << "elements keep their identity";
    EXPECT_TRUE(array.SequenceAt(1).IsNull());
}

struct Token {
    int id = 0;
    // Boxed uses this operator, so two separately wrapped tokens with id 1 are equal.
    friend bool operator==(const Token&, const Token&) = default;
    // Takes the place of the type name as the box's text: "Token 1" instead of "Game.Token".
    std::string ToString() const { return "Token " + std::to_string(id); }
};

// Has no equality operator, so a box of it falls back to identity.
struct Opaque {
    int id = 0;
};

TEST(BoxedTest, WrappedValuesUseTheirOwnEqualityOrIdentity) {
    const Boxed a = Boxed::Wrap(Token{1}, "Game.Token");
    EXPECT_EQ(a.Get<Token>().id, 1);
    EXPECT_EQ(a, Boxed::Wrap(Token{1}, "Game.Token"));
    EXPECT_NE(a, Boxed::Wrap(Token{2}, "Game.Token"));
    EXPECT_EQ(a.ToString(), "Token 1");
    try {
        (void)a.Get<Opaque>();
        ADD_FAILURE() << "a Token read as Opaque";
    } catch (const engine::InvalidCastException& e) {
        // The source type appears under the name given to Wrap, the requested type under its C++
        // name. Only this part is searched for, not the whole message.
        EXPECT_NE(std::string(e.what()).find("Game.Token' to type '(anonymous namespace)::Opaque'"),
                  std::string::npos)
            << e.what();
    }

    const Boxed o = Boxed::Wrap(Opaque{1}, "Game.Opaque");
    // A box equals itself even though the wrapped type can't be compared.
    EXPECT_EQ(o, o);
    EXPECT_NE(o, Boxed::Wrap(Opaque{1}, "Game.Opaque")) << "no equality of its own: identity";
    // The type name is required, and an empty one is refused.
    EXPECT_THROW(Boxed::Wrap(Opaque{}, ""), engine::ArgumentException);
}

} // namespace
