// SerializableType: references made in code and read from files resolve through the type registry by
// "type, module"; a reference to a type that does not exist stays empty and is not looked up again until
// its asset is written; the engine base shortcuts and the text form.
#include "framework/core/SerializableType.h"

#include "CoreTestTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "framework/core/SubSystemsProjectSettings.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quorvel::Core::Runtime::SerializableType;
using quorvel::Core::Runtime::SubSystemsProjectSettings;

class SerializableTypeTest : public engine::test::EngineTest {
protected:
    void SetUp() override { engine::Assets().SetRoot(core_test::FixtureRoot()); }
};

TEST_F(SerializableTypeTest, ReferenceMadeInCodeStoresNameAndModule) {
    const SerializableType ref = SerializableType::Of<SubSystemsProjectSettings>();
    EXPECT_EQ(ref.TypeString(), "quorvel.Core.Runtime.SubSystemsProjectSettings");
    EXPECT_EQ(ref.AssemblyString(), "quorvel.Core.Runtime");
    EXPECT_EQ(ref.Get(), &engine::TypeRegistry::Of<SubSystemsProjectSettings>());
    const engine::TypeInfo* converted = ref;
    EXPECT_EQ(converted, ref.Get());
    EXPECT_EQ(ref.ToString(),
              "SerializableType asm quorvel.Core.Runtime t quorvel.Core.Runtime.SubSystemsProjectSettings");

    SerializableType changed = ref;
    changed.Set<engine::Component>();
    EXPECT_TRUE(changed.IsDirty());
    EXPECT_EQ(changed.Get(), &engine::TypeRegistry::Of<engine::Component>());
}

TEST_F(SerializableTypeTest, ShortcutsNameTheEngineBaseClasses) {
    struct Case {
        SerializableType ref;
        const char* type;
    };
    const Case cases[] = {{SerializableType::ComponentBase(), "engine.Component"},
                          {SerializableType::DataAssetBase(), "engine.DataAsset"},
                          {SerializableType::ObjectBase(), "engine.Object"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.ref.TypeString(), c.type);
        EXPECT_EQ(c.ref.AssemblyString(), "engine");
        ASSERT_NE(c.ref.Get(), nullptr) << c.type;
        EXPECT_EQ(c.ref.Get()->Name(), c.type);
    }
}

TEST_F(SerializableTypeTest, UndeclaredTypeIsRefused) {
    struct NotDeclared {};
    EXPECT_THROW(SerializableType::Of<NotDeclared>(), engine::ArgumentException);
}

TEST_F(SerializableTypeTest, ReferencesReadFromAFileResolveByTypeAndModule) {
    auto& holder = engine::Assets().Load<core_test::TypeRefHolder>("cases/TypeRefs.asset.json");
    EXPECT_EQ(holder._known.Get(), &engine::TypeRegistry::Of<SubSystemsProjectSettings>());
    EXPECT_EQ(holder._wrongModule.TypeString(), "quorvel.Core.Runtime.SubSystemsProjectSettings");
    EXPECT_EQ(holder._wrongModule.Get(), nullptr) << "the same name in another module is another type";
}

// Declares or (with an empty name) retracts the late type, as a module that comes and goes would.
void DeclareLateType(const char* name) {
    engine::TypeBuilder<core_test::LateType> type{std::string(name)};
    if (*name != '\0') {
        type.Module("CoreTests");
    }
}

TEST_F(SerializableTypeTest, VanishedTypeIsNotLookedUpAgainUntilTheAssetIsWritten) {
    DeclareLateType("");
    auto& holder = engine::Assets().Load<core_test::TypeRefHolder>("cases/TypeRefs.asset.json");
    ASSERT_EQ(engine::TypeRegistry::Find("CoreTests.LateType"), nullptr);
    EXPECT_EQ(holder._vanished.Get(), nullptr);
    EXPECT_FALSE(holder._vanished.IsDirty()) << "the failed lookup is cached";

    // The type appears; the cached answer stands.
    DeclareLateType("CoreTests.LateType");
    EXPECT_EQ(holder._vanished.Get(), nullptr);

    // Writing the asset marks its references dirty, so the next Get looks again.
    const engine::Json written = engine::Assets().ToJson(holder);
    EXPECT_EQ(written["_vanished"]["_type"], "CoreTests.LateType");
    EXPECT_EQ(written["_vanished"]["_assembly"], "CoreTests");
    EXPECT_TRUE(holder._vanished.IsDirty());
    EXPECT_EQ(holder._vanished.Get(), &engine::TypeRegistry::Of<core_test::LateType>());

    // And gone again: the found type stays cached until the next write.
    DeclareLateType("");
    EXPECT_EQ(holder._vanished.Get(), &engine::TypeRegistry::Of<core_test::LateType>());
    holder._vanished.OnBeforeSerialize();
    EXPECT_EQ(holder._vanished.Get(), nullptr);
}

} // namespace
