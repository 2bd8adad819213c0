// The vibration switch: what each haptic type plays, that nothing plays while vibration is off, the
// switch's Toggle (which always vibrates once), the picture shown on enable, and the rate-limited
// TapTic(type, recallTime).
#include "game/feedback/TapTicController.h"

#include "FeedbackTestSupport.h"
#include "engine/app/LogCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace feedback_test;
using Game::Scripts::TapTicController;
using Game::Scripts::TapTicType;
using platform::haptics::HapticType;
using Played = std::vector<HapticType>;

// Drives the vibration switch and reads the results back from the haptics journal, the TapTicOn
// member and the shown sprite. Make wires one controller on an inactive object and then activates
// it, so it wakes with its member and pictures in place. The tests cover the plain TapTic call,
// Toggle, re-enabling, and the form with a pause, for which engine time has to be advanced. The
// journal's records are shared by the whole platform layer, so tests that count per case reset
// them first.
class TapTicControllerTest : public SwitchTest {
protected:
    TapTicController& Make(bool vibrationOn) {
        m.tapTicOn.SetValueWithoutNotify(vibrationOn);
        engine::GameObject* object = engine::GameObject::Create("vibration switch");
        object->SetActive(false);
        image = object->AddComponent<engine::Image>();
        controller = object->AddComponent<TapTicController>();
        Wire<mvvm::Property<bool>>(*controller, "_tapTic", m.tapTicOn);
        WirePicture(*controller, "_tapTicImage", image);
        object->SetActive(true);
        return *controller;
    }

    engine::Image* image = nullptr;
    TapTicController* controller = nullptr;
};

TEST_F(TapTicControllerTest, OffPlaysNothingAndToggleVibratesOnceEachWay) {
    TapTicController& tapTic = Make(false);
    ASSERT_EQ(TapTicController::Instance(), &tapTic);
    EXPECT_EQ(image->Sprite(), off.get());

    // With the switch off the call must leave no record at all.
    tapTic.TapTic(TapTicType::Light);
    EXPECT_TRUE(HapticsJournal::Played().empty());

    engine::InvokeMethod(tapTic, "Toggle"); // as the switch's authored click does
    EXPECT_TRUE(m.tapTicOn.Value());
    EXPECT_EQ(image->Sprite(), on.get());
    EXPECT_EQ(HapticsJournal::Played(), (Played{HapticType::LightImpact}));

    engine::InvokeMethod(tapTic, "Toggle");
    EXPECT_FALSE(m.tapTicOn.Value());
    EXPECT_EQ(image->Sprite(), off.get());
    EXPECT_EQ(HapticsJournal::Played(), (Played{HapticType::LightImpact, HapticType::LightImpact}))
        << "switching vibration off still vibrates once";

    // The count stays at 2: the haptic given on switching off is a single exception and does not
    // leave later calls audible.
    tapTic.TapTic(TapTicType::Heavy);
    EXPECT_EQ(HapticsJournal::Played().size(), 2u);
}

TEST_F(TapTicControllerTest, EachTypePlaysItsHapticOnAllControllersHostedByTheController) {
    struct Case {
        TapTicType type;
        // Empty means that no haptic may be recorded, even with vibration on.
        std::optional<HapticType> played;
    };
    const Case cases[] = {
        {TapTicType::None, std::nullopt},
        {TapTicType::Heavy, HapticType::HeavyImpact},
        {TapTicType::Light, HapticType::LightImpact},
        {TapTicType::Medium, HapticType::MediumImpact},
        {TapTicType::Success, HapticType::Success},
        {TapTicType::Failure, HapticType::Failure},
        {TapTicType::Warning, HapticType::Warning},
    };
    TapTicController& tapTic = Make(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Cleared for each case, so the count of one below speaks for this type alone.
        platform::haptics::ResetRecords();
        tapTic.TapTic(c.type);
        if (!c.played) {
            EXPECT_TRUE(platform::haptics::Records().empty());
            continue;
        }
        // Asserted rather than expected, because front() on an empty list would be undefined
        // behaviour.
        ASSERT_EQ(platform::haptics::Records().size(), 1u);
        const platform::haptics::HapticRecord& record = platform::haptics::Records().front();
        EXPECT_EQ(record.type, *c.played);
        EXPECT_FALSE(record.fallBackToVibration);
        EXPECT_TRUE(record.controllerRumble);
        EXPECT_EQ(record.host.Get(), &tapTic);
        EXPECT_EQ(record.controller, platform::haptics::AllControllers);
    }
}

TEST_F(TapTicControllerTest, EnablingShowsTheStoredSwitchState) {
    TapTicController& tapTic = Make(true);
    EXPECT_EQ(image->Sprite(), on.get());
    tapTic.SetEnabled(false);
    // Changed while the controller is disabled, so the off picture checked below has to come from
    // the enable itself.
    m.tapTicOn.SetValue(false); // as a restored save would
    tapTic.SetEnabled(true);
    EXPECT_EQ(image->Sprite(), off.get());
}

TEST_F(TapTicControllerTest, RecallFormPlaysOnceThenIgnoresCallsUntilItsPauseEnds) {
    TapTicController& tapTic = Make(true);
    tapTic.TapTic(TapTicType::Medium, 0.5f);
    // No time has passed since the first call, so this one falls inside its 0.5 s pause and is
    // dropped, not queued.
    tapTic.TapTic(TapTicType::Medium, 0.5f);
    EXPECT_EQ(HapticsJournal::Played(), (Played{HapticType::MediumImpact}));
    EXPECT_TRUE(tapTic.RecallRunning());

    // 0.4 s of the 0.5 s pause are over; a different type is held back as well, since the pause is
    // shared by all types tried here.
    Advance(0.4);
    tapTic.TapTic(TapTicType::Heavy, 0.5f);
    EXPECT_EQ(HapticsJournal::Played().size(), 1u) << "still within the first call's pause";

    // 0.4 + 0.15 = 0.55 s, just past the first pause. Had the ignored Heavy call restarted it, the
    // pause would last until 0.9 s and RecallRunning would still be true.
    Advance(0.15);
    EXPECT_FALSE(tapTic.RecallRunning());
    tapTic.TapTic(TapTicType::Heavy, 0.5f);
    EXPECT_EQ(HapticsJournal::Played(), (Played{HapticType::MediumImpact, HapticType::HeavyImpact}));
}

TEST_F(TapTicControllerTest, RecallFormRespectsTheSwitchAndSurvivesPausesThatAreNoNumber) {
    TapTicController& tapTic = Make(false);
    tapTic.TapTic(TapTicType::Light, 0.1f);
    EXPECT_TRUE(HapticsJournal::Played().empty());

    m.tapTicOn.SetValue(true);
    // NaN fails every ordered comparison, so a wait that ends once elapsed time reaches the pause
    // would never end with it; the negative value covers the ordinary out-of-range case.
    for (const float pause : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(pause);
        // Longer than the 0.1 s of the opening call, and on the second pass it also lets the
        // previous pass's last call run out.
        Advance(0.2); // whatever ran before has ended
        platform::haptics::ResetRecords();
        tapTic.TapTic(TapTicType::Light, pause);
        RunFrame();
        EXPECT_FALSE(tapTic.RecallRunning()) << "a pause that is no positive number ends at the next frame";
        tapTic.TapTic(TapTicType::Light, pause);
        // One play comes from before the frame and one from after it; a count of 1 would mean the
        // first pause still blocked the second call.
        EXPECT_EQ(HapticsJournal::Played().size(), 2u);
    }
}

TEST_F(TapTicControllerTest, AnUnwiredSwitchIsNamedInTheLogAndStaysOff) {
    engine::LogCapture log;
    // The object is active, so waking happens inside AddComponent and the capture has to exist
    // before this line.
    auto* tapTic = engine::GameObject::Create("unwired")->AddComponent<TapTicController>();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "_tapTic points at no TapTicOn member"));
    // Without a member the switch counts as off, so the call returns without playing.
    tapTic->TapTic(TapTicType::Heavy);
    EXPECT_TRUE(HapticsJournal::Played().empty());
}

} // namespace
