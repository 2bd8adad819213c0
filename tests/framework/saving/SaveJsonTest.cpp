// The JSON form of save graphs (what quorvel-save dump prints).
#include "SaveTestSupport.h"

#include "framework/saving/SaveJson.h"
#include "framework/saving/SaveSerializer.h"
#include "framework/saving/SaveValues.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvel::Saving::Runtime {
namespace {

// Pins the exact JSON text that SaveToJson gives for boxed values. Null, booleans, Int32, strings
// and entry lists appear bare; the other values here sit in an object whose single key names the
// type, and storable objects list their fields after a $type key. A value with no stored form
// throws.
TEST(SaveJson, CommonShapesReadAsTheyAreAndEverythingElseNamesItsType) {
    struct Case {
        engine::Boxed value;
        const char* json;
    };
    // JSON has no number for NaN or infinity, so they become strings, while -0.0 stays a number
    // with its sign. 1 << 40 gives {"Int64":1099511627776}, whereas the Int32 7 is just 7.
    const Case cases[] = {
        {engine::Boxed(), "null"},
        {true, "true"},
        {7, "7"},
        {engine::Boxed("caf\xC3\xA9"), "\"caf\xC3\xA9\""},
        {std::int64_t{1} << 40, R"({"Int64":1099511627776})"},
        {0.1f, R"({"Single":0.1})"},
        {-0.0, R"({"Double":-0.0})"},
        {std::numeric_limits<float>::quiet_NaN(), R"({"Single":"NaN"})"},
        {-std::numeric_limits<double>::infinity(), R"({"Double":"-Infinity"})"},
        {engine::Vector3(1, 0.5f, -2), R"({"Vector3":[1.0,0.5,-2.0]})"},
        {BoxVector3Int(engine::Vector3Int(1, 2, 3)), R"({"Vector3Int":[1,2,3]})"},
        {engine::Boxed::List(std::make_shared<std::vector<bool>>(std::vector<bool>{true})),
         R"({"List<Boolean>":[true]})"},
        {engine::Boxed::Array(std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a"})),
         R"({"String[]":["a"]})"},
        {BoxEntries(Entries{{"k", BoxMemberSaves(MemberSaves{{"g", 1}})}}),
         R"([{"key":"k","value":[{"guid":"g","data":1}]}])"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveToJson(c.value).dump(), c.json);
}

TEST(SaveJson, StorableObjectsListTheirFields) {
    auto profile = std::make_shared<Testing::Profile>();
    profile->unlocked = {2};
    const std::string json = SaveToJson(AdaptableClass::Box(profile)).dump();
    // Only the start and one later field are matched, so the rest of Profile may change, but
    // $type, name and level must come first in this order.
    EXPECT_TRUE(json.starts_with(R"({"$type":"quorvel.Saving.Tests.Profile","name":"unset","level":-1,)"))
        << json;
    EXPECT_NE(json.find(R"("unlocked":{"List<Int32>":[2]})"), std::string::npos) << json;
}

TEST(SaveJson, WhatCannotBeStoredIsAnError) {
    EXPECT_THROW(SaveToJson(engine::Boxed(engine::Vector2(1, 2))), SerializationException);
}

} // namespace
} // namespace quorvel::Saving::Runtime
