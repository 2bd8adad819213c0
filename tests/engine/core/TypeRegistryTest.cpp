// The type registry: lookup by name and module, bases and interfaces, factories, inherited fields in
// order, attributes, execution order, class templates, and methods called by name.
#include "engine/core/TypeRegistry.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Errors.h"
#include "engine/core/ExecutionOrder.h"

#include <gtest/gtest.h>

namespace RegistryTests {

// Used as an attribute value and left without a QV_TYPE declaration, which also makes it the
// example of an undeclared type.
struct Label {
    std::string text;
};

// An ordinary class that C++ could construct. It is abstract only through its declaration below,
// so a refusal to create it comes from the registry and not from the language.
class Shape {
    QV_REFLECT();

public:
    virtual ~Shape() = default;
    virtual void Grow() { size += 1; }
    float size = 1.0f;
};

class Named {
public:
    // Makes Named polymorphic: a Circle owned through a Named pointer is destroyed whole, and
    // dynamic_cast can get back from Named to Circle.
    virtual ~Named() = default;
    std::string label = "named";
};

// Named comes second, so seeing a Circle as a Named moves the pointer.
class Circle : public Shape, public Named {
    QV_REFLECT();

public:
    // Adds 10 where Shape adds 1, so the size tells which version ran.
    void Grow() override { size += 10; }
    // The methods from here to Stash each take a different kind of argument, so that calls by name
    // can be tried for an int, a string, a double, a bool, an object pointer, a Ref and a Boxed.
    void SetRadius(int r) { radius = r; }
    void Rename(const std::string& text) { label = text; }
    void Scale(double factor) { size = static_cast<float>(size * factor); }
    void Fill(bool on) { filled = on; }
    void Attach(engine::DataAsset* asset) { attached = asset; }
    // Keeps just the raw pointer, so the field does not own the asset.
    void Keep(engine::Ref<engine::DataAsset> asset) { kept = asset.Get(); }
    void Stash(engine::Boxed value) { stash = value; }
    int Area() const { return radius * radius; }
    static void Reset() { resets += 1; }
    // Shared by the whole process, so a test that counts resets has to set it to zero first.
    static inline int resets = 0;

    int radius = 0;
    bool filled = false;
    engine::DataAsset* attached = nullptr;
    engine::DataAsset* kept = nullptr;
    engine::Boxed stash;

private:
    int _secret = 3;
};

// Has no QV_TYPE line, since each instance is a type of its own. QvDeclare fills in the
// declaration and builds the name from the registered name of T, so T needs its name first: Circle
// gives "RegistryTests.Box`1[RegistryTests.Circle]".
template <class T> class Box {
    QV_REFLECT();

public:
    T value{};
    static void QvDeclare(engine::TypeBuilder<Box>& type) {
        type.Name(std::string("RegistryTests.Box`1[") + engine::TypeRegistry::Of<T>().Name() + "]")
            .Field("value", &Box::value);
    }
};

struct Ordered {};

// An engine object that is not a DataAsset, for a call whose argument has the right base class but
// the wrong type.
class Plain : public engine::Object {};

} // namespace RegistryTests

using namespace RegistryTests;

// No module is given, so it is taken from the name up to the last dot: "RegistryTests".
QV_TYPE(RegistryTests::Shape, "RegistryTests.Shape")
    .Abstract()
    .Field("size", &Self::size)
    .Method("Grow", &Self::Grow);
QV_TYPE(RegistryTests::Named, "RegistryTests.Named");
// Order matters in this chain: an Attribute belongs to whatever was declared just before it. The
// first Label is set on the type, the second on radius and the last on Reset, so inserting a field
// or method ahead of an Attribute would hand the label to that one. The field size is not
// repeated, because it comes in through Base.
QV_TYPE(RegistryTests::Circle, "RegistryTests.Circle")
    .Module("RegistryTests.Runtime")
    .Base<Shape>()
    .Interface<Named>()
    .Attribute(Label{"a circle"})
    .Field("radius", &Self::radius)
    .Attribute(Label{"the radius"})
    .Field("_secret", &Self::_secret)
    .Method("SetRadius", &Self::SetRadius)
    .Method("Rename", &Self::Rename)
    .Method("Scale", &Self::Scale)
    .Method("Fill", &Self::Fill)
    .Method("Attach", &Self::Attach)
    .Method("Keep", &Self::Keep)
    .Method("Stash", &Self::Stash)
    .Method("Area", &Self::Area)
    .StaticMethod("Reset", &Self::Reset)
    .Attribute(Label{"resets all"});
QV_TYPE(RegistryTests::Ordered, "RegistryTests.Ordered").ExecutionOrder(-100);

namespace {

using engine::TypeInfo;
using engine::TypeRegistry;

TEST(TypeRegistryTest, FindsTypesByNameAndModule) {
    const TypeInfo* circle = TypeRegistry::Find("RegistryTests.Circle");
    ASSERT_NE(circle, nullptr);
    // Compared by address: a type has a single TypeInfo, and lookup by name and by C++ type must
    // both arrive at it.
    EXPECT_EQ(circle, &TypeRegistry::Of<Circle>());
    EXPECT_EQ(circle->ModuleName(), "RegistryTests.Runtime");
    EXPECT_EQ(TypeRegistry::Find("RegistryTests.Shape")->ModuleName(), "RegistryTests")
        << "the namespace part";
    EXPECT_EQ(TypeRegistry::Find("RegistryTests.Circle", "RegistryTests.Runtime"), circle);
    // A module that does not match makes the lookup fail, even though the type name exists.
    EXPECT_EQ(TypeRegistry::Find("RegistryTests.Circle", "Elsewhere"), nullptr);
    // The name takes the form type, module, further parts. The version does not get in the way of
    // the match, and the spaces around the bare name below are ignored.
    EXPECT_EQ(TypeRegistry::FindQualified("RegistryTests.Circle, RegistryTests.Runtime, Version=0.0.0.0"),
              circle);
    EXPECT_EQ(TypeRegistry::FindQualified(" RegistryTests.Circle "), circle);
    EXPECT_EQ(TypeRegistry::Find("RegistryTests.Square"), nullptr);
    EXPECT_EQ(TypeRegistry::Find("engine.DataAsset"), &TypeRegistry::Of<engine::DataAsset>());
    // Of works for an undeclared type too, so IsDeclared is the way to tell the two apart.
    EXPECT_FALSE(TypeRegistry::Of<Label>().IsDeclared());
}

TEST(TypeRegistryTest, KnowsBasesInterfacesAndFactories) {
    const TypeInfo& circle = TypeRegistry::Of<Circle>();
    const TypeInfo& shape = TypeRegistry::Of<Shape>();
    const TypeInfo& named = TypeRegistry::Of<Named>();
    EXPECT_EQ(circle.Base(), &shape);
    EXPECT_TRUE(circle.IsAssignableTo(shape));
    EXPECT_TRUE(circle.IsAssignableTo(named));
    EXPECT_TRUE(circle.IsAssignableTo(circle));
    EXPECT_FALSE(shape.IsAssignableTo(circle));
    EXPECT_TRUE(TypeRegistry::Of<engine::DataAsset>().IsAssignableTo<engine::Object>());

    EXPECT_TRUE(shape.IsAbstract());
    EXPECT_THROW(shape.Create(), engine::InvalidOperationException);

    // Creates a Circle but hands out the address of its Named part, which differs from the start
    // of the object. Passing the start on unchanged would make label read the wrong memory.
    std::unique_ptr<Named> asNamed = circle.CreateAs<Named>();
    ASSERT_NE(asNamed, nullptr);
    EXPECT_EQ(asNamed->label, "named");
    auto* made = dynamic_cast<Circle*>(asNamed.get());
    ASSERT_NE(made, nullptr) << "the interface pointer was adjusted to the Named part";
    EXPECT_EQ(circle.CastTo(made, named), static_cast<Named*>(made));
    // CastTo goes from a type to itself, its bases or its interfaces. Downwards it gives null,
    // even though this Shape really is a Circle.
    EXPECT_EQ(shape.CastTo(static_cast<Shape*>(made), circle), nullptr);
    // Two different refusals: an abstract type cannot be created at all, while Circle can be but
    // is no DataAsset.
    EXPECT_THROW(shape.CreateAs<Shape>(), engine::InvalidOperationException);
    EXPECT_THROW(circle.CreateAs<engine::DataAsset>(), engine::InvalidCastException);

    // Starts from the Named part and finds both the real type and the start of the whole object,
    // undoing the pointer shift.
    auto [dynamicType, self] = engine::DynamicInstance(asNamed.get());
    EXPECT_EQ(dynamicType, &circle);
    EXPECT_EQ(self, made);
}

TEST(TypeRegistryTest, ListsFieldsBaseFirstInDeclarationOrder) {
    const TypeInfo& circle = TypeRegistry::Of<Circle>();
    std::vector<std::string> names;
    for (const engine::FieldInfo* field : circle.Fields()) {
        names.push_back(field->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"size", "radius", "_secret"}));
    const engine::FieldInfo* secret = circle.FindField("_secret");
    ASSERT_NE(secret, nullptr);
    Circle c;
    // FieldAddress returns an untyped address, so the caller must cast to the exact type of the
    // field: int here, float for size below.
    EXPECT_EQ(*static_cast<int*>(circle.FieldAddress(*secret, &c)), 3) << "non-public fields are reachable";
    *static_cast<float*>(circle.FieldAddress(*circle.FindField("size"), &c)) = 4.0f;
    EXPECT_FLOAT_EQ(c.size, 4.0f);
    // An inherited field still names the class that declared it, although it was found through
    // Circle.
    EXPECT_EQ(&circle.FindField("size")->DeclaringType(), &TypeRegistry::Of<Shape>());
    EXPECT_EQ(circle.FindField("missing"), nullptr);
}

TEST(TypeRegistryTest, KeepsAttributesOfTypesFieldsAndMethods) {
    const TypeInfo& circle = TypeRegistry::Of<Circle>();
    // Stops the test here if the attribute is missing, since the next line dereferences it.
    ASSERT_NE(circle.Attribute<Label>(), nullptr);
    EXPECT_EQ(circle.Attribute<Label>()->text, "a circle");
    EXPECT_EQ(circle.FindField("radius")->Attribute<Label>()->text, "the radius");
    // The label of radius must not carry over to the field declared after it.
    EXPECT_EQ(circle.FindField("_secret")->Attribute<Label>(), nullptr);
    EXPECT_EQ(circle.FindMethod("Reset")->Attribute<Label>()->text, "resets all");
    EXPECT_EQ(circle.Attribute<int>(), nullptr);
}

TEST(TypeRegistryTest, ForwardsExecutionOrder) {
    EXPECT_EQ(TypeRegistry::Of<Ordered>().ExecutionOrder(), -100);
    EXPECT_EQ(engine::ExecutionOrderOf<Ordered>(), -100);
    // A type without a declared order has no value, which is different from an order of 0.
    EXPECT_FALSE(TypeRegistry::Of<Circle>().ExecutionOrder().has_value());
}

TEST(TypeRegistryTest, DeclaresClassTemplateInstancesOnFirstUse) {
    // Holds only while nothing earlier in the process has declared Box<Circle>, because the
    // registry outlives a single test.
    EXPECT_EQ(TypeRegistry::Find("RegistryTests.Box`1[RegistryTests.Circle]"), nullptr) << "not used yet";
    const TypeInfo& circles = engine::EnsureDeclared<Box<Circle>>();
    EXPECT_EQ(circles.Name(), "RegistryTests.Box`1[RegistryTests.Circle]");
    EXPECT_EQ(TypeRegistry::Find("RegistryTests.Box`1[RegistryTests.Circle]"), &circles);
    ASSERT_EQ(circles.Fields().size(), 1u);
    // A second call returns the same TypeInfo instead of registering the name again.
    EXPECT_EQ(&engine::EnsureDeclared<Box<Circle>>(), &circles) << "declared once";
    EXPECT_EQ(engine::EnsureDeclared<Box<Shape>>().Name(), "RegistryTests.Box`1[RegistryTests.Shape]");
}

TEST(TypeRegistryTest, CallsMethodsByNameWithEachArgumentKind) {
    Circle c;
    engine::DataAsset asset;
    engine::InvokeMethod(c, "SetRadius", 4);
    engine::InvokeMethod(c, "Rename", "round");
    engine::InvokeMethod(c, "Fill", true);
    // Passed as the base class on purpose: the registry has to check the real type and convert the
    // pointer to the DataAsset the method takes.
    engine::InvokeMethod(c, "Attach", static_cast<engine::Object*>(&asset));
    engine::InvokeMethod(c, "Keep", static_cast<engine::Object*>(&asset));
    engine::InvokeMethod(c, "Stash", engine::Boxed(7));
    // The result is dropped; the call shows that a method returning a value can still be called by
    // name.
    engine::InvokeMethod(c, "Area");
    EXPECT_EQ(c.radius, 4);
    EXPECT_EQ(c.label, "round");
    EXPECT_TRUE(c.filled);
    EXPECT_EQ(c.attached, &asset);
    EXPECT_EQ(c.kept, &asset);
    EXPECT_EQ(c.stash, engine::Boxed(7));

    engine::InvokeMethod(c, "Scale", 2.0);
    EXPECT_FLOAT_EQ(c.size, 2.0f);
    Shape& asShape = c;
    engine::InvokeMethod(asShape, "Grow");
    // size was doubled from 1 to 2, and Circle's Grow adds 10. Shape's own version would have
    // given 3.
    EXPECT_FLOAT_EQ(c.size, 12.0f) << "a base's method found through the dynamic type, virtual call";
    // Shape has no SetRadius, so this works only because the lookup uses the object's real type
    // and not that of the reference.
    engine::InvokeMethod(asShape, "SetRadius", 5);
    EXPECT_EQ(c.radius, 5);

    Circle::resets = 0;
    // A static method has no instance, so null is passed for it.
    TypeRegistry::Of<Circle>().FindMethod("Reset")->Invoke(nullptr);
    EXPECT_EQ(Circle::resets, 1);

    const engine::MethodInfo* attach = TypeRegistry::Of<Circle>().FindMethod("Attach");
    EXPECT_EQ(attach->Argument(), engine::ArgumentKind::Object);
    EXPECT_EQ(attach->ArgumentObjectType(), &TypeRegistry::Of<engine::DataAsset>());
    EXPECT_TRUE(attach->Accepts(static_cast<engine::Object*>(nullptr)));
}

TEST(TypeRegistryTest, RefusesUnknownMethodsAndArgumentsThatDoNotFit) {
    Circle c;
    // message is a part of the expected error text, so most cases give just its end. An empty
    // argument stands for calling without one.
    struct Case {
        const char* method;
        engine::MethodArgument argument;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"Spin", {}, "type 'RegistryTests.Circle' has no method 'Spin'"},
        {"SetRadius", {}, "method 'RegistryTests.Circle.SetRadius' takes an integer, not no argument"},
        {"SetRadius", engine::MethodArgument(2.5f), "takes an integer, not a float"},
        {"Area", engine::MethodArgument(1), "takes no argument, not an integer"},
        {"Rename", engine::MethodArgument(true), "takes a string, not a boolean"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.method);
        // Caught by hand rather than with EXPECT_THROW so that the text can be checked. A call
        // that does not throw reaches ADD_FAILURE, and an exception of another type fails the
        // test.
        try {
            engine::InvokeMethod(c, test.method, test.argument);
            ADD_FAILURE() << "no error";
        } catch (const engine::ArgumentException& error) {
            EXPECT_NE(std::string(error.what()).find(test.message), std::string::npos) << error.what();
        }
    }
    Plain plain;
    try {
        // This compiles because Plain is an engine object; the mismatch with DataAsset shows only
        // when the call is made.
        engine::InvokeMethod(c, "Attach", static_cast<engine::Object*>(&plain));
        ADD_FAILURE() << "an object of another class was accepted";
    } catch (const engine::ArgumentException& error) {
        EXPECT_NE(std::string(error.what()).find("takes a reference to a 'engine.DataAsset'"),
                  std::string::npos)
            << error.what();
    }
    // The refused call left attached null, so a null afterwards would prove nothing. Any non-null
    // address will do here, as it is overwritten without being dereferenced.
    c.attached = reinterpret_cast<engine::DataAsset*>(&c);
    engine::InvokeMethod(c, "Attach", static_cast<engine::Object*>(nullptr));
    EXPECT_EQ(c.attached, nullptr) << "null fits an object parameter";
}

} // namespace
