// An interface authored in a scene file, end to end: rect transforms and interface components read
// from their fields, a fitted safe area, a progress slider, a labelled button whose authored click sets
// the slider, and a tap through the engine's input that runs it.
#include "UiTestSupport.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The scene below is written to a temporary folder, loaded through the scene manager and then
// driven by taps. Its parts are tied together by ids: the slider names "fill" before the object
// that declares it appears, and the button's click names "slider" in another branch, so references
// have to resolve across the whole file. The click then sets the slider's value, which moves the
// right anchor of the fill. Layout is checked after one frame has run, and each tap runs two more.
constexpr const char* kScene = R"({
    "objects": [{
        "name": "Canvas",
        "components": [{"$type": "engine.RectTransform"}, {"$type": "engine.Canvas", "sortOrder": 2}],
        "children": [{
            "name": "Safe",
            "components": [
                {"$type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                 "sizeDelta": [0, 0]},
                {"$type": "engine.SafeArea"}
            ],
            "children": [
                {
                    "name": "Progress",
                    "components": [
                        {"$type": "engine.RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                         "pivot": [0.5, 1], "anchoredPosition": [0, -20], "sizeDelta": [-100, 40]},
                        {"$type": "engine.Image"},
                        {"$type": "engine.Slider", "$id": "slider", "minValue": 1, "maxValue": 50,
                         "wholeNumbers": true, "value": 1, "fillRect": {"id": "fill"}, "interactable": false}
                    ],
                    "children": [{
                        "name": "Fill",
                        "components": [{"$type": "engine.RectTransform", "$id": "fill", "sizeDelta": [0, 0]},
                                       {"$type": "engine.Image", "color": "#30C030"}]
                    }]
                },
                {
                    "name": "Merge",
                    "components": [
                        {"$type": "engine.RectTransform", "anchoredPosition": [0, -700],
                         "sizeDelta": [300, 150]},
                        {"$type": "engine.Image", "color": [0.2, 0.4, 1, 1]},
                        {"$type": "engine.Button",
                         "onClick": [{"target": {"id": "slider"}, "method": "SetValue", "argument": 25}]}
                    ],
                    "children": [{
                        "name": "Label",
                        "components": [
                            {"$type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                             "sizeDelta": [0, 0]},
                            {"$type": "engine.Text", "text": "<b>Merge</b>", "fontSize": 40,
                             "alignment": "MiddleCenter"}
                        ]
                    }]
                }
            ]
        }]
    }]
})";

class UiSceneTest : public test::UiTest {
protected:
    void SetUp() override {
        // This override hides the base version, so the screen reset has to be called by hand, and
        // before the test sets its own safe area.
        UiTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = fs::path(::testing::TempDir()) / ("ui-scene-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left behind by an earlier run is cleared first.
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        // The stream is a temporary that closes at the end of this statement, so the scene is
        // fully on disk before anything loads it.
        std::ofstream(root / "scenes/Screen.scene.json") << kScene;
        AssetDatabase::Current().SetRoot(root);
        SceneManager::SetBuildList({"scenes/Screen.scene.json"});
    }
    void TearDown() override {
        // The engine is torn down first, so the scene files outlive whatever was loaded from them.
        UiTest::TearDown();
        fs::remove_all(root);
    }

    fs::path root;
};

TEST_F(UiSceneTest, AnAuthoredScreenLaysOutAndAnswersATap) {
    Screen::SetSafeArea(Rect(0, 0, 1080, 1800)); // a notch takes the top 120 pixels
    SceneManager::LoadScene("scenes/Screen.scene.json");
    RunFrame();

    auto* slider = GameObject::Find("Progress")->GetComponent<Slider>();
    auto* fill = dynamic_cast<RectTransform*>(GameObject::Find("Fill")->GetTransform());
    ASSERT_NE(slider, nullptr);
    // The id reference in the file must lead to the very transform found by name, not to a copy.
    ASSERT_EQ(slider->FillRect(), fill);
    const RectTransform& bar = slider->GetGameObject()->GetComponent<Image>()->GetRectTransform();
    // The safe area is 1080 wide with its top at 1800. The bar stretches across it with a size
    // delta of -100, so it is 980 wide and starts at (1080 - 980) / 2 = 50; its top lies 20 lower,
    // at 1780. Corner 1 is the top left.
    EXPECT_EQ(bar.WorldCorners()[1], Vector3(50, 1780, 0)) << "below the safe area's top edge";
    // The value 1 equals minValue, so the fill covers a fraction of 0 of the bar's width and keeps
    // its full height.
    EXPECT_EQ(fill->AnchorMax(), Vector2(0, 1));

    auto* label = GameObject::Find("Label")->GetComponent<Text>();
    // Stops the test here if the count is wrong, because the next lines index the first run.
    ASSERT_EQ(label->Runs().size(), 1u);
    EXPECT_EQ(label->Runs()[0].text, "Merge");
    EXPECT_TRUE(label->Runs()[0].style.bold);
    EXPECT_EQ(label->Alignment(), TextAnchor::MiddleCenter);

    // The button hangs 700 below the centre of the safe area, which is at 900, so it spans y 125
    // to 275. The tap at 260 lands inside it.
    Tap({540, 960 - 700});
    EXPECT_TRUE(EventSystem::IsPointerOverUi());
    EXPECT_FLOAT_EQ(slider->Value(), 25);
    // The fill follows the position within the range, not value / maxValue: (25 - 1) / (50 - 1) =
    // 24 / 49.
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 24.0f / 49.0f);

    Tap({540, 1790}); // on the bar, which is not interactable: nothing changes
    EXPECT_FLOAT_EQ(slider->Value(), 25);
}

} // namespace
} // namespace engine
