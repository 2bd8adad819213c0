// The sound switch: Toggle flips AudioOn with its picture and a light haptic; the controller keeps its
// source muted while AudioOn is off (whoever changes it) and plays clips at a varied pitch either way.
#include "game/feedback/AudioController.h"

#include "FeedbackTestSupport.h"
#include "engine/app/LogCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/fx/AudioClip.h"
#include "engine/fx/AudioSource.h"
#include "engine/math/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/feedback/TapTicController.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using namespace feedback_test;
using Game::Scripts::AudioController;
using Game::Scripts::TapTicController;
using platform::haptics::HapticType;

// Builds a wired sound switch and checks that the AudioOn member, the shown sprite, the source's
// mute and the played haptics stay in step. Make sets the model, creates a vibration object and
// then the switch object, and leaves the live source, image and controller in the fixture's
// fields. The tests then drive the switch through Toggle, through a direct change of AudioOn and
// through SetEnabled. A haptic needs the vibration object too, so the second argument of Make
// decides whether a toggle is felt.
class AudioControllerTest : public SwitchTest {
protected:
    AudioController& Make(bool audioOn, bool vibrationOn) {
        // Set silently, so controllers left from an earlier Make in the same test hear no change;
        // the new ones pick the values up when enabled.
        m.audioOn.SetValueWithoutNotify(audioOn);
        m.tapTicOn.SetValueWithoutNotify(vibrationOn);

        engine::GameObject* vibration = engine::GameObject::Create("vibration");
        // Inactive while being built: on an active object the controller would wake inside
        // AddComponent, before its member is wired.
        vibration->SetActive(false);
        Wire<mvvm::Property<bool>>(*vibration->AddComponent<TapTicController>(), "_tapTic", m.tapTicOn);
        vibration->SetActive(true);

        engine::GameObject* object = engine::GameObject::Create("sound switch");
        object->SetActive(false);
        source = object->AddComponent<engine::AudioSource>();
        // Activation must not start the source, so that IsPlaying can only be credited to
        // SoundPlay.
        source->SetPlayOnAwake(false);
        image = object->AddComponent<engine::Image>();
        controller = object->AddComponent<AudioController>();
        Wire<mvvm::Property<bool>>(*controller, "_audio", m.audioOn);
        WirePicture(*controller, "_audioImage", image);
        AuthoredField<engine::Ref<engine::AudioSource>>(*controller, "_audioSource") =
            engine::Ref<engine::AudioSource>(source);
        object->SetActive(true);
        return *controller;
    }

    std::unique_ptr<engine::AudioClip> click =
        engine::AudioClip::CreateTone("click", engine::ToneShape::Sine, 880.0f, 0.5f);
    engine::AudioSource* source = nullptr;
    engine::Image* image = nullptr;
    AudioController* controller = nullptr;
};

TEST_F(AudioControllerTest, ToggleFlipsTheSwitchItsPictureAndMuteAndTapsLightly) {
    AudioController& audio = Make(true, true);
    ASSERT_EQ(AudioController::Instance(), &audio);
    EXPECT_EQ(image->Sprite(), on.get());
    EXPECT_FALSE(source->Mute());

    engine::InvokeMethod(audio, "Toggle"); // as the switch's authored click does
    EXPECT_FALSE(m.audioOn.Value());
    EXPECT_EQ(image->Sprite(), off.get());
    EXPECT_TRUE(source->Mute());
    // Comparing the whole journal demands exactly one record per toggle, not merely a light one
    // among others.
    EXPECT_EQ(HapticsJournal::Played(), std::vector<HapticType>{HapticType::LightImpact});

    engine::InvokeMethod(audio, "Toggle");
    EXPECT_TRUE(m.audioOn.Value());
    EXPECT_EQ(image->Sprite(), on.get());
    EXPECT_FALSE(source->Mute());
    EXPECT_EQ(HapticsJournal::Played().size(), 2u);
}

TEST_F(AudioControllerTest, ToggleGivesNoHapticWhileVibrationIsOff) {
    AudioController& audio = Make(false, false);
    EXPECT_EQ(image->Sprite(), off.get());
    EXPECT_TRUE(source->Mute());
    audio.Toggle();
    EXPECT_TRUE(m.audioOn.Value());
    EXPECT_FALSE(source->Mute());
    EXPECT_TRUE(HapticsJournal::Played().empty());
}

TEST_F(AudioControllerTest, SoundPlayPlaysTheClipAtAVariedPitchWhetherSoundIsOnOrOff) {
    // The fixed seed keeps pitches drawn from engine::Random the same on every run, so the
    // distinct count below cannot fail by chance.
    engine::Random::InitState(7);
    for (const bool audioOn : {true, false}) {
        SCOPED_TRACE(audioOn);
        AudioController& audio = Make(audioOn, false);
        // The set drops repeats: of 20 plays at least 11 must differ in pitch.
        std::set<float> pitches;
        for (int i = 0; i < 20; ++i) {
            engine::InvokeMethod(audio, "SoundPlay", engine::MethodArgument(click.get()));
            EXPECT_EQ(source->Clip(), click.get());
            EXPECT_TRUE(source->IsPlaying());
            EXPECT_GE(source->Pitch(), AudioController::MIN_PITCH);
            EXPECT_LE(source->Pitch(), AudioController::MAX_PITCH);
            pitches.insert(source->Pitch());
        }
        EXPECT_GT(pitches.size(), 10u) << "the pitch varies from play to play";
        EXPECT_EQ(source->Mute(), !audioOn) << "silence comes from the mute alone";
    }
}

TEST_F(AudioControllerTest, MuteAndPictureFollowAudioOnWhileEnabled) {
    AudioController& audio = Make(true, false);
    // Unlike the silent setter in Make, SetValue notifies, so mute and picture must follow without
    // Toggle being called.
    m.audioOn.SetValue(false); // as a restored save or another switch would
    EXPECT_TRUE(source->Mute());
    EXPECT_EQ(image->Sprite(), off.get());

    audio.SetEnabled(false);
    m.audioOn.SetValue(true);
    EXPECT_TRUE(source->Mute()) << "a disabled controller does not listen";

    audio.SetEnabled(true);
    // AudioOn became true while the controller was disabled; enabling has to read the value
    // afresh, as no further change arrives.
    EXPECT_FALSE(source->Mute());
    // A second off-and-on cycle shows that listening resumes after a disable: the change to false
    // must still get through.
    audio.SetEnabled(false);
    audio.SetEnabled(true);
    m.audioOn.SetValue(false);
    EXPECT_TRUE(source->Mute());
    EXPECT_EQ(image->Sprite(), off.get());
}

TEST_F(AudioControllerTest, MissingWiringIsNamedInTheLog) {
    engine::LogCapture log;
    // Left active on purpose, so the controller wakes unwired inside AddComponent and the error is
    // already logged on return.
    engine::GameObject* object = engine::GameObject::Create("unwired");
    AudioController* audio = object->AddComponent<AudioController>();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "_audio points at no AudioOn member"));
    audio->SoundPlay(click.get());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no _audioSource to play 'click'"));
}

} // namespace
