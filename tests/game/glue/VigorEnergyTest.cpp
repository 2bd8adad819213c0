// The prototype energy bar, one fixed step per frame: a press adds 1 % unless full (and then leaves the
// bar alone), every 10th step with the pointer up takes 1 % away unless empty, holding the pointer keeps
// it, the bar shows text, fill and gradient colour, and G / B play a random effect of their list.
#include "game/glue/VigorEnergy.h"

#include "engine/assets/Gradient.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/feedback/FeedbackTestSupport.h"
#include "platform/anim/Tweens.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

using namespace feedback_test;
using Game::Scripts::VigorEnergy;
using Effects = std::vector<engine::Ref<engine::ParticleSystem>>;

// The tests drive a VigorEnergy through fed pointer and key events and read the outcome from the
// percent property, the text, the fill image and the particle effects. Frame and fixed step have
// the same length, so counting frames counts steps, and the input helpers use up steps too:
// Pointer runs one frame and Key two. To tell a fresh refresh from an old one, Mark puts values on
// the bar that a refresh would overwrite; this text is one of them.
constexpr const char* kUntouched = "untouched";

class VigorEnergyTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        host.SetFrameDelta(0.02); // one fixed step per frame
        engine::GameObject* object = engine::GameObject::Create("energy");
        // Inactive until the property, the references and the effect lists are filled in, so the
        // component wakes fully wired.
        object->SetActive(false);
        text = engine::GameObject::Create("text", object->GetTransform())->AddComponent<engine::Text>();
        fill = engine::GameObject::Create("fill", object->GetTransform())->AddComponent<engine::Image>();
        energy = object->AddComponent<VigorEnergy>();
        Wire<mvvm::Property<std::int32_t>>(*energy, "percent", percent);
        AuthoredField<engine::Gradient>(*energy, "_energyColor") = gradient;
        AuthoredField<engine::Ref<engine::Text>>(*energy, "_text") = engine::Ref<engine::Text>(text);
        AuthoredField<engine::Ref<engine::Image>>(*energy, "_fillImage") = engine::Ref<engine::Image>(fill);
        for (const char* name : {"good 1", "good 2", "bad"}) {
            auto* effect = engine::GameObject::Create(name, object->GetTransform())
                               ->AddComponent<engine::ParticleSystem>();
            // An effect found playing can then only have been started by a key.
            effect->SetPlayOnAwake(false);
            effects.push_back(effect);
        }
        // Indices 0 and 1 are the good effects and 2 is the bad one; TakePlaying reports these
        // indices.
        AuthoredField<Effects>(*energy, "_goodPart") = {effects[0], effects[1]};
        AuthoredField<Effects>(*energy, "_badPart") = {effects[2]};
        object->SetActive(true);
    }

    // Ends the refresh still running from earlier steps and marks the bar, so that only a later refresh
    // changes it.
    void Mark() {
        // A tween left running would write over the marks in the next frame and look like a new
        // refresh.
        platform::anim::KillTweensOf(energy);
        text->SetText(kUntouched);
        // 0.333 is no whole percent, so it cannot be mistaken for a shown energy.
        fill->SetFillAmount(0.333f);
    }
    void Pointer(engine::PointerAction action) {
        engine::Input::Feed(engine::PointerEvent{action, engine::Vector2{10.0f, 10.0f}});
        RunFrame();
    }
    // The release gets its own frame so that the next call is a new press and not a held key.
    void Key(engine::KeyCode key) {
        engine::Input::Feed(engine::KeyEvent{key, true});
        RunFrame();
        engine::Input::Feed(engine::KeyEvent{key, false});
        RunFrame();
    }
    // Which of the effects play, stopping them.
    std::vector<int> TakePlaying() {
        // Stopping what it finds means the next call sees only effects started since this one.
        std::vector<int> playing;
        for (std::size_t i = 0; i < effects.size(); ++i) {
            if (effects[i]->IsPlaying()) {
                playing.push_back(static_cast<int>(i));
                effects[i]->Stop();
            }
        }
        return playing;
    }

    mvvm::DataModel model;
    // Refers into model, which must stay declared above it because members are initialised in
    // declaration order.
    members::IntProperty& percent = model.AddMember<members::IntProperty>("Energy");
    // Opaque black to white, so every fill has its own grey: 51 % shows as 0.51 in each channel.
    engine::Gradient gradient{{{engine::Color(0, 0, 0, 1), 0.0f}, {engine::Color(1, 1, 1, 1), 1.0f}},
                              {{1.0f, 0.0f}, {1.0f, 1.0f}}};
    engine::Text* text = nullptr;
    engine::Image* fill = nullptr;
    VigorEnergy* energy = nullptr;
    std::vector<engine::ParticleSystem*> effects;
};

TEST_F(VigorEnergyTest, APressAddsOnePercentAndShowsItUnlessTheBarIsFull) {
    struct Case {
        std::int32_t before;
        std::int32_t after;
        bool refreshed;
    };
    const Case cases[] = {{50, 51, true}, {99, 100, true}, {100, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        percent.SetValue(c.before);
        // Comes after SetValue, so a refresh caused by setting the value is not credited to the
        // press.
        Mark();
        Pointer(engine::PointerAction::Down);
        EXPECT_EQ(percent.Value(), c.after);
        if (c.refreshed) {
            const float part = static_cast<float>(c.after) / 100.0f;
            EXPECT_EQ(text->GetText(), std::to_string(c.after) + "%");
            EXPECT_FLOAT_EQ(fill->FillAmount(), part);
            EXPECT_TRUE(fill->Color().Equals(gradient.Evaluate(part)));
        } else {
            EXPECT_EQ(text->GetText(), kUntouched);
            EXPECT_FLOAT_EQ(fill->FillAmount(), 0.333f);
            // Mark ended the earlier tweens, so a count of zero shows that the press on a full bar
            // started none.
            EXPECT_EQ(platform::anim::ActiveTweenCount(), 0u);
        }
        // Releases the pointer so that the next case begins with a new press.
        Pointer(engine::PointerAction::Up);
    }
}

TEST_F(VigorEnergyTest, EveryTenthStepWithThePointerUpTakesOnePercentDownToNothing) {
    percent.SetValue(2);
    RunFrames(9);
    EXPECT_EQ(percent.Value(), 2);
    EXPECT_EQ(energy->Count(), 9);
    // The bar shows the energy during counted steps too, before any percent has been taken.
    EXPECT_EQ(text->GetText(), "2%");
    RunFrame();
    EXPECT_EQ(percent.Value(), 1);
    EXPECT_EQ(text->GetText(), "1%");
    RunFrames(10);
    EXPECT_EQ(percent.Value(), 0);
    EXPECT_EQ(text->GetText(), "0%");

    Mark();
    RunFrames(25);
    EXPECT_EQ(percent.Value(), 0);
    // The count runs on across removals (9, 10, then 20) and is not reset by them; counting on
    // while empty would have given 45.
    EXPECT_EQ(energy->Count(), 20) << "an empty bar counts no steps";
    EXPECT_EQ(text->GetText(), kUntouched) << "nor is it refreshed";
}

TEST_F(VigorEnergyTest, HoldingThePointerKeepsTheEnergyAndTheBarShowing) {
    percent.SetValue(10);
    Pointer(engine::PointerAction::Down);
    ASSERT_EQ(percent.Value(), 11);
    const std::int32_t counted = energy->Count();
    Mark();
    // With the pointer up, 25 steps would take at least two percent away.
    RunFrames(25);
    EXPECT_EQ(percent.Value(), 11);
    EXPECT_EQ(energy->Count(), counted);
    // The mark is gone although the value did not change, so a held pointer refreshes the bar by
    // itself.
    EXPECT_EQ(text->GetText(), "11%");
}

TEST_F(VigorEnergyTest, GAndBPlayARandomEffectOfTheirList) {
    // A fixed seed makes the picks the same in each run, so the check that both effects turn up
    // cannot fail by chance.
    engine::Random::InitState(3);
    // Twenty presses of two steps each take 4 %, so the energy ends near 46 and the bar is not
    // empty.
    percent.SetValue(50);
    std::set<int> good;
    for (int press = 0; press < 20; ++press) {
        Key(engine::KeyCode::G);
        const std::vector<int> playing = TakePlaying();
        ASSERT_EQ(playing.size(), 1u);
        EXPECT_LT(playing.front(), 2) << "only good effects";
        good.insert(playing.front());
    }
    EXPECT_EQ(good.size(), 2u) << "either good effect can be picked";
    Key(engine::KeyCode::B);
    EXPECT_EQ(TakePlaying(), std::vector<int>{2});
}

} // namespace
