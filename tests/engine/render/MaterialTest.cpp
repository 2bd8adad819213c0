// Materials on renderers: property blocks and own instances leave the shared material as authored, the
// drawn colour resolves slot block → renderer block → material, slot indices are checked, and materials
// load from their file form with clear errors.
#include "engine/render/Material.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TempContent.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using ::testing::HasSubstr;

class MaterialTest : public test::EngineTest {
protected:
    MaterialTest() {
        shared.SetName("Paint");
        shared.SetColor(Color::Red());
        shared.SetColor("_EmissionColor", Color::Black());
        a = GameObject::Create("A")->AddComponent<MeshRenderer>();
        b = GameObject::Create("B")->AddComponent<MeshRenderer>();
        a->SetSharedMaterial(&shared);
        b->SetSharedMaterial(&shared);
    }

    Material shared;
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
};

TEST_F(MaterialTest, PropertyBlocksOverrideWithoutTouchingTheSharedMaterial) {
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::Blue());
    a->SetPropertyBlock(block);

    EXPECT_EQ(a->ResolvedColor(), Color::Blue());
    EXPECT_EQ(b->ResolvedColor(), Color::Red());
    EXPECT_EQ(shared.Color(), Color::Red());
    EXPECT_EQ(a->SharedMaterial(), &shared); // no instance was made
    EXPECT_FALSE(a->HasOwnMaterial());
    // Properties the block leaves out come from the material.
    EXPECT_EQ(a->ResolvedColor(0, Shader::PropertyToID("_EmissionColor")), Color::Black());

    // A slot block wins over the renderer block; reading a block back copies it.
    MaterialPropertyBlock slot;
    slot.SetColor(Shader::ColorId(), Color::Green());
    a->SetPropertyBlock(slot, 0);
    EXPECT_EQ(a->ResolvedColor(), Color::Green());
    MaterialPropertyBlock read;
    a->GetPropertyBlock(read, 0);
    EXPECT_EQ(read.GetColor("_Color"), Color::Green());
    read.SetColor("_Color", Color::White());
    EXPECT_EQ(a->ResolvedColor(), Color::Green());
    EXPECT_TRUE(a->HasPropertyBlock());
    EXPECT_FALSE(b->HasPropertyBlock());

    // Clearing the blocks gives the material's colour back.
    a->SetPropertyBlock(MaterialPropertyBlock{});
    a->SetPropertyBlock(MaterialPropertyBlock{}, 0);
    EXPECT_EQ(a->ResolvedColor(), Color::Red());
    EXPECT_FALSE(a->HasPropertyBlock());
}

TEST_F(MaterialTest, SlotIndexOutsideTheMaterialsIsAnIndexError) {
    MaterialPropertyBlock block;
    try {
        a->SetPropertyBlock(block, 1);
        FAIL() << "no error";
    } catch (const IndexOutOfRangeException& error) {
        EXPECT_THAT(error.what(),
                    HasSubstr("material index 1 is out of range: renderer 'A' has 1 material slots"));
    }
    EXPECT_THROW(a->GetPropertyBlock(block, -1), IndexOutOfRangeException);
}

TEST_F(MaterialTest, OwnMaterialIsAnInstanceMadeOnFirstUse) {
    Material* own = a->GetMaterial();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(a->GetMaterial(), own); // made once
    EXPECT_EQ(own->Name(), "Paint (Instance)");
    EXPECT_EQ(own->Color(), Color::Red());
    own->SetColor(Color::Yellow());

    EXPECT_EQ(a->SharedMaterial(), own);
    EXPECT_EQ(a->ResolvedColor(), Color::Yellow());
    EXPECT_EQ(shared.Color(), Color::Red());
    EXPECT_EQ(b->ResolvedColor(), Color::Red());

    // Assigning a shared material drops the instance; references to it read empty.
    Ref<Material> ownRef(own);
    a->SetSharedMaterial(&shared);
    EXPECT_FALSE(ownRef);
    EXPECT_FALSE(a->HasOwnMaterial());
    EXPECT_EQ(a->ResolvedColor(), Color::Red());

    // Without a material the renderer draws white, and an own material starts from the defaults.
    MeshRenderer* bare = GameObject::Create("Bare")->AddComponent<MeshRenderer>();
    EXPECT_EQ(bare->ResolvedColor(), Color::White());
    EXPECT_EQ(bare->GetMaterial()->Color(), Color::White());
    EXPECT_EQ(bare->MaterialCount(), 1);
}

TEST_F(MaterialTest, MissingPropertiesReadAsZero) {
    EXPECT_TRUE(shared.HasColor("_Color"));
    EXPECT_FALSE(shared.HasProperty("_Glossiness"));
    EXPECT_EQ(shared.GetColor("_Missing"), Color::Clear());
    EXPECT_EQ(shared.GetFloat("_Glossiness"), 0.0f);
    shared.SetFloat("_Glossiness", 0.25f);
    EXPECT_EQ(shared.GetFloat(Shader::PropertyToID("_Glossiness")), 0.25f);
    EXPECT_EQ(Shader::PropertyName(Shader::PropertyToID("_Glossiness")), "_Glossiness");
    EXPECT_NE(Shader::PropertyToID("_Glossiness"), Shader::PropertyToID("_Metallic"));
}

class MaterialFileTest : public test::EngineTest {
protected:
    void Write(const std::string& name, const std::string& json) { content.Write("materials/" + name, json); }

    test::TempContent content;
};

TEST_F(MaterialFileTest, LoadsShaderAndProperties) {
    Write("Hull.asset.json", R"({"$type": "engine.Material", "$guid": "6a0c1d2e-3f40-4a5b-8c6d-7e8f90a1b2c3",
        "shader": "Unlit", "colors": {"_Color": "#FF8000", "_Rim": [0, 0, 1, 0.5]}, "floats": {"_Glossiness": 0.75}})");
    auto& hull = AssetDatabase::Current().Load<Material>("materials/Hull.asset.json");
    EXPECT_EQ(hull.ShaderName(), "Unlit");
    EXPECT_EQ(hull.Color(), Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(hull.GetColor("_Rim"), Color(0, 0, 1, 0.5f));
    EXPECT_EQ(hull.GetFloat("_Glossiness"), 0.75f);

    // Written back, the file form lists the same properties.
    const Json json = AssetDatabase::Current().ToJson(hull);
    EXPECT_EQ(json["floats"]["_Glossiness"], 0.75);
    EXPECT_TRUE(json["colors"].contains("_Rim"));
}

TEST_F(MaterialFileTest, BadPropertyValueNamesFileAndField) {
    Write("Bad.asset.json", R"({"$type": "engine.Material", "$guid": "6a0c1d2e-3f40-4a5b-8c6d-7e8f90a1b2c4",
        "colors": {"_Color": "orange"}})");
    try {
        AssetDatabase::Current().Load("materials/Bad.asset.json");
        FAIL() << "no error";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), HasSubstr("materials/Bad.asset.json"));
        EXPECT_THAT(error.what(), HasSubstr("colors._Color"));
    }
}

} // namespace
} // namespace engine
