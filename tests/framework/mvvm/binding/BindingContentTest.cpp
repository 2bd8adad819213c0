// A screen template from content: a binder that copies its model, with a text and a progress bar below
// it. Each placed copy of the screen gets a model of its own.
#include "../MembersTestSupport.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/applicators/ProgressBarApplicator.h"
#include "framework/mvvm/applicators/TextApplicator.h"
#include "framework/mvvm/binding/DataModelBinder.h"

#include <gtest/gtest.h>

namespace mvvm_test {
namespace {

using quorvel::MVVM::Runtime::Applicators::TextApplicator;

// Fixture that loads its screen and model from the content folder of the test fixtures, so the
// bindings come from data files and not from calls in the test.
class BindingContentTest : public MembersTest {
protected:
    void SetUp() override {
        // The base set-up runs first; the asset root is then pointed at this test's content before
        // anything is loaded.
        MembersTest::SetUp();
        engine::AssetDatabase::Current().SetRoot(QV_SOURCE_DIR "/tests/fixtures/binding/content");
    }
    // Finds a member inside the definition asset itself, not in a screen's copy. The result is
    // dereferenced directly, so the name and type must match a member of that asset.
    template <class M> M& Member(const char* name) {
        return *engine::Assets().Load("data/ScreenModel.asset.json").FindSubAsset<M>(name);
    }
};

TEST_F(BindingContentTest, PlacedScreensShowTheirOwnCopies) {
    engine::Template& screen = engine::Templates::Load("templates/MoneyScreen.template.json");
    engine::GameObject* first = engine::Instantiate(screen);
    // Both screens are placed before the frame runs, so their binders start together from the same
    // definition and must still end up with separate models.
    engine::GameObject* second = engine::Instantiate(screen);
    RunFrame();

    auto* firstBinder = first->GetComponent<DataModelBinder>();
    auto* secondBinder = second->GetComponent<DataModelBinder>();
    ASSERT_NE(firstBinder->CurrentModel(), secondBinder->CurrentModel());
    auto* firstText = first->GetComponentInChildren<engine::Text>();
    auto* label = first->GetComponentInChildren<TextApplicator>();
    EXPECT_EQ(label->Binder(), firstBinder);
    // Lets the label's number animation finish; the text is compared with the final value.
    Advance(0.6);
    EXPECT_EQ(firstText->GetText(), "Money: 15K");
    EXPECT_FLOAT_EQ(first->GetComponentInChildren<engine::Image>()->FillAmount(), 0.5f);

    IntProperty* money = nullptr;
    // The member is looked up in the first screen's own model, so the writes below must show there
    // and nowhere else.
    ASSERT_TRUE(firstBinder->CurrentModel()->TryGetMember("b2c3d4e5-0000-4000-8000-000000000010", money));
    money->SetValue(123456);
    FloatProperty* progress = nullptr;
    ASSERT_TRUE(firstBinder->CurrentModel()->TryGetMember("b2c3d4e5-0000-4000-8000-000000000011", progress));
    progress->SetValue(7.5f);
    EXPECT_FLOAT_EQ(first->GetComponentInChildren<engine::Image>()->FillAmount(), 0.75f) << "smoothTime 0";
    // The label is smooth and needs time to reach 123456, shown as 123K, whereas the bar above had
    // already moved without a frame.
    Advance(0.6);
    EXPECT_EQ(firstText->GetText(), "Money: 123K");
    // The second screen has lived through the same frames and keeps its 15K, which proves that the
    // two copies share no members.
    EXPECT_EQ(second->GetComponentInChildren<engine::Text>()->GetText(), "Money: 15K");
    EXPECT_EQ(Member<IntProperty>("Money").Value(), 15000) << "the definition is untouched";
}

} // namespace
} // namespace mvvm_test
