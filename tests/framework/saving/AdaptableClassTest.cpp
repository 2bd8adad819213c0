// Storable classes: adapted defaults from their registrations, and files of older or newer versions of a
// class (missing fields keep their defaults, fields the class no longer has are skipped).
#include "SaveTestSupport.h"

#include "framework/saving/AdaptableClass.h"
#include "framework/saving/SaveFileError.h"
#include "framework/saving/SaveSerializer.h"
#include "framework/saving/SaveValues.h"
#include "framework/saving/nrbf/GraphWriter.h"
#include "framework/saving/nrbf/ShapeBuilder.h"

#include <gtest/gtest.h>

namespace quorvel::Saving::Runtime::Testing {

// Registrations that do not fit their class.
struct ProviderOnType : AdaptableClass {
    std::int32_t value = 0;
};
// Its attribute names a provider, "missing", that the registration does not declare.
struct ProviderOfNothing : AdaptableClass {
    std::int32_t value = 0;
};
// The attribute holds the integer 1 while the field is a float; the value is expected to be
// refused, not converted.
struct WrongAdaptedType : AdaptableClass {
    float value = 0;
};
// The provider attribute is attached to the method Make instead of to the field that should
// receive a value.
struct MethodWithoutGetter : AdaptableClass {
    std::int32_t value = 0;
    std::int32_t Make() const { return 3; }
};

} // namespace quorvel::Saving::Runtime::Testing

using quorvel::Saving::Runtime::AdaptedValueAttribute;
using quorvel::Saving::Runtime::AdaptedValueProviderAttribute;

// The order of the calls matters: Attribute applies to whatever was declared just before it.
// Placed ahead of Field, it lands on the type itself, which has no value to adapt.
QV_TYPE(quorvel::Saving::Runtime::Testing::ProviderOnType, "quorvel.Saving.Tests.ProviderOnType")
    .Base<quorvel::Saving::Runtime::AdaptableClass>()
    .Attribute(AdaptedValueProviderAttribute("value"))
    .Field("value", &Self::value);
QV_TYPE(quorvel::Saving::Runtime::Testing::ProviderOfNothing, "quorvel.Saving.Tests.ProviderOfNothing")
    .Base<quorvel::Saving::Runtime::AdaptableClass>()
    .Field("value", &Self::value)
    .Attribute(AdaptedValueProviderAttribute("missing"));
QV_TYPE(quorvel::Saving::Runtime::Testing::WrongAdaptedType, "quorvel.Saving.Tests.WrongAdaptedType")
    .Base<quorvel::Saving::Runtime::AdaptableClass>()
    .Field("value", &Self::value)
    .Attribute(AdaptedValueAttribute(1));
// Here Attribute follows Method, so it belongs to Make and not to the field "value", although it
// names that field.
QV_TYPE(quorvel::Saving::Runtime::Testing::MethodWithoutGetter, "quorvel.Saving.Tests.MethodWithoutGetter")
    .Base<quorvel::Saving::Runtime::AdaptableClass>()
    .Field("value", &Self::value)
    .Method("Make", &Self::Make)
    .Attribute(AdaptedValueProviderAttribute("value"));

namespace quorvel::Saving::Runtime {
namespace {

using Testing::Profile;
using namespace Nrbf;

TEST(AdaptableClass, AdaptedDefaultsComeFromTheRegistration) {
    Profile profile;
    profile.SetAdaptedDefaults();
    EXPECT_EQ(profile.name, "Player");
    EXPECT_EQ(profile.level, 1);
    EXPECT_TRUE(profile.tutorial);
    EXPECT_EQ(profile.volume, 0.8f) << "from the provider method";
    EXPECT_EQ(profile.score, 0) << "no adapted value: the initialiser's";
}

TEST(AdaptableClass, RegistrationsThatDoNotFitAreProgrammingErrors) {
    Testing::ProviderOnType onType;
    try {
        onType.SetAdaptedDefaults();
        // FAIL records the failure and returns from the test, so it does not pass through the
        // handler below.
        FAIL();
    } catch (const engine::InvalidOperationException& error) {
        // Only this case fixes the message; the other three check just the type of the exception.
        EXPECT_STREQ(error.what(), "Wrong member type");
    }
    Testing::MethodWithoutGetter withoutGetter;
    EXPECT_THROW(withoutGetter.SetAdaptedDefaults(), engine::InvalidOperationException);
    Testing::ProviderOfNothing ofNothing;
    EXPECT_THROW(ofNothing.SetAdaptedDefaults(), engine::InvalidOperationException);
    Testing::WrongAdaptedType wrong;
    EXPECT_THROW(wrong.SetAdaptedDefaults(), engine::InvalidOperationException);
}

// An entry array holding one Profile record laid out as `build` says.
template <class Build> std::vector<std::uint8_t> ProfileFile(Build build) {
    Graph graph;
    ShapeBuilder shapes(graph);
    // The reference is used by build and again when the entry is assembled, after further shapes
    // have been made, so the record must stay where it is while the graph grows.
    ClassObject& profile =
        shapes.Class("quorvel.Saving.Tests.Profile", LibraryOfModule("quorvel.Saving.Tests"));
    build(shapes, profile);
    const std::string library = LibraryOfModule("quorvel.Saving.Runtime");
    // The root has the same form as a real save: an array of key and value entries, here a single
    // one with the key "profile" whose value is the record.
    graph.SetRoot(shapes.ClassArray(AdaptableSaveEntry::TypeName, library,
                                    {shapes.Struct(AdaptableSaveEntry::TypeName, library)
                                         .Add("key", MemberType::ForString(), shapes.String("profile"))
                                         .Add("value", MemberType::ForObject(), profile)}));
    return WriteGraph(graph);
}

// Errors from Deserialize pass through to the caller and carry the name "profile.save". The bytes
// must hold an entry array with at least one element, because entry 0 is read directly.
std::shared_ptr<Profile> ReadProfile(const std::vector<std::uint8_t>& bytes) {
    const SaveSerializer serializer;
    const engine::Boxed file = serializer.Deserialize(bytes, "profile.save");
    return AdaptableClass::Unbox<Profile>((**AsEntries(file))[0].value);
}

TEST(AdaptableClass, AnOlderFileKeepsTheAdaptedDefaultsOfFieldsItLacks) {
    const auto profile = ReadProfile(ProfileFile([](ShapeBuilder& shapes, ClassObject& record) {
        // The unknown field stands between two known ones on purpose. Its value has to be read
        // past exactly, or "level" would not come out as 3.
        record.Add("name", MemberType::ForString(), shapes.String("Old"))
            .Add("retired", MemberType::ForPrimitive(PrimitiveType::Int32), 9) // a field since removed
            .Add("level", MemberType::ForPrimitive(PrimitiveType::Int32), 3);
    }));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->name, "Old");
    EXPECT_EQ(profile->level, 3);
    // Neither this field nor the volume is in the file, yet both have the values that
    // SetAdaptedDefaults gives in the first test, so the reader has to apply the adapted defaults
    // as well as the stored fields.
    EXPECT_TRUE(profile->tutorial);
    EXPECT_EQ(profile->volume, 0.8f);
    EXPECT_TRUE(profile->unlocked.empty());
}

TEST(AdaptableClass, AFieldOfAnotherTypeInTheFileIsADamagedFile) {
    try {
        ReadProfile(ProfileFile([](ShapeBuilder& shapes, ClassObject& record) {
            // The name matches a field of the class but the declared type does not. The reader
            // must refuse the file rather than convert the text or fall back to the default.
            record.Add("level", MemberType::ForString(), shapes.String("three"));
        }));
        FAIL();
    } catch (const SaveFileError& error) {
        EXPECT_NE(
            error.Reason().find("member 'level' of class 'quorvel.Saving.Tests.Profile' is declared String "
                                "in the file, but the field is Int32"),
            std::string::npos)
            << error.what();
        // The source is the name handed to Deserialize, which lets a report say which file was at
        // fault.
        EXPECT_EQ(error.Source(), "profile.save");
    }
}

TEST(AdaptableClass, OnlyAdaptableClassesAreBuiltFromFiles) {
    // Declared types that are not storable, and names nothing declares, are refused alike.
    for (const char* name : {"quorvel.Saving.Runtime.SaveSystem", "quorvel.Saving.Runtime.AdaptableClass",
                             "engine.GameObject", "System.Diagnostics.Process"}) {
        SCOPED_TRACE(name);
        Graph graph;
        ShapeBuilder shapes(graph);
        // The library text is the same for every name and the root is a bare object instead of an
        // entry array. The expected reason still speaks of the type, so the class name has to be
        // judged before the form of the root.
        graph.SetRoot(shapes.Class(name, "Anything, Version=1.0.0.0"));
        try {
            SaveSerializer().Deserialize(WriteGraph(graph), "x.save");
            FAIL();
        } catch (const SaveFileError& error) {
            EXPECT_NE(error.Reason().find("is not a storable type"), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace quorvel::Saving::Runtime
