// Reading, writing, copying and reference visiting of declared fields: every built-in adapter, the
// alternative file forms, the error table, unknown fields, deferred after-deserialise callbacks.
#include "engine/core/Serialization.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace SerialTests {

// The values are single bits, so they combine: Stop and Play give 1 + 4 = 5.
enum class Flags { None = 0, Stop = 1, Reset = 2, Play = 4 };
enum class Mode { Property = 0, Value = 1 };
// Deliberately has no QV_ENUM entry. Its values can therefore be read and written as numbers, 5
// for B, but the name "B" is refused.
enum class Raw { A = 0, B = 5 };

// Holds one reference and one plain number. In a list it shows how an error path is built, such as
// leaves[1].n, and that references inside list items are resolved, remapped and visited.
struct Leaf {
    QV_REFLECT();
    engine::Ref<engine::DataAsset> target;
    int n = 0;
};

// Global because the hook has no other way to reach the test. It keeps its entries between tests,
// so a test that reads it must clear it first.
std::vector<std::string> hookLog;

// Contains a list of its own type, so a single file can nest hooks to some depth and show the
// order in which they run.
struct Hooked : engine::SerializationCallbacks {
    QV_REFLECT();
    std::string name;
    std::vector<Hooked> children;
    void OnAfterDeserialize() override { hookLog.push_back(name); }
};

// The virtual destructor lets a std::unique_ptr<Base> delete a First or Second properly, and makes
// dynamic_cast possible. C++ would allow a plain Base object, but the type is declared abstract,
// so files cannot ask for one.
class Base {
    QV_REFLECT();

public:
    virtual ~Base() = default;
    int shared = 0;
};

class First : public Base {
    QV_REFLECT();

public:
    std::string text;
    engine::Ref<engine::DataAsset> target;
};

// Its items are again of any type derived from Base, so polymorphic values can nest inside each
// other, as in one.nested[0].text.
class Second : public Base {
    QV_REFLECT();

public:
    std::vector<std::unique_ptr<Base>> nested;
};

// A field takes part in reading, writing, copying and visiting through its entry in the QV_TYPE
// declaration. To have a new kind covered by the round trip, add it here, in that declaration and
// in kCanonical.
struct Everything {
    QV_REFLECT();
    bool b = false;
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    // Not empty, so that a null in the file can be seen to replace it with "".
    std::string s = "default";
    Flags flags = Flags::None;
    Mode mode = Mode::Property;
    Raw raw = Raw::A;
    std::vector<bool> bits;
    std::vector<Leaf> leaves;
    // Unlike a vector, an array has a fixed length: a list of three numbers is an error, not cut
    // short.
    std::array<int, 2> pair{};
    float grid[2] = {0, 0};
    engine::Vector2 v2;
    engine::Vector3 v3;
    engine::Vector4 v4;
    engine::Vector2Int i2;
    engine::Vector3Int i3;
    engine::Quaternion q;
    engine::Color color;
    engine::Color32 color32;
    engine::Rect rect;
    engine::Bounds bounds;
    engine::Matrix4x4 matrix;
    std::unique_ptr<Base> one;
    std::shared_ptr<Base> sharedOne;
    std::vector<std::unique_ptr<Base>> many;
    engine::Ref<engine::DataAsset> ref;
};

} // namespace SerialTests

using namespace SerialTests;

// Flags() is what allows several names joined by '|': "Stop|Play" reads as 1 | 4 = 5, and the
// value is written back in that form.
QV_ENUM(SerialTests::Flags, "SerialTests.Flags")
    .Flags()
    .Value("None", Self::None)
    .Value("Stop", Self::Stop)
    .Value("Reset", Self::Reset)
    .Value("Play", Self::Play);
// Declared without Flags(), so "Property|Value" is looked up as one name and refused.
QV_ENUM(SerialTests::Mode, "SerialTests.Mode").Value("Property", Self::Property).Value("Value", Self::Value);
QV_TYPE(SerialTests::Leaf, "SerialTests.Leaf").Field("target", &Self::target).Field("n", &Self::n);
QV_TYPE(SerialTests::Hooked, "SerialTests.Hooked")
    .Field("name", &Self::name)
    .Field("children", &Self::children);
QV_TYPE(SerialTests::Base, "SerialTests.Base").Abstract().Field("shared", &Self::shared);
// Naming the base brings in the field shared and makes the type acceptable where a pointer to Base
// is expected.
QV_TYPE(SerialTests::First, "SerialTests.First")
    .Base<Base>()
    .Field("text", &Self::text)
    .Field("target", &Self::target);
QV_TYPE(SerialTests::Second, "SerialTests.Second").Base<Base>().Field("nested", &Self::nested);
// References are visited in the order of these entries, which the visiting test relies on; moving
// a field that holds references changes its expected list.
QV_TYPE(SerialTests::Everything, "SerialTests.Everything")
    .Field("b", &Self::b)
    .Field("i8", &Self::i8)
    .Field("u8", &Self::u8)
    .Field("i16", &Self::i16)
    .Field("u32", &Self::u32)
    .Field("i64", &Self::i64)
    .Field("u64", &Self::u64)
    .Field("f", &Self::f)
    .Field("d", &Self::d)
    .Field("s", &Self::s)
    .Field("flags", &Self::flags)
    .Field("mode", &Self::mode)
    .Field("raw", &Self::raw)
    .Field("bits", &Self::bits)
    .Field("leaves", &Self::leaves)
    .Field("pair", &Self::pair)
    .Field("grid", &Self::grid)
    .Field("v2", &Self::v2)
    .Field("v3", &Self::v3)
    .Field("v4", &Self::v4)
    .Field("i2", &Self::i2)
    .Field("i3", &Self::i3)
    .Field("q", &Self::q)
    .Field("color", &Self::color)
    .Field("color32", &Self::color32)
    .Field("rect", &Self::rect)
    .Field("bounds", &Self::bounds)
    .Field("matrix", &Self::matrix)
    .Field("one", &Self::one)
    .Field("sharedOne", &Self::sharedOne)
    .Field("many", &Self::many)
    .Field("ref", &Self::ref);

namespace {

using engine::Json;
using engine::ReadContext;

// Asset paths and local ids of a test, resolved from a table.
class TableResolver : public engine::ReferenceResolver {
public:
    std::map<std::string, engine::Object*> assets;
    std::map<std::string, engine::Object*> locals;
    // The main asset is stored under its path and a sub-asset under "path#sub". Fail() has to
    // leave by throwing, because the line after the check dereferences the iterator and must not
    // be reached with end().
    engine::Object* ResolveAsset(const std::string& path, const std::string& sub, ReadContext& ctx) override {
        auto it = assets.find(sub.empty() ? path : path + "#" + sub);
        if (it == assets.end()) {
            ctx.Fail("no asset '" + path + "'");
        }
        return it->second;
    }
    // Ids are looked up as text, so a number in the file, such as 12, must arrive here as "12".
    engine::Object* ResolveLocal(const std::string& id, ReadContext& ctx) override {
        auto it = locals.find(id);
        if (it == locals.end()) {
            ctx.Fail("no local object '" + id + "'");
        }
        return it->second;
    }
};

// Looks up the JSON form by the object's address. An object missing from the table makes at()
// throw, so tests can write references to registered objects only.
class TableWriter : public engine::ReferenceWriter {
public:
    std::map<const engine::Object*, Json> forms;
    Json WriteReference(const engine::Object& target, engine::WriteContext&) override {
        return forms.at(&target);
    }
};

class SerializationTest : public ::testing::Test {
protected:
    // The asset b can be reached in two ways, as the sub-asset "Sub" and as local id 12, but has
    // one written form, the id. A reference read as "a.asset.json#Sub" is therefore written as
    // {"id": "12"}.
    SerializationTest() {
        a.SetName("A");
        b.SetName("B");
        resolver.assets["a.asset.json"] = &a;
        resolver.assets["a.asset.json#Sub"] = &b;
        resolver.locals["12"] = &b;
        writer.forms[&a] = Json::parse(R"({"asset": "a.asset.json"})");
        writer.forms[&b] = Json::parse(R"({"id": "12"})");
    }

    // The callbacks run once all fields have been read. When ReadFields throws, the exception
    // skips them, so no hook sees a half-read value.
    template <class T> void Read(T& value, const Json& json) {
        ReadContext ctx("test.json", &resolver);
        engine::ReadFields(engine::TypeRegistry::Of<T>(), &value, json, ctx);
        ctx.RunAfterLoad();
    }
    template <class T> Json Write(const T& value) {
        engine::WriteContext ctx("test.json", &writer);
        return engine::WriteFields(engine::TypeRegistry::Of<T>(), &value, ctx);
    }

    engine::DataAsset a;
    engine::DataAsset b;
    TableResolver resolver;
    TableWriter writer;
};

// This is exactly the form the writer produces, since the round trip compares whole documents.
// Several numbers sit at or beyond a limit: -128 and 255 are the ends of their types, 4000000000
// does not fit a signed 32-bit integer, and 18000000000000000000 does not fit a signed 64-bit one.
// The 0.1 of the float must come back as 0.1, not as the widened 0.10000000149.
const char* kCanonical = R"({
    "b": true, "i8": -128, "u8": 255, "i16": -300, "u32": 4000000000, "i64": -9000000000,
    "u64": 18000000000000000000, "f": 0.1, "d": 0.30000000000000004, "s": "text",
    "flags": "Stop|Play", "mode": "Value", "raw": 5, "bits": [true, false, true],
    "leaves": [{"target": {"asset": "a.asset.json"}, "n": 1}, {"target": null, "n": 2}],
    "pair": [1, 2], "grid": [0.5, 1.5],
    "v2": [1.0, 2.0], "v3": [1.0, 2.0, 3.0], "v4": [1.0, 2.0, 3.0, 4.0], "i2": [1, -2], "i3": [1, 2, 3],
    "q": [0.0, 0.0, 0.0, 1.0], "color": [1.0, 0.5, 0.25, 1.0], "color32": [255, 128, 0, 255],
    "rect": {"x": 1.0, "y": 2.0, "width": 3.0, "height": 4.0},
    "bounds": {"center": [1.0, 1.0, 1.0], "size": [2.0, 4.0, 6.0]},
    "matrix": [1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 5.0, 6.0, 7.0, 1.0],
    "one": {"$type": "SerialTests.First", "shared": 1, "text": "first", "target": {"id": "12"}},
    "sharedOne": {"$type": "SerialTests.Second", "shared": 2,
                  "nested": [{"$type": "SerialTests.First", "shared": 3, "text": "", "target": null}]},
    "many": [{"$type": "SerialTests.Second", "shared": 4, "nested": []}, null],
    "ref": {"asset": "a.asset.json"}
})";

TEST_F(SerializationTest, RoundTripsEveryBuiltInKind) {
    const Json canonical = Json::parse(kCanonical);
    Everything e;
    Read(e, canonical);
    EXPECT_EQ(e.i8, -128);
    EXPECT_EQ(e.u64, 18000000000000000000ULL);
    EXPECT_FLOAT_EQ(e.f, 0.1f);
    EXPECT_EQ(e.flags, static_cast<Flags>(5));
    EXPECT_EQ(e.raw, Raw::B);
    EXPECT_EQ(e.bits, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(e.leaves[0].target.Get(), &a);
    // With columns stored one after another, row 0 of column 3 is item 3 * 4 + 0 = 12 of the list,
    // which holds 5.0.
    EXPECT_FLOAT_EQ(e.matrix(0, 3), 5.0f) << "column-major: the fourth column is the translation";
    auto* first = dynamic_cast<First*>(e.one.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->target.Get(), &b) << "a local id";
    auto* second = dynamic_cast<Second*>(e.sharedOne.get());
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->nested.size(), 1u);
    EXPECT_EQ(second->nested[0]->shared, 3);
    // A null in a list of owned objects keeps its place as an empty pointer and is not dropped.
    EXPECT_EQ(e.many[1], nullptr);

    // Covers the fields not checked one by one above; on failure the written document is printed.
    EXPECT_EQ(Write(e), canonical) << Write(e).dump(2);
}

TEST_F(SerializationTest, ReadsTheAlternativeForms) {
    Everything e;
    // Set beforehand because the file gives just y: reading {"y": 2} over (7, 8, 9) must leave (7,
    // 2, 9).
    e.v3 = {7, 8, 9};
    // Whole-valued reals such as 3.0 pass for integers, enumerations may be numbers, null empties
    // a string or list, and a reference may be a plain "path#sub" string. In "$type" the part
    // after the comma does not stop First from being found.
    Read(e, Json::parse(R"({
        "i16": 3.0, "flags": 3, "mode": 1, "f": "NaN", "d": "-Infinity", "s": null, "bits": null,
        "v3": {"y": 2}, "color": [1, 0, 0], "q": {"euler": [0, 90, 0]}, "color32": "#ff8000",
        "ref": "a.asset.json#Sub", "one": {"$type": "SerialTests.First, SerialTests", "target": {"id": 12}}
    })"));
    EXPECT_EQ(e.i16, 3);
    EXPECT_EQ(e.flags, static_cast<Flags>(3));
    EXPECT_EQ(e.mode, Mode::Value);
    EXPECT_TRUE(std::isnan(e.f));
    EXPECT_TRUE(std::isinf(e.d) && e.d < 0);
    EXPECT_EQ(e.s, "");
    EXPECT_TRUE(e.v3.Equals({7, 2, 9})) << "the object form keeps the components it leaves out";
    EXPECT_FLOAT_EQ(e.color.a, 1.0f) << "three numbers are an opaque colour";
    // The angle passes through a quaternion and back, so it is compared with a tolerance.
    EXPECT_NEAR(e.q.EulerAngles().y, 90.0f, 1e-3);
    // The middle pair of "#ff8000" is hexadecimal 80, which is 128.
    EXPECT_EQ(e.color32.g, 128);
    EXPECT_EQ(e.ref.Get(), &b);
    EXPECT_EQ(static_cast<First*>(e.one.get())->target.Get(), &b);

    const Json written = Write(e);
    // Read as the number 3 but written by name, because 3 = 1 | 2 is fully covered by Stop and
    // Reset.
    EXPECT_EQ(written["flags"], "Stop|Reset");
    EXPECT_EQ(written["f"], "NaN");
    EXPECT_EQ(written["d"], "-Infinity");
    // The named bits are 1, 2 and 4, so nothing covers 8 and the number itself has to be written
    // to keep the value.
    e.flags = static_cast<Flags>(8);
    EXPECT_EQ(Write(e)["flags"], 8) << "a value no names cover is written as a number";
}

TEST_F(SerializationTest, BadValuesNameTheFieldAndWhatIsWrong) {
    // Each pair is a document and a part of the message it must cause. The first includes the file
    // name; the others begin at the field path or later, so a change to the wording in front of
    // that does not break them.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"b": 1})", "test.json: field 'b': expected a boolean, got an integer"},
        {R"({"i8": -129})", "field 'i8': value -129 is out of range (-128 to 127)"},
        {R"({"u8": -1})", "field 'u8': value -1 is out of range (0 to 255)"},
        {R"({"u32": 2.5})", "field 'u32': expected a non-negative integer, got a real number 2.5"},
        {R"({"i64": "7"})", "field 'i64': expected an integer, got a string"},
        {R"({"f": "fast"})", "field 'f': expected a number, got the string \"fast\""},
        {R"({"s": 3})", "field 's': expected a string, got an integer"},
        {R"({"mode": "Constant"})",
         "field 'mode': unknown value 'Constant' of enumeration 'SerialTests.Mode'"},
        {R"({"mode": "Property|Value"})", "unknown value 'Property|Value'"},
        {R"({"flags": "Stop|Jump"})", "field 'flags': unknown value 'Jump'"},
        {R"({"raw": "B"})", "field 'raw': enumeration 'SerialTests::Raw' is not declared"},
        {R"({"leaves": {"n": 1}})", "field 'leaves': expected a list, got an object"},
        {R"({"leaves": [{"n": 1}, {"n": true}]})", "field 'leaves[1].n': expected an integer, got a boolean"},
        {R"({"leaves": [{"m": 1}]})", "field 'leaves[0].m': no such field in type 'SerialTests.Leaf'"},
        {R"({"pair": [1, 2, 3]})", "field 'pair': expected a list of 2 items, got 3"},
        {R"({"v3": [1, 2]})", "field 'v3': expected a 3-float vector of 3 numbers, got a list of 2"},
        {R"({"v3": {"w": 1}})", "field 'v3.w': not a component of a 3-float vector (x, y, z)"},
        {R"({"color": "#12"})", "field 'color': expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"#12\""},
        {R"({"q": {"euler": [0, 0, 0], "w": 1}})", "field 'q': a rotation given as {\"euler\": [x, y, z]}"},
        {R"({"one": {"text": "x"}})",
         "field 'one': missing \"$type\": name a type derived from 'SerialTests.Base'"},
        {R"({"one": {"$type": "SerialTests.Leaf"}})",
         "field 'one': type 'SerialTests.Leaf' is not a 'SerialTests.Base'"},
        {R"({"one": {"$type": "SerialTests.Base"}})", "field 'one': type 'SerialTests.Base' is abstract"},
        {R"({"many": [null, {"$type": "SerialTests.Third"}]})",
         "field 'many[1]': unknown type 'SerialTests.Third'"},
        {R"({"many": [{"$type": 3}]})", "field 'many[0]': \"$type\" must be a type name, got an integer"},
        {R"({"ref": {"asset": "b.asset.json"}})", "field 'ref': no asset 'b.asset.json'"},
        {R"({"ref": {"id": "99"}})", "field 'ref': no local object '99'"},
        {R"({"ref": {"asset": "a.asset.json", "id": "12"}})",
         "names either an asset or a local id, not both"},
        {R"({"ref": {"path": "a"}})", "field 'ref': unknown key \"path\" in a reference"},
        {R"({"ref": 5})", "field 'ref': expected a reference"},
        {R"({"one": {"$type": "SerialTests.Second", "nested": [{"$type": "SerialTests.First", "text": 1}]}})",
         "field 'one.nested[0].text': expected a string, got an integer"},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        // A fresh object for each case, so whatever a failed read has already stored cannot affect
        // the next one.
        Everything e;
        try {
            Read(e, Json::parse(json));
            // Records the failure without leaving the loop, so one missing error does not hide the
            // results of the remaining cases; the trace names the document concerned.
            ADD_FAILURE() << "no error";
        } catch (const engine::ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

TEST_F(SerializationTest, UnknownFieldsAreErrorsUnlessWarningsAreAsked) {
    Everything e;
    // No resolver is passed, which is enough here because these documents contain no references.
    ReadContext ctx("test.json");
    ctx.SetObjectPath("Root/Child");
    EXPECT_THROW(
        engine::ReadFields(engine::TypeRegistry::Of<Everything>(), &e, Json::parse(R"({"bb": 1})"), ctx),
        engine::ContentError);
    // The policy belongs to the context and can be changed between reads: the same unknown key
    // that threw before is now collected as a warning, and the known field b next to it is still
    // read.
    ctx.SetUnknownFields(engine::UnknownFieldPolicy::Warn);
    engine::ReadFields(engine::TypeRegistry::Of<Everything>(), &e,
                       Json::parse(R"({"bb": 1, "b": true, "$id": 4})"), ctx);
    EXPECT_TRUE(e.b);
    ASSERT_EQ(ctx.Warnings().size(), 1u) << "keys starting with '$' belong to loaders";
    // The message runs from the outside in: file, object path, field, then the problem.
    EXPECT_EQ(ctx.Warnings()[0],
              "test.json: Root/Child: field 'bb': no such field in type 'SerialTests.Everything'");
}

TEST_F(SerializationTest, ReferencesNeedSomewhereToLookThemUp) {
    Everything e;
    // Without a resolver the read gets as far as the reference and fails there. No object path is
    // set either, so the field follows the file name directly in the message.
    ReadContext ctx("scene.json");
    try {
        engine::ReadFields(engine::TypeRegistry::Of<Everything>(), &e, Json::parse(R"({"ref": {"id": "1"}})"),
                           ctx);
        ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& error) {
        EXPECT_EQ(std::string(error.what()), "scene.json: field 'ref': a reference cannot be resolved here "
                                             "(no asset database or scene to look "
                                             "in)");
    }
}

TEST_F(SerializationTest, AfterDeserializeRunsInnerFirstOnceTheReadIsDone) {
    hookLog.clear();
    Hooked root;
    // Uses its own context instead of the fixture's Read, which would run the callbacks straight
    // away and leave no moment to check that they wait.
    ReadContext ctx("test.json");
    engine::ReadFields(
        engine::TypeRegistry::Of<Hooked>(), &root,
        Json::parse(R"({"name": "root", "children": [{"name": "a", "children": [{"name": "a1"}]},
                                                                    {"name": "b"}]})"),
        ctx);
    EXPECT_TRUE(hookLog.empty()) << "deferred until the loader says the file is done";
    ctx.RunAfterLoad();
    // A parent's hook can count on its children being finished: a1 comes before a, then its
    // sibling b, and root is last.
    EXPECT_EQ(hookLog, (std::vector<std::string>{"a1", "a", "b", "root"}));
}

TEST_F(SerializationTest, CopiesAreDeepAndReferencesGoThroughTheRemap) {
    Everything original;
    Read(original, Json::parse(kCanonical));
    Everything copy;
    engine::DataAsset replacement;
    // Is asked for the target of a reference and returns what the copy should point to. Only a is
    // swapped; b and null come back as they are.
    const engine::CopyContext ctx(
        [&](engine::Object* target) -> engine::Object* { return target == &a ? &replacement : target; });
    // The destination comes before the source, and both must be of the type described by the first
    // argument.
    engine::CopyFields(engine::TypeRegistry::Of<Everything>(), &copy, &original, ctx);

    EXPECT_EQ(copy.i64, original.i64);
    EXPECT_EQ(copy.leaves[0].target.Get(), &replacement) << "remapped";
    EXPECT_EQ(copy.ref.Get(), &replacement);
    EXPECT_EQ(static_cast<First*>(copy.one.get())->target.Get(), &b) << "not remapped: stays";
    ASSERT_NE(copy.one, nullptr);
    EXPECT_NE(copy.one.get(), original.one.get());
    EXPECT_NE(dynamic_cast<First*>(copy.one.get()), nullptr) << "the dynamic type is kept";
    // Even a shared_ptr gets an object of its own, so the copy and the original never share state
    // through it.
    EXPECT_NE(copy.sharedOne.get(), original.sharedOne.get()) << "owned values are copied, not shared";
    auto* nested = static_cast<Second*>(copy.sharedOne.get());
    ASSERT_EQ(nested->nested.size(), 1u);
    EXPECT_NE(nested->nested[0].get(), static_cast<Second*>(original.sharedOne.get())->nested[0].get());
    EXPECT_EQ(copy.many[1], nullptr);
    // Changing the original after the copy shows that the lists are separate: the copy still has
    // the 1 it was read with.
    original.leaves[0].n = 50;
    EXPECT_EQ(copy.leaves[0].n, 1);
}

TEST_F(SerializationTest, VisitsEveryReferenceAndCanRepointIt) {
    Everything e;
    Read(e, Json::parse(kCanonical));
    std::vector<engine::Object*> seen;
    // A slot is offered for an empty reference too, so leaves[1] and the nested First appear as
    // nullptr. The old target is noted before Set() changes it, which is why b is still in the
    // list.
    engine::VisitReferences(engine::TypeRegistry::Of<Everything>(), &e, [&](engine::RefSlot& slot) {
        seen.push_back(slot.Get());
        if (slot.Get() == &b) {
            EXPECT_TRUE(slot.Set(&a));
        }
    });
    // leaves[0], leaves[1], one.target, sharedOne.nested[0].target, ref
    EXPECT_EQ(seen, (std::vector<engine::Object*>{&a, nullptr, &b, nullptr, &a}));
    EXPECT_EQ(static_cast<First*>(e.one.get())->target.Get(), &a);

    // An Object but not a DataAsset, so the slot must refuse it: Set() returns false and the
    // reference keeps its old target.
    struct Other : engine::Object {};
    Other other;
    engine::VisitReferences(engine::TypeRegistry::Of<Leaf>(), &e.leaves[0], [&](engine::RefSlot& slot) {
        // Compares addresses, which relies on the registry holding a single description for each
        // type.
        EXPECT_EQ(&slot.TargetType(), &engine::TypeRegistry::Of<engine::DataAsset>());
        EXPECT_FALSE(slot.Set(&other)) << "the slot keeps its type";
    });
    EXPECT_EQ(e.leaves[0].target.Get(), &a);
}

} // namespace
