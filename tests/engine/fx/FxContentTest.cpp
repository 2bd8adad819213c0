// Effects and render components authored in content: a template of a boat with a mesh, a material, a
// particle effect, a sound and an animator loads with every field and plays once cloned.
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animator.h"
#include "engine/fx/AudioSource.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TempContent.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Template.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class FxContentTest : public test::EngineTest {
protected:
    // Writes the assets the template refers to by path, then the template itself. Everything is in
    // place before the test loads anything.
    FxContentTest() {
        content.Write("materials/Hull.asset.json", R"({"$type": "engine.Material",
            "$guid": "5b5c2f1e-8d3a-4c1f-9e2b-7a6d5c4b3a21", "colors": {"_Color": "#00FF00"}})");
        // No sample rate is given, so the clip gets the default. 0.5 s then makes the 22050
        // samples the test expects, which is 44100 per second.
        content.Write("audio/Horn.asset.json", R"({"$type": "engine.AudioClip",
            "$guid": "5b5c2f1e-8d3a-4c1f-9e2b-7a6d5c4b3a22", "tone": {"frequency": 300, "duration": 0.5}})");
        // Several fields are left out on purpose: the first state, Idle, becomes the default, the
        // condition has no mode but still fires on the trigger, Hop has no length and ends at its
        // last key, 0.2 s, and the way back has no exit time and waits for the end of the clip.
        content.Write("anim/Boat.asset.json", R"({"$type": "engine.AnimatorController",
            "$guid": "5b5c2f1e-8d3a-4c1f-9e2b-7a6d5c4b3a23",
            "parameters": [{"name": "Overtake", "type": "Trigger"}],
            "states": [{"name": "Idle"}, {"name": "Hop", "clip": {"sub": "Hop"}}],
            "transitions": [{"from": "Idle", "to": "Hop", "conditions": [{"parameter": "Overtake"}]},
                            {"from": "Hop", "to": "Idle", "hasExitTime": true}],
            "$subAssets": [{"$type": "engine.AnimationClip", "$name": "Hop",
                "curves": [{"path": "Hull", "property": "LocalPositionY", "curve": [[0, 0], [0.2, 1]]}]}]})");
        // The animator sits on the root, so the clip's path "Hull" names a direct child. The
        // splash has a rate of 0 and one burst, which makes its particle count exact.
        content.Write("templates/Boat.template.json", R"({
            "name": "Boat",
            "components": [
                {"$type": "engine.Animator", "controller": "anim/Boat.asset.json"},
                {"$type": "engine.AudioSource", "clip": "audio/Horn.asset.json", "volume": 0.5, "loop": true}],
            "children": [
                {"name": "Hull", "components": [
                    {"$type": "engine.MeshFilter", "primitive": "Cube"},
                    {"$type": "engine.MeshRenderer", "materials": ["materials/Hull.asset.json"]}]},
                {"name": "Number", "transform": {"position": [0, 2, 0]}, "components": [
                    {"$type": "engine.WorldText", "text": "7th", "size": 0.5, "color": "#FFCC00"}]},
                {"name": "Splash", "components": [
                    {"$type": "engine.ParticleSystem", "looping": false, "duration": 0.5,
                     "startLifetime": [0.2, 0.4], "startSpeed": 3, "rateOverTime": 0, "stopAction": "Callback",
                     "bursts": [{"time": 0, "count": 12}], "shapeType": "Sphere", "shapeRadius": 0.25,
                     "colorOverLifetimeEnabled": true,
                     "colorOverLifetime": {"alphaKeys": [{"time": 0, "alpha": 1}, {"time": 1, "alpha": 0}]}}]}]
        })");
    }

    test::TempContent content;
};

TEST_F(FxContentTest, AuthoredBoatLoadsAndPlays) {
    // The test works on a clone of the loaded template, and the components with play on wake start
    // as the clone wakes.
    GameObject* boat = Instantiate(Templates::Load("templates/Boat.template.json"));
    Transform* root = boat->GetTransform();

    const auto* hull = root->Find("Hull")->GetGameObject()->GetComponent<MeshRenderer>();
    // The renderer has no mesh of its own in the template. It draws the one the MeshFilter on the
    // same object made from "primitive".
    EXPECT_EQ(hull->RenderedMesh()->Name(), "Cube");
    EXPECT_EQ(hull->ResolvedColor(), Color::Green());

    const auto* number = root->Find("Number")->GetGameObject()->GetComponent<WorldText>();
    EXPECT_EQ(number->Text(), "7th");
    EXPECT_FLOAT_EQ(number->Size(), 0.5f);

    auto* splash = root->Find("Splash")->GetGameObject()->GetComponent<ParticleSystem>();
    EXPECT_EQ(splash->StartLifetime(), MinMaxValue(0.2f, 0.4f));
    EXPECT_EQ(splash->ShapeType(), ParticleSystemShapeType::Sphere);
    EXPECT_TRUE(splash->IsPlaying()); // played on wake
    // Playing starts on wake, but the burst at time 0 is emitted by the first frame.
    RunFrame();
    EXPECT_EQ(splash->ParticleCount(), 12);
    for (const Particle& p : splash->Particles()) {
        // The authored pair [0.2, 0.4] is a range, and each particle draws its own lifetime from
        // it.
        EXPECT_GE(p.startLifetime, 0.2f);
        EXPECT_LE(p.startLifetime, 0.4f);
    }

    auto* horn = boat->GetComponent<AudioSource>();
    EXPECT_TRUE(horn->IsPlaying());
    EXPECT_FLOAT_EQ(horn->Volume(), 0.5f);
    EXPECT_EQ(horn->Clip()->Samples(), 22050);

    auto* animator = boat->GetComponent<Animator>();
    animator->SetTrigger("Overtake");
    // 0.1 s is inside the 0.2 s hop, so the hull is on its way up. The test asks only for a height
    // above 0 and not for an exact value.
    Advance(0.1);
    EXPECT_TRUE(animator->IsInState("Hop"));
    EXPECT_GT(root->Find("Hull")->LocalPosition().y, 0.0f);
    // One second outlasts the hop, the 0.5 s splash with its longest particle life of 0.4 s, and
    // the 0.5 s horn, so only what loops is still playing.
    Advance(1.0);
    EXPECT_TRUE(animator->IsInState("Idle"));
    // The template gives the hull no position, so its rest height is exactly 0.
    EXPECT_EQ(root->Find("Hull")->LocalPosition().y, 0.0f);
    EXPECT_FALSE(splash->IsPlaying());
    EXPECT_TRUE(horn->IsPlaying()); // it loops
}

} // namespace
} // namespace engine
