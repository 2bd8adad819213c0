// Animator: a trigger plays its clip once and the animator returns to its default state and rest pose;
// speed (the animator's and a float parameter's) scales clip time; conditions of every parameter type and
// any-state transitions; the controller's file form and its checks; warnings for names that do not exist.
#include "engine/fx/Animator.h"

#include "engine/app/LogCapture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TempContent.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

using ::testing::HasSubstr;

// Builds a transition from its parts. Fields that are not parameters, such as the exit time and
// the any-state flag, keep their defaults, so a caller that needs them sets them on the returned
// value, as the any-state test does.
AnimatorTransition Transition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
                              bool hasExitTime = false) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.hasExitTime = hasExitTime;
    return t;
}

// A vessel with a "Body" child resting at y 0.2. "Cheer" lifts the body from 0 to 1 over 0.5 s (once);
// "Run" swings it about z over 0.5 s, looping, at the speed of the float "RunSpeed".
class AnimatorTest : public test::EngineTest {
protected:
    // Builds the graph every test here starts from: Idle goes to Cheer on the trigger, Cheer goes
    // back to Idle when its clip has ended, and Run has no transition, so tests reach it with
    // Play. The controller is complete before the animator gets it.
    AnimatorTest() {
        cheer.SetName("Cheer");
        cheer.SetCurve("Body", AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, 0, 0.5f, 1));
        run.SetName("Run");
        run.SetLooping(true);
        // 50 degrees over 0.5 s is 100 degrees per second at speed 1, which is where the swing
        // values of the speed test come from: 0.2 s gives 20 degrees.
        run.SetCurve("Body", AnimatedProperty::LocalEulerZ, AnimationCurve::Linear(0, 0, 0.5f, 50));
        controller.SetName("Vessel");
        controller.AddParameter("Overtake", AnimatorControllerParameterType::Trigger);
        AnimatorControllerParameter speed;
        speed.name = "RunSpeed";
        // No type is set here, so the parameter has the default type, Float, as the warning in
        // UnknownNamesAreWarnings confirms. A default of 1 lets Run play at its own pace until a
        // test changes it.
        speed.defaultFloat = 1.0f;
        controller.AddParameter(speed);
        // Idle is added first and no default state is named, so the animator starts here. It has
        // no clip, which leaves the body in its rest pose.
        controller.AddState("Idle", nullptr);
        controller.AddState("Cheer", &cheer);
        AnimatorState running;
        running.name = "Run";
        running.clip = Ref<AnimationClip>(&run);
        running.speedParameter = "RunSpeed";
        controller.AddState(running);
        controller.AddTransition(Transition("Idle", "Cheer", {{"Overtake", AnimatorConditionMode::If, 0}}));
        // With no conditions, the exit time alone lets this transition happen. A transition with
        // neither is refused when a controller loads from a file.
        controller.AddTransition(Transition("Cheer", "Idle", {}, true));

        GameObject* vessel = GameObject::Create("Vessel");
        body = GameObject::Create("Body", vessel->GetTransform())->GetTransform();
        // The rest height must be set before the animator binds to the rig, because the pose found
        // then is the one it puts back later. A value other than 0 tells the rest pose apart from
        // the start of Cheer.
        body->SetLocalPosition({0, 0.2f, 0});
        animator = vessel->AddComponent<Animator>();
        animator->SetController(&controller);
    }

    float BodyY() const { return body->LocalPosition().y; }

    // The controller holds pointers to both clips. They are declared before it, so they are
    // destroyed after it.
    AnimationClip cheer;
    AnimationClip run;
    AnimatorController controller;
    Transform* body = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerPlaysItsClipOnceAndReturnsToTheDefaultState) {
    RunFrame();
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(BodyY(), 0.2f);

    animator->SetTrigger("Overtake");
    animator->SetTrigger("Overtake"); // still one play
    RunFrame();
    EXPECT_EQ(animator->CurrentStateName(), "Cheer");
    // The frame that takes the transition shows the clip at time 0. The curve's value replaces the
    // rest height and is not added to it, so the body is at 0 and not at 0.2.
    EXPECT_FLOAT_EQ(BodyY(), 0.0f);
    Advance(0.25);
    EXPECT_TRUE(animator->IsInState("Cheer"));
    EXPECT_NEAR(BodyY(), 0.5f, 1e-4f);
    // 0.25 + 0.3 = 0.55 s, just past the 0.5 s clip, so the exit-time transition has been taken.
    Advance(0.3);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(BodyY(), 0.2f); // the rest pose again
    Advance(1.0);
    EXPECT_TRUE(animator->IsInState("Idle")); // the trigger was used up

    animator->SetTrigger("Overtake");
    RunFrame();
    EXPECT_TRUE(animator->IsInState("Cheer"));
    animator->SetEnabled(false); // disabling puts the rest pose back
    // Read with no frame in between: the rest pose must be back as soon as SetEnabled(false)
    // returns.
    EXPECT_FLOAT_EQ(BodyY(), 0.2f);
    animator->SetEnabled(true);
    // Enabling starts again in the default state and does not resume the Cheer that was cut off.
    EXPECT_TRUE(animator->IsInState("Idle"));
}

// Pooled objects are switched off and on: each enable binds to the rig as it is then (a child gone, a
// new one with its own rest pose), whatever was bound before.
TEST_F(AnimatorTest, ReEnablingBindsToTheRigAsItIsNow) {
    LogCapture log; // the missing arm is reported
    AnimationClip swing;
    swing.SetName("Swing");
    swing.SetLooping(true);
    // The path leads through Body to its child, one name per level. The scale goes from 1 to 3 in
    // one second, so it is 2 at half time.
    swing.SetCurve("Body/LeftArmOfTheVessel", AnimatedProperty::LocalScaleX,
                   AnimationCurve::Linear(0, 1, 1, 3));
    swing.SetCurve("Body", AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, 0, 1, 1));
    AnimatorController rig;
    rig.AddState("Swing", &swing);
    // The arm must exist before SetController, which binds the paths of the clips to the objects
    // found at that moment.
    Transform* arm = GameObject::Create("LeftArmOfTheVessel", body)->GetTransform();
    animator->SetController(&rig);
    RunFrame();
    Advance(0.5);
    // The tolerance is wider than in the first test because the RunFrame before the Advance can
    // add a frame of clip time.
    EXPECT_NEAR(BodyY(), 0.5f, 0.05f);
    EXPECT_NEAR(arm->LocalScale().x, 2.0f, 0.1f);

    animator->SetEnabled(false);
    EXPECT_FLOAT_EQ(BodyY(), 0.2f);
    EXPECT_FLOAT_EQ(arm->LocalScale().x, 1.0f);
    // The arm is destroyed while the animator is off, so a binding kept from before would point at
    // a dead object. The pointer arm must not be used after this line.
    DestroyImmediate(arm->GetGameObject());
    animator->SetEnabled(true);
    RunFrame();
    // The expected height is 0.25 and not 0.75, which shows that enabling also starts the clip
    // from time 0.
    Advance(0.25);
    EXPECT_NEAR(BodyY(), 0.25f, 0.05f) << "the body plays on without the arm";

    Transform* newArm = GameObject::Create("LeftArmOfTheVessel", body)->GetTransform();
    // A rest scale of 5 lies outside the curve's range of 1 to 3 and differs from the old arm's 1,
    // so finding 5 at the end can only mean that the new arm's own pose was stored.
    newArm->SetLocalScale({5.0f, 1.0f, 1.0f});
    // The animator is still bound to the rig without an arm. Switching it off and on is what makes
    // it look up the path again and find the new one.
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    RunFrame();
    Advance(0.5);
    EXPECT_NEAR(newArm->LocalScale().x, 2.0f, 0.1f);
    EXPECT_NEAR(BodyY(), 0.5f, 0.05f);
    animator->SetEnabled(false);
    EXPECT_FLOAT_EQ(newArm->LocalScale().x, 5.0f) << "its own rest pose comes back";
    EXPECT_FLOAT_EQ(BodyY(), 0.2f);
}

TEST_F(AnimatorTest, SpeedScalesClipTime) {
    struct Case {
        float animatorSpeed;
        float runSpeed;
        double seconds;
        // Expected time in the state, which is not wrapped at the end of a loop: 0.6 s stays 0.6,
        // and the normalized time is then 1.2. Only the sampling of the curve wraps, so the swing
        // is that of 0.1 s, 10 degrees.
        float stateTime;
        float swing; // degrees about z, after wrapping the looping clip
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0.2, 0.2f, 20.0f}, {2.0f, 1.0f, 0.2, 0.4f, 40.0f},
        {0.5f, 1.0f, 0.2, 0.1f, 10.0f}, {2.0f, 1.5f, 0.2, 0.6f, 10.0f}, // 0.6 s of a 0.5 s loop
        {0.0f, 1.0f, 0.2, 0.0f, 0.0f},                                  // stopped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stateTime);
        // Play restarts Run even when it is already the current state, so each case counts its
        // time from 0 whatever the case before it left behind.
        animator->Play("Run");
        animator->SetSpeed(c.animatorSpeed);
        animator->SetFloat("RunSpeed", c.runSpeed);
        Advance(c.seconds);
        EXPECT_NEAR(animator->CurrentStateTime(), c.stateTime, 1e-4f);
        EXPECT_NEAR(animator->CurrentStateNormalizedTime(), c.stateTime / 0.5f, 1e-3f);
        EXPECT_NEAR(body->LocalEulerAngles().z, c.swing, 1e-2f);
    }
}

TEST_F(AnimatorTest, ConditionsOfEveryTypeAndAnyStateTransitions) {
    AnimatorController graph;
    graph.SetName("Graph");
    graph.AddParameter("Go", AnimatorControllerParameterType::Bool);
    graph.AddParameter("Pace", AnimatorControllerParameterType::Float);
    graph.AddParameter("Level", AnimatorControllerParameterType::Int);
    // A is added first and so becomes the default state. The states have no clips, since only the
    // transitions matter here.
    for (const char* state : {"A", "B", "C"}) {
        graph.AddState(state, nullptr);
    }
    // Both conditions must hold together: Go alone leaves the animator in A.
    graph.AddTransition(Transition(
        "A", "B", {{"Go", AnimatorConditionMode::If, 0}, {"Pace", AnimatorConditionMode::Greater, 0.5f}}));
    // Level has not been set when B is first reached. Its initial value is not below 0, so the
    // animator stays in B until the test sets -1.
    graph.AddTransition(Transition("B", "A", {{"Level", AnimatorConditionMode::Less, 0}}));
    // The source name is left empty because the any-state flag, set on the next line, takes its
    // place.
    AnimatorTransition any = Transition("", "C", {{"Level", AnimatorConditionMode::Equals, 3}});
    any.anyState = true;
    graph.AddTransition(any);
    animator->SetController(&graph);

    animator->SetBool("Go", true);
    RunFrame();
    EXPECT_TRUE(animator->IsInState("A")); // Pace is not above 0.5 yet
    animator->SetFloat("Pace", 0.75f);
    RunFrame();
    EXPECT_TRUE(animator->IsInState("B"));
    animator->SetInteger("Level", -1);
    RunFrame();
    // One frame takes one transition. Go and Pace still satisfy the way from A to B, so a second
    // step in the same frame would have ended in B again.
    EXPECT_TRUE(animator->IsInState("A"));
    animator->SetInteger("Level", 3);
    RunFrame();
    // The animator was in A with the conditions for B still met, so this also shows that the
    // any-state transition comes before the state's own.
    EXPECT_TRUE(animator->IsInState("C")); // from any state
    // Conditions only read these parameters. Unlike a trigger, they keep their values after a
    // transition has used them.
    EXPECT_EQ(animator->GetInteger("Level"), 3);
    EXPECT_TRUE(animator->GetBool("Go"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Pace"), 0.75f);
}

TEST_F(AnimatorTest, UnknownNamesAreWarnings) {
    LogCapture log;
    animator->SetTrigger("Jump");
    // RunSpeed exists but is a Float, so this takes a different path from the unknown name above
    // and gets its own message.
    animator->SetInteger("RunSpeed", 2);
    animator->Play("Fly");
    EXPECT_TRUE(log.Contains(LogType::Warning,
                             "Animator 'Vessel': parameter 'Jump' does not exist in controller 'Vessel'"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "parameter 'RunSpeed' is a Float, not a Int"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "state 'Fly' does not exist"));
    // Setting an unknown name must not create the parameter.
    EXPECT_FALSE(animator->HasParameter("Jump"));
    EXPECT_TRUE(animator->HasParameter("Overtake"));

    // A clip animating a child the object lacks is reported when the controller is bound.
    AnimationClip stray;
    stray.SetName("Stray");
    stray.SetCurve("Mast", AnimatedProperty::LocalScaleY, AnimationCurve::Constant(0, 1, 2));
    // The controller is already in use, so the next frame has to take up the added state. Sail is
    // never entered: its clip is checked without being played.
    controller.AddState("Sail", &stray);
    RunFrame();
    EXPECT_TRUE(
        log.Contains(LogType::Warning, "clip 'Stray' animates 'Mast', which is not a child of 'Vessel'"));
}

class AnimatorFileTest : public test::EngineTest {
protected:
    // Wraps a body of JSON members into a whole controller file. The tail must be three
    // hexadecimal digits, which complete the last group of the GUID, and must differ between
    // files. The body is inserted as it is, without outer braces.
    std::string Controller(const std::string& guidTail, const std::string& body) {
        return R"({"$type": "engine.AnimatorController", "$guid": "4b5c2f1e-8d3a-4c1f-9e2b-7a6d5c4b3)" +
               guidTail + "\", " + body + "}";
    }

    test::TempContent content;
};

TEST_F(AnimatorFileTest, ControllerAndClipsLoadFromOneFile) {
    // Each clip reference names a sub-asset of the same file by its "$name". The list of
    // sub-assets comes after the states, so a reference may point forward in the file.
    content.Write("anim/Stickman.asset.json", Controller("a21", R"(
        "parameters": [{"name": "Overtake", "type": "Trigger"}, {"name": "Pace", "type": "Float", "defaultFloat": 2}],
        "defaultState": "Run",
        "states": [{"name": "Run", "clip": {"sub": "Run"}, "speedParameter": "Pace"},
                   {"name": "Cheer", "clip": {"sub": "Cheer"}}],
        "transitions": [{"anyState": true, "to": "Cheer", "conditions": [{"parameter": "Overtake", "mode": "If"}]},
                        {"from": "Cheer", "to": "Run", "hasExitTime": true, "exitTime": 1}],
        "$subAssets": [
            {"$type": "engine.AnimationClip", "$name": "Run", "loop": true,
             "curves": [{"path": "", "property": "LocalEulerY", "curve": [[0, 0], [1, 90]]}]},
            {"$type": "engine.AnimationClip", "$name": "Cheer", "length": 0.5,
             "curves": [{"path": "", "property": "LocalScaleY", "curve": [[0, 1], [0.5, 2]]}]}])"));
    auto& loaded = AssetDatabase::Current().Load<AnimatorController>("anim/Stickman.asset.json");
    ASSERT_EQ(loaded.States().size(), 2u);
    // States keep the order of the file, so index 0 is Run.
    const AnimationClip* runClip = loaded.States()[0].clip.Get();
    ASSERT_NE(runClip, nullptr);
    EXPECT_TRUE(runClip->IsLooping());
    // Run states no length, so it is taken from the last key, at 1 s. Cheer writes its length out.
    EXPECT_FLOAT_EQ(runClip->Length(), 1.0f);

    auto* stickman = GameObject::Create("Stickman")->AddComponent<Animator>();
    stickman->SetController(&loaded);
    // Checked before any frame has run: SetController enters the default state at once.
    EXPECT_TRUE(stickman->IsInState("Run"));
    EXPECT_FLOAT_EQ(stickman->GetFloat("Pace"), 2.0f);
    Advance(0.25);
    // Pace starts at the 2 given in the file and is Run's speed parameter, so 0.25 s of frames is
    // 0.5 s in the state.
    EXPECT_NEAR(stickman->CurrentStateTime(), 0.5f, 1e-4f);
    stickman->SetTrigger("Overtake");
    Advance(0.25);
    // Cheer has no speed parameter, so Pace does not hurry it and 0.25 s is well inside its 0.5 s.
    EXPECT_TRUE(stickman->IsInState("Cheer"));
}

TEST_F(AnimatorFileTest, BrokenControllersAreNamed) {
    const std::string states = R"("states": [{"name": "Idle"}, {"name": "Jump"}])";
    const std::string trigger = R"("parameters": [{"name": "Go", "type": "Trigger"}], )";
    struct Case {
        std::string body;
        const char* message;
    };
    // Each body breaks one rule and is otherwise well formed, so the message can only come from
    // that rule. Messages about a transition give its index and both of its ends.
    const Case cases[] = {
        {R"("states": [])", "it has no states"},
        {R"("states": [{"name": "Idle"}, {"name": "Idle"}])", "two states are named 'Idle'"},
        {states + R"(, "defaultState": "Swim")", "default state 'Swim' is not one of its states"},
        {states + R"(, "transitions": [{"from": "Idle", "to": "Jmp", "hasExitTime": true}])",
         "transitions[0] (Idle -> Jmp): no state 'Jmp' to go to"},
        {states + R"(, "transitions": [{"from": "Idle", "to": "Jump"}])",
         "transitions[0] (Idle -> Jump): it needs an exit time or conditions"},
        {trigger + states +
             R"(, "transitions": [{"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Go!"}]}])",
         "no parameter 'Go!'"},
        {trigger + states +
             R"(, "transitions": [{"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Go", "mode": "Greater"}]}])",
         "condition Greater does not fit Trigger parameter 'Go'"},
        {trigger + R"("states": [{"name": "Idle", "speedParameter": "Go"}])",
         "state 'Idle': speed parameter 'Go' is not a Float parameter"},
        {R"("states": [{"name": "Idle", "clip": {"sub": "Empty"}}],
            "$subAssets": [{"$type": "engine.AnimationClip", "$name": "Empty", "curves": [{"path": "Body", "curve": []}]}])",
         "curves[0] (path 'Body') has no keys"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a path and GUID of its own, so no case can meet the asset of another.
        // Counting from 10 keeps the tail at three characters: b10, b11 and so on.
        const std::string path = "anim/Bad" + std::to_string(n) + ".asset.json";
        content.Write(path, Controller("b" + std::to_string(10 + n), c.body));
        ++n;
        try {
            // Loading alone must fail. No animator is needed to find the mistake.
            AssetDatabase::Current().Load(path);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.body;
        } catch (const ContentError& error) {
            // The error has to name the file as well as the reason, so that an author can find it.
            EXPECT_THAT(error.what(), HasSubstr(AssetDatabase::Current().DisplayPath(path)));
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

} // namespace
} // namespace engine
