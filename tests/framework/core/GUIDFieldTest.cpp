// GUIDField: value selection, validation, generation and the two file forms.
#include "framework/core/GUIDField.h"

#include "engine/assets/DataAsset.h"
#include "engine/core/ContentError.h"
#include "engine/core/Serialization.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using quorvel::Core::Runtime::GUIDField;

// Checks a field that holds a generated GUID and an optional user-defined id, and gives out one of
// them as its value. Read parses JSON text into an empty field through the registered field type,
// the same path a file takes, so the tests can reach states the setters do not produce. Errors
// from it carry the name "test.json".
GUIDField Read(const char* json) {
    GUIDField field;
    engine::ReadContext ctx("test.json");
    engine::FieldTypeOf<GUIDField>().Read(&field, engine::Json::parse(json), ctx);
    return field;
}

TEST(GUIDFieldTest, NewGUIDIsFreshLowercaseFileForm) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string guid = GUIDField::NewGUID();
        EXPECT_TRUE(engine::IsValidGuid(guid)) << guid;
        seen.insert(guid);
    }
    // A set drops duplicates, so 100 entries mean that no GUID came up twice.
    EXPECT_EQ(seen.size(), 100u);
}

TEST(GUIDFieldTest, DefaultHasFreshGuidAndNoUserId) {
    const GUIDField a = GUIDField::Default();
    const GUIDField b = GUIDField::Default();
    EXPECT_TRUE(engine::IsValidGuid(a.Guid()));
    EXPECT_NE(a.Guid(), b.Guid());
    EXPECT_EQ(a.UserDefinedId(), "NO_ID");
    EXPECT_FALSE(a.UsingUserDefinedId());
    // The id "NO_ID" is only a placeholder; while it is not in use, the value is the GUID.
    EXPECT_EQ(a.Value(), a.Guid());
}

TEST(GUIDFieldTest, UserDefinedIdSelectsItAndAllConversionsAgree) {
    GUIDField field = GUIDField::Default();
    const std::string guid = field.Guid();
    // Setting the id also switches the field over to it. The GUID is kept, not replaced.
    field.SetUserDefinedID("money");
    EXPECT_EQ(field.Value(), "money");
    EXPECT_EQ(field.ToString(), "money");
    // Binds through the implicit conversion, which has to agree with Value() and ToString().
    const std::string& text = field;
    EXPECT_EQ(text, "money");
    EXPECT_EQ(field.Guid(), guid);

    const GUIDField copy(field);
    EXPECT_EQ(copy, field);
}

TEST(GUIDFieldTest, EmptyUserIdInUseReadsEmptyUntilValidated) {
    GUIDField field =
        Read(R"({"_guid": "0b5c2f1e-8d3a-4c1f-9e2b-7a6d5c4b3a21", "_usingUserDefinedId": true})");
    EXPECT_EQ(field.Value(), "");
    field.Validate();
    EXPECT_EQ(field.Value(), "NO_ID");
    EXPECT_EQ(field.Guid(), "0b5c2f1e-8d3a-4c1f-9e2b-7a6d5c4b3a21");
}

TEST(GUIDFieldTest, ValidateFillsOnlyWhatIsMissing) {
    // Unlike Default(), plain construction makes no GUID, so Validate has both parts to fill in.
    GUIDField empty;
    empty.Validate();
    EXPECT_TRUE(engine::IsValidGuid(empty.Guid()));
    EXPECT_EQ(empty.UserDefinedId(), "NO_ID");

    GUIDField full = GUIDField::Default();
    full.SetUserDefinedID("level");
    const GUIDField before = full;
    full.Validate();
    EXPECT_EQ(full, before);
}

TEST(GUIDFieldTest, ReadsTheStringAndTheObjectForm) {
    // Starts from a filled field rather than using the Read helper: the string form must replace
    // the GUID and leave the id as it was.
    GUIDField shortForm = GUIDField::Default();
    engine::ReadContext ctx("test.json");
    engine::FieldTypeOf<GUIDField>().Read(&shortForm, engine::Json("5d1e9a40-2b7c-4e8f-a1d3-9c6b2e4f7a10"),
                                          ctx);
    EXPECT_EQ(shortForm.Value(), "5d1e9a40-2b7c-4e8f-a1d3-9c6b2e4f7a10");
    EXPECT_EQ(shortForm.UserDefinedId(), "NO_ID");

    const GUIDField objectForm = Read(
        R"({"_guid": "5d1e9a40-2b7c-4e8f-a1d3-9c6b2e4f7a10", "_userDefinedId": "coins", "_usingUserDefinedId": true})");
    EXPECT_EQ(objectForm.Value(), "coins");

    engine::WriteContext out("test.json");
    // Writing gives the object form with all three keys, so reading it back restores the id and
    // the choice between the two.
    const engine::Json written = engine::FieldTypeOf<GUIDField>().Write(&objectForm, out);
    EXPECT_EQ(written, engine::Json::parse(R"({"_guid": "5d1e9a40-2b7c-4e8f-a1d3-9c6b2e4f7a10",
                                              "_userDefinedId": "coins", "_usingUserDefinedId": true})"));
}

TEST(GUIDFieldTest, OtherFormsFailNamingTheField) {
    try {
        // Valid JSON of the wrong kind: the error has to name the file and say what was expected.
        Read("42");
        FAIL() << "a number is not a GUID field";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("test.json"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("GUID string"), std::string::npos) << error.what();
    }
    EXPECT_THROW(Read(R"({"_guid": "x", "_typo": 1})"), engine::ContentError);
}

} // namespace
