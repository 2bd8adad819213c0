// The persistent interface in content/: the scene loads cleanly, every model handle of its components
// points at a member, the objects other code finds by name are there once with what they need, the init
// graph loads it as the one extra scene, and the real event system turns taps into purchases and speed.
#include "engine/app/LogCapture.h"
#include "engine/app/Screen.h"
#include "engine/app/Startup.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/AudioClip.h"
#include "engine/fx/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/DataModelEvent.h"
#include "framework/mvvm/DataModelMember.h"
#include "framework/mvvm/DataModelProperty.h"
#include "framework/scenes/SceneHandle.h"
#include "framework/scenes/SceneManager.h"
#include "framework/scenes/WorldGraphEventInvokeButton.h"
#include "framework/scenes/WorldGraphProjectSettings.h"
#include "framework/tweening/TweenEngines.h"
#include "game/buttons/AddButton.h"
#include "game/buttons/IncomeButton.h"
#include "game/buttons/MergeButton.h"
#include "game/buttons/SpeedButton.h"
#include "game/race/PlayerSpeedUp.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Scripts {
namespace {

namespace MVVM = quorvel::MVVM::Runtime;
namespace Scenes = quorvel::SceneManagement::Runtime;

// Relative to the content root that SetUp sets. The build list test compares this exact string
// with the scene handle's path and with a build list entry, so the spelling has to match in all
// three places.
constexpr const char* kInterface = "scenes/Interface.scene.json";
constexpr const char* kModel = "data/GameModel.asset.json";

// Walks up the parents and puts each name in front, so an object C under B under A gives "A/B/C".
// A root object gives just its own name. The result only serves failure messages.
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    for (const engine::Transform* parent = object.GetTransform()->Parent(); parent != nullptr;
         parent = parent->Parent()) {
        path = parent->GetGameObject()->Name() + "/" + path;
    }
    return path;
}

// The interface scene loaded alone from the real content folder (no level beside it), with its log
// captured: a load-time complaint (a handle rejected for its member's type, a missing field) fails.
class InterfaceContentTest : public engine::test::EngineTest {
protected:
    // The order matters: the content root comes before anything is loaded from it, and the startup
    // steps and tween engines come before the scene whose components use them. If an assertion
    // here fails, gtest skips the test body but still runs TearDown, so the captured log is
    // reported as well.
    void SetUp() override {
        engine::Assets().SetRoot(QV_SOURCE_DIR "/content");
        engine::Assets().LoadPreloaded();
        // What the boot sequence does before the first scene for the panels' and the tutorial's runners.
        engine::RunStartupSteps(engine::StartupMoment::AfterModulesLoaded);
        quorvel::Tweening::Runtime::TweenEngines::InitRuntimeEngines();
        const auto opened = engine::SceneManager::LoadSceneAsync(kInterface, engine::LoadSceneMode::Additive);
        // One frame must be enough to finish the load. IsDone is asserted first, because the
        // failure flag and the scene are only meaningful once the operation has ended.
        RunFrame();
        ASSERT_TRUE(opened->IsDone());
        ASSERT_FALSE(opened->Failed()) << opened->Error();
        scene_ = opened->GetScene();
        // The tests start from a scene that has already been stepped, not from the frame in which
        // it was loaded.
        RunFrames(2);
    }
    void TearDown() override {
        // Goes through the whole log of the test, from loading to the last tap, and reports each
        // error or exception separately. Other entry types, such as warnings, do not fail a test.
        // The loop runs before the base class tears the engine down.
        for (const engine::LogEntry& entry : log.Entries()) {
            EXPECT_NE(entry.type, engine::LogType::Error) << entry.text;
            EXPECT_NE(entry.type, engine::LogType::Exception) << entry.text;
        }
        EngineTest::TearDown();
    }

    // Every object of the scene, inactive ones included, depth-first.
    std::vector<engine::GameObject*> Objects() const {
        std::vector<engine::GameObject*> all;
        // A std::function rather than auto, because the lambda has to call itself by name. An
        // object is added before its children are visited, so parents come before their
        // descendants in the result.
        std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& object) {
            all.push_back(&object);
            const engine::Transform* transform = object.GetTransform();
            for (std::size_t i = 0; i < transform->ChildCount(); ++i) {
                visit(*transform->GetChild(i)->GetGameObject());
            }
        };
        for (engine::GameObject* root : scene_.GetRootGameObjects()) {
            visit(*root);
        }
        return all;
    }
    // Returns the first match in depth-first order and does not notice a second one; the test of
    // unique names covers that. A missing object throws instead of giving null, so callers can use
    // the reference at once and the test fails with the name in its message. Each call walks the
    // scene again, so inactive panels are found too.
    engine::GameObject& Named(std::string_view name) const {
        for (engine::GameObject* object : Objects()) {
            if (object->Name() == name) {
                return *object;
            }
        }
        throw engine::Exception("the interface has no object " + std::string(name));
    }
    // Looks a member up by both name and type, so a member that exists with another value type
    // also ends in the exception. The tests rely on this being the same model the scene's
    // components are bound to: values set here reach the components, and a tap's effect can be
    // read back here.
    template <class M> static M& Member(std::string_view name) {
        auto* member = engine::Assets().Load<MVVM::DataModel>(kModel).FindSubAsset<M>(name);
        if (member == nullptr) {
            throw engine::Exception("the game model has no member " + std::string(name));
        }
        return *member;
    }
    // Returns a copy of the value at the moment of the call, which lets a test keep a "before"
    // number and compare it with a later call.
    static std::int32_t Int(std::string_view name) {
        return Member<MVVM::DataModelProperty<std::int32_t>>(name).Value();
    }

    // A press and release at the screen centre of an object's rectangle, through the event system.
    void Tap(const engine::GameObject& object) {
        // Only objects laid out with a RectTransform have corners to aim at. The assertion below
        // returns from Tap alone, not from the test that called it.
        auto* rect = dynamic_cast<const engine::RectTransform*>(object.GetTransform());
        ASSERT_NE(rect, nullptr) << object.Name() << " is not an interface object";
        const auto corners = rect->WorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre: (100, 200) and
        // (300, 260) give (200, 230).
        const engine::Vector2 centre((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
        // Press and release each get a frame of their own, so the event system handles the press
        // before the release arrives.
        engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Down, centre});
        RunFrame();
        engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Up, centre});
        RunFrame();
    }

    // Built with the fixture, before SetUp runs, so it already listens while the scene loads.
    engine::LogCapture log;
    // Set only after the load has succeeded; Objects and everything built on it need it.
    engine::Scene scene_;
};

TEST_F(InterfaceContentTest, EveryModelHandleOfEveryComponentPointsAtAMember) {
    const engine::TypeInfo& memberType = engine::TypeRegistry::Of<MVVM::DataModelMember>();
    // Counts the handles seen, so that the test cannot pass merely because the walk found none.
    std::size_t handles = 0;
    for (engine::GameObject* object : Objects()) {
        for (engine::Component* component : object->GetComponents<engine::Component>()) {
            // Gives the component's actual type together with the matching instance address. The
            // field addresses below are computed from this pair, so the two must be used together.
            const auto [type, instance] = engine::DynamicInstance(component);
            ASSERT_NE(type, nullptr) << PathOf(*object) << " has a component of an undeclared type";
            for (const engine::FieldInfo* field : type->Fields()) {
                // Visits the references held in the field's value. The filter goes by the slot's
                // declared target type, not by what it points at, so an empty handle to a model
                // member is still counted and then reported.
                field->Type().VisitReferences(
                    type->FieldAddress(*field, instance), [&](engine::RefSlot& slot) {
                        if (!slot.TargetType().IsAssignableTo(memberType)) {
                            return;
                        }
                        ++handles;
                        EXPECT_NE(slot.Get(), nullptr) << PathOf(*object) << "[" << type->Name() << "]."
                                                       << field->Name() << " points at no member";
                    });
            }
        }
    }
    EXPECT_GT(handles, 0u) << "the handles were not found at all";
}

TEST_F(InterfaceContentTest, NamesOtherCodeLooksForAreUniqueAndCarryWhatTheyNeed) {
    std::map<std::string, int> counts;
    for (engine::GameObject* object : Objects()) {
        ++counts[object->Name()];
    }
    // Covers all objects, not just those looked up below, because Named would silently settle for
    // the first of two equal names. Each repeated name gets its own failure line.
    for (const auto& [name, count] : counts) {
        EXPECT_EQ(count, 1) << "the name " << name << " is used " << count << " times";
    }

    struct Upgrade {
        const char* name;
        // Wraps the component check in a function, so four different component types fit into one
        // table.
        std::function<bool(const engine::GameObject&)> hasComponent;
    };
    const std::vector<Upgrade> upgrades = {
        {"AddButton", [](const engine::GameObject& o) { return o.GetComponent<AddButton>() != nullptr; }},
        {"MergeButton", [](const engine::GameObject& o) { return o.GetComponent<MergeButton>() != nullptr; }},
        {"SpeedButton", [](const engine::GameObject& o) { return o.GetComponent<SpeedButton>() != nullptr; }},
        {"IncomeButton",
         [](const engine::GameObject& o) { return o.GetComponent<IncomeButton>() != nullptr; }},
    };
    for (const Upgrade& upgrade : upgrades) {
        const engine::GameObject& button = Named(upgrade.name);
        EXPECT_NE(button.GetComponent<engine::Button>(), nullptr) << upgrade.name;
        EXPECT_NE(button.GetComponent<engine::Image>(), nullptr) << upgrade.name;
        EXPECT_TRUE(upgrade.hasComponent(button)) << upgrade.name;
    }

    // The tap area needs both: the trigger to receive pointer events and the component that
    // answers them. The tap test below presses on the race and relies on this pair.
    const engine::GameObject& tapArea = Named("TapArea");
    EXPECT_NE(tapArea.GetComponent<engine::EventTrigger>(), nullptr);
    EXPECT_NE(tapArea.GetComponent<PlayerSpeedUp>(), nullptr);

    struct EndButton {
        const char* panel;
        const char* button;
        Scenes::WorldGraphEventInvokeButton::Type type;
    };
    for (const EndButton& end :
         {EndButton{"WinPanel", "NextButton", Scenes::WorldGraphEventInvokeButton::Type::LoadNext},
          EndButton{"LosePanel", "RetryButton", Scenes::WorldGraphEventInvokeButton::Type::Reload}}) {
        const engine::GameObject& button = Named(end.button);
        // The button must be a direct child of its panel, not merely somewhere beneath it.
        EXPECT_EQ(button.GetTransform()->Parent(), Named(end.panel).GetTransform()) << end.button;
        const auto* invoke = button.GetComponent<Scenes::WorldGraphEventInvokeButton>();
        ASSERT_NE(invoke, nullptr) << end.button;
        EXPECT_EQ(invoke->GetType(), end.type) << end.button;
        // Looks at the panel's own active flag, so an inactive parent would not hide a panel that
        // was left switched on.
        EXPECT_FALSE(Named(end.panel).ActiveSelf()) << end.panel << " is up before the level ends";
    }
    EXPECT_NE(Named("SettingsButton").GetComponent<engine::Button>(), nullptr);
}

TEST_F(InterfaceContentTest, TheInitGraphLoadsTheInterfaceAsItsOnlyExtraSceneAndTheBuildListsBoth) {
    const auto* settings = Scenes::WorldGraphProjectSettings::Get();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->InitGraph(), nullptr) << "no init graph: nothing would load the interface";
    const std::vector<Scenes::SceneHandle*> extra =
        Scenes::SceneManager::CollectStartScenes(settings->InitGraph());
    // Exactly one entry is asserted before it is read, since an empty list would make the access
    // below invalid.
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0]->Path(), kInterface);

    engine::SceneManager::LoadBuildList();
    const std::vector<std::string>& build = engine::SceneManager::BuildList();
    ASSERT_FALSE(build.empty());
    // Position matters only for the start scene, which must be first; the interface may stand
    // anywhere in the list.
    EXPECT_EQ(build.front(), "scenes/Start.scene.json") << "the start scene runs the init sequence";
    EXPECT_NE(std::find(build.begin(), build.end(), kInterface), build.end());
}

TEST_F(InterfaceContentTest, TapsOnTheButtonsBuyAndTapsOnTheRaceSpeedUp) {
    // Both numbers are taken before the tap. From level 1 and 50 money, for example, the tap must
    // lead to level 2 and anything below 50; the price itself is not fixed here, so it can be
    // rebalanced freely.
    const std::int32_t money = Int("Money");
    const std::int32_t addLevel = Int("AddLevel");
    ASSERT_GE(money, 10) << "the first wheel must be affordable";

    Tap(Named("AddButton"));
    EXPECT_EQ(Int("AddLevel"), addLevel + 1) << "a tap on the add button buys one wheel";
    EXPECT_LT(Int("Money"), money);

    auto& wasSpeedUp = Member<MVVM::DataModelProperty<bool>>("WasSpeedUp");
    // Cleared first, so that a true value afterwards can only come from the press below.
    wasSpeedUp.SetValue(false);
    // The middle of the screen is race, between the top bar and the speedometer.
    const engine::Vector2 race(static_cast<float>(engine::Screen::Width()) / 2,
                               static_cast<float>(engine::Screen::Height()) / 2);
    engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Down, race});
    // The flag is checked while the pointer is still down, which is why Tap is not used: the
    // speed-up has to answer the press, not the release.
    RunFrame();
    EXPECT_TRUE(wasSpeedUp.Value()) << "a press on the race reaches the tap area's speed-up";
    engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Up, race});
    RunFrame();
}

TEST_F(InterfaceContentTest, ModelEventsAndTheLosePanelPlayTheirClipsOnTheOneAudioSource) {
    const auto* source = Named("SoundButton").GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    // Clips are compared by address, which relies on the asset database handing out one object per
    // path.
    const auto clipOf = [](const char* name) { return &engine::Assets().Load<engine::AudioClip>(name); };
    struct Sound {
        const char* event;
        const char* clip;
    };
    const std::vector<Sound> table = {
        {"AddWheelEvent", "audio/Coin.asset.json"},
        {"MergeWheelEvent", "audio/Merge.asset.json"},
        {"SpeedButtonEvent", "audio/Coin.asset.json"},
        {"IncomeButtonEvent", "audio/Coin.asset.json"},
        {"PlayerOvertakeEnemyEvent", "audio/Overtake.asset.json"},
    };
    for (const Sound& sound : table) {
        // The clip is checked straight after the event, before any frame runs, so the listeners
        // must react within the Invoke call.
        Member<MVVM::DataModelEvent<>>(sound.event).Invoke();
        EXPECT_EQ(source->Clip(), clipOf(sound.clip)) << sound.event;
        EXPECT_TRUE(source->IsPlaying()) << sound.event;
        RunFrame();
    }

    // The value false is the lost outcome: it must open the lose panel at once, and opening it
    // must switch the clip on the same source.
    Member<MVVM::DataModelEvent<bool>>("LevelEndEvent").Invoke(false);
    EXPECT_TRUE(Named("LosePanel").ActiveSelf());
    EXPECT_EQ(source->Clip(), clipOf("audio/Lose.asset.json")) << "the lose panel sounds when it opens";
}

TEST_F(InterfaceContentTest, TheTutorialFadesAtAnOvertakeAndComesBackWithTheNextLevel) {
    const auto* group = Named("Tutorial").GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The fade is only visible if the tutorial starts fully opaque.
    ASSERT_EQ(group->Alpha(), 1.0f);
    EXPECT_FALSE(group->BlocksRaycasts()) << "the tutorial must not take the taps meant for the race";

    Member<MVVM::DataModelEvent<>>("PlayerOvertakeEnemyEvent").Invoke();
    // The fade-out must be over within half a second, and the return below within 0.2. The alpha
    // values are compared exactly, so the tweens have to land on their end values and not just
    // near them.
    Advance(0.5);
    EXPECT_EQ(group->Alpha(), 0.0f);
    Member<MVVM::DataModelEvent<>>("HideLastPanelsEvent").Invoke();
    Advance(0.2);
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(Named("Tutorial").ActiveSelf());
}

TEST_F(InterfaceContentTest, TheSoundSwitchOfTheDrawerMutesTheAudioSource) {
    auto& audioOn = Member<MVVM::DataModelProperty<bool>>("AudioOn");
    const auto* source = Named("SoundButton").GetComponent<engine::AudioSource>();
    // Sound on and source unmuted is the starting point; without it the first tap below would
    // prove nothing.
    ASSERT_TRUE(audioOn.Value());
    ASSERT_FALSE(source->Mute());

    Tap(Named("SettingsButton"));
    Advance(1.0); // the switches slide in under the settings button
    // Tap reads the rectangle's corners when it is called, so a tap sent during the slide would
    // aim at a passing position.
    Tap(Named("SoundButton"));
    EXPECT_FALSE(audioOn.Value());
    EXPECT_TRUE(source->Mute());
    // The second tap must undo the first. The mute flag is the opposite of the model value at
    // every step: on and unmuted, off and muted, on and unmuted.
    Tap(Named("SoundButton"));
    EXPECT_TRUE(audioOn.Value());
    EXPECT_FALSE(source->Mute());
}

} // namespace
} // namespace Game::Scripts
