// Pointer routing: the top-most element takes the press and the click and shields what lies beneath,
// canvas order, canvas groups that block or pass the pointer, what does not take part in raycasts,
// clicks that need press and release on the same element, enter/exit, gui buttons and element-tree
// documents over the canvas, authored click calls, slider dragging, state tints, and handlers that destroy
// their own object.
#include "engine/ui/EventSystem.h"

#include "UiTestSupport.h"
#include "engine/gui/Gui.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/uitk/Button.h"
#include "engine/uitk/Document.h"
#include "engine/uitk/Style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Writes every pointer event it receives as "<object> <event>".
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IPointerEnterHandler,
                        public IPointerExitHandler {
public:
    // Keeps a reference, so the journal must outlive the component. Several recorders may share
    // one journal, which then shows the order of events across objects.
    explicit PointerRecorder(Journal& journal) : journal_(journal) {}
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }

private:
    void Note(const char* what) { journal_.push_back(Name() + " " + what); }
    Journal& journal_;
};

// Inside both fixture buttons, which span x 340 to 740 and y 860 to 1060 around this point.
constexpr Vector2 kCenter{540, 960};
constexpr Vector2 kAside{540, 300}; // on the tap area only

// Sets up three overlapping layers, from back to front: tap area, Lower, Upper. Siblings made
// later lie on top, so the order of creation in SetUp decides which one gets a press at the
// centre. `clicks` and `areaPresses` then tell which layer was reached.
class EventSystemTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        Transform* root = &canvas->GetRectTransform();
        // A full-screen tap area behind everything, as the race screen has.
        Image* area = MakeGraphic<Image>("TapArea", root, {0, 0}, {1080, 1920});
        // Fully transparent, yet it still receives presses: being invisible does not take a
        // graphic out of raycasts.
        area->SetColor(Color::Clear());
        auto* trigger = area->GetGameObject()->AddComponent<EventTrigger>();
        // Counts presses, not clicks, so a press that leaks through a button shows up even when no
        // click follows.
        trigger->PointerDown().AddListener(Callback<void()>(this, [this] { ++areaPresses; }));
        lower = MakeButton("Lower", root);
        upper = MakeButton("Upper", root);
    }

    // Buttons get the same place and size, so under one parent only their order decides which is
    // on top. The click callback copies the name, because the parameter is gone by the time a
    // click arrives.
    Button* MakeButton(const std::string& name, Transform* parent) {
        Image* image = MakeGraphic<Image>(name, parent, {0, 0}, {400, 200});
        auto* button = image->GetGameObject()->AddComponent<Button>();
        button->OnClick().Add(Callback<void()>(button, [this, name] { clicks.push_back(name); }));
        return button;
    }

    Canvas* canvas = nullptr;
    Button* lower = nullptr;
    Button* upper = nullptr;
    Journal clicks;
    int areaPresses = 0;
};

TEST_F(EventSystemTest, TheTopMostButtonTakesTheClickAndShieldsWhatIsBeneath) {
    // A label over the button takes the raycast; the press goes up to the button.
    MakeGraphic<Text>("Label", upper->GetTransform(), {0, 0}, {300, 100})->SetText("Merge");

    PointerDown(kCenter);
    // The pressed object is the one that handles the press, not the label that the raycast hit.
    EXPECT_EQ(EventSystem::PressedObject(), upper->GetGameObject());
    EXPECT_TRUE(upper->IsPressed());
    EXPECT_FALSE(lower->IsPressed());
    PointerUp(kCenter);
    EXPECT_EQ(clicks, Journal{"Upper"});
    EXPECT_EQ(areaPresses, 0) << "the press on the button does not reach the tap area";
    EXPECT_TRUE(EventSystem::IsPointerOverUi());

    Tap(kAside);
    EXPECT_EQ(areaPresses, 1);
    EXPECT_EQ(clicks, Journal{"Upper"});
}

TEST_F(EventSystemTest, NothingUnderThePointerIsNotOverTheInterface) {
    upper->GetGameObject()->SetActive(false);
    lower->GetGameObject()->SetActive(false);
    // Child 0 is the tap area because SetUp creates it before the buttons.
    canvas->GetRectTransform().GetChild(0)->GetGameObject()->SetActive(false); // the tap area
    Tap(kCenter);
    EXPECT_FALSE(EventSystem::IsPointerOverUi());
    EXPECT_EQ(EventSystem::Raycast(kCenter), nullptr);
}

TEST_F(EventSystemTest, AHigherCanvasIsOnTopWhateverTheHierarchy) {
    Canvas* overlay = MakeCanvas("Overlay", 10);
    Button* first = MakeButton("Overlay button", &overlay->GetRectTransform());
    // Puts the overlay first in the hierarchy, where tree order alone would place it beneath the
    // other canvas. Its sort order of 10 has to win.
    overlay->GetTransform()->SetAsFirstSibling();
    Tap(kCenter);
    EXPECT_EQ(clicks, Journal{"Overlay button"});
    const auto hits = EventSystem::RaycastAll(kCenter);
    // The overlay's button, Upper, Lower and the tap area, listed from the top down. Unlike a
    // press, this query also returns what is shielded.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].gameObject, first->GetGameObject());
    EXPECT_EQ(hits[1].gameObject, upper->GetGameObject());
    EXPECT_EQ(hits[2].gameObject, lower->GetGameObject());
    EXPECT_EQ(hits[3].canvas, canvas);
}

TEST_F(EventSystemTest, CanvasGroupsBlockOrPassThePointer) {
    // The two flags act separately. Without `interactable` the button ignores the tap but still
    // shields Lower, so nobody is clicked. Without `blocksRaycasts` the tap passes through to
    // Lower, whatever the other flag says.
    struct Case {
        const char* name;
        bool interactable;
        bool blocksRaycasts;
        Journal clicked;
    } cases[] = {
        {"interactable", true, true, {"Upper"}},
        {"not interactable: blocks and ignores", false, true, {}},
        {"passes raycasts", true, false, {"Lower"}},
        {"neither", false, false, {"Lower"}},
    };
    auto* group = upper->GetGameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.0f); // invisible makes no difference
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->SetInteractable(c.interactable);
        group->SetBlocksRaycasts(c.blocksRaycasts);
        // The cases share one journal, so it has to be emptied before each tap.
        clicks.clear();
        Tap(kCenter);
        EXPECT_EQ(clicks, c.clicked);
        EXPECT_EQ(areaPresses, 0);
        EXPECT_EQ(upper->IsInteractable(), c.interactable);
    }
}

TEST_F(EventSystemTest, AGroupReachesEverythingBelowIt) {
    GameObject* panel = MakeRect("Panel", &canvas->GetRectTransform(), {0, 0}, {1080, 1920})->GetGameObject();
    // The panel was added after the buttons, so Upper stays on top of Lower under its new parent.
    upper->GetTransform()->SetParent(panel->GetTransform());
    auto* group = panel->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Tap(kCenter);
    EXPECT_TRUE(clicks.empty());
    // The button's own settings were not touched; the group on its ancestor is enough to put it in
    // the disabled state.
    EXPECT_EQ(upper->CurrentSelectionState(), SelectionState::Disabled);

    auto* inner = upper->GetGameObject()->AddComponent<CanvasGroup>();
    // Cuts the button off from the panel's group, which is still not interactable. Only the new
    // inner group now decides, and it allows the click.
    inner->SetIgnoreParentGroups(true);
    Tap(kCenter);
    EXPECT_EQ(clicks, Journal{"Upper"});
}

TEST_F(EventSystemTest, WhatTakesNoPartInRaycastsLetsThePointerThrough) {
    struct Case {
        const char* name;
        // Applies the condition when `off` is true and undoes it when false. The lambdas capture
        // nothing, as they must to convert to a plain function pointer.
        void (*apply)(Button&, bool off);
        Journal clicked;
    } cases[] = {
        {"inactive object", [](Button& b, bool off) { b.GetGameObject()->SetActive(!off); }, {"Lower"}},
        {"disabled graphic",
         [](Button& b, bool off) { b.GetGameObject()->GetComponent<Image>()->SetEnabled(!off); },
         {"Lower"}},
        {"not a raycast target",
         [](Button& b, bool off) { b.GetGameObject()->GetComponent<Image>()->SetRaycastTarget(!off); },
         {"Lower"}},
        // The graphic still takes the press; with no handler above it, it goes nowhere.
        {"disabled button", [](Button& b, bool off) { b.SetEnabled(!off); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply(*upper, true);
        clicks.clear();
        Tap(kCenter);
        EXPECT_EQ(clicks, c.clicked);
        EXPECT_EQ(areaPresses, 0);
        // Restores the button, since the next case works on the same one and expects only its own
        // condition to be in force.
        c.apply(*upper, false);
    }
}

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOnTheSameElement) {
    // Moves Lower's centre to y = 960 - 400 = 560. It then spans 460 to 660, clear of Upper, which
    // starts at 860.
    lower->GetTransform()->SetLocalPosition({0, -400, 0}); // no longer under the upper button
    const Vector2 onLower{540, 560};

    PointerDown(kCenter);
    PointerMove(onLower);
    PointerUp(onLower);
    EXPECT_TRUE(clicks.empty()) << "pressed on one, released on the other";

    // The press belongs to the tap area here, so releasing over Upper must not count as a click on
    // it.
    PointerDown(kAside);
    PointerMove(kCenter);
    PointerUp(kCenter);
    EXPECT_TRUE(clicks.empty()) << "pressed beside it";

    PointerDown(kCenter);
    // Leaving the button does not drop the press. Only the element under the pointer at the
    // release is compared with the pressed one.
    PointerMove(kAside);
    PointerMove(kCenter);
    PointerUp(kCenter);
    EXPECT_EQ(clicks, Journal{"Upper"}) << "leaving and coming back before the release still clicks";
}

TEST_F(EventSystemTest, EnterAndExitFollowThePointer) {
    Journal journal;
    lower->GetTransform()->SetLocalPosition({0, -400, 0});
    // The recorder sits on the same object as the button, and both get the events: the button
    // becomes highlighted while the journal is written.
    upper->GetGameObject()->AddComponent<PointerRecorder>(journal);
    lower->GetGameObject()->AddComponent<PointerRecorder>(journal);

    PointerMove(kCenter);
    EXPECT_TRUE(upper->IsHighlighted());
    // Goes straight from one button to the other in a single move; the exit of the old element is
    // delivered before the enter of the new one.
    PointerMove({540, 560});
    PointerDown({540, 560});
    PointerUp({540, 560});
    PointerMove(kAside);
    EXPECT_EQ(journal, (Journal{"Upper enter", "Upper exit", "Lower enter", "Lower down", "Lower up",
                                "Lower click", "Lower exit"}));
    // The pointer ended on the tap area. It has no recorder, so entering it leaves no line in the
    // journal.
    EXPECT_EQ(EventSystem::HoveredObject(), canvas->GetRectTransform().GetChild(0)->GetGameObject());
}

class GuiOverlay : public Component {
public:
    void OnGui() override {
        // Covers x 340 to 740 and y 860 to 1060, the same area as the fixture's buttons. It is
        // centred on a screen 1920 high, so it matches whether y is counted from the top or from
        // the bottom.
        if (Gui::Button(Rect(340, 860, 400, 200), "Debug")) {
            ++clicks;
        }
    }
    int clicks = 0;
};

TEST_F(EventSystemTest, APressOnAGuiButtonReachesNoCanvas) {
    auto* overlay = GameObject::Create("Overlay")->AddComponent<GuiOverlay>();
    RunFrame(); // the gui button exists from its first frame on
    Tap(kCenter);
    EXPECT_EQ(overlay->clicks, 1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(areaPresses, 0);
}

// The debug panel is such a document: shown, it covers the screen and the game's buttons under it must
// not see its taps; hidden (a class, its root, its component), they must.
TEST_F(EventSystemTest, AShownDocumentElementTakesThePressFromTheCanvas) {
    auto* document = GameObject::Create("Debug panel")->AddComponent<uitk::Document>();
    auto* cover = document->Root()->AddNew<uitk::Button>("Cover");
    cover->SetInlineStyle(uitk::StyleDeclarations::Parse(R"({"height": 1920})"));
    int coverClicks = 0;
    cover->Clicked().Add([&] { ++coverClicks; });
    RunFrame(); // laid out at the first routing step

    struct Case {
        const char* name;
        // Called with true before the taps and with false afterwards, so each case starts from a
        // visible cover. The "shown" case does nothing in either call.
        void (*hide)(uitk::Document&, uitk::Element&, bool hidden);
        bool covered;
    } cases[] = {
        {"shown", [](uitk::Document&, uitk::Element&, bool) {}, true},
        {"element with the class hidden",
         [](uitk::Document&, uitk::Element& e, bool hidden) {
             if (hidden) {
                 e.AddClass("hidden");
             } else {
                 e.RemoveClass("hidden");
             }
         },
         false},
        {"root hidden", [](uitk::Document& d, uitk::Element&, bool hidden) { d.Root()->SetVisible(!hidden); },
         false},
        {"document disabled", [](uitk::Document& d, uitk::Element&, bool hidden) { d.SetEnabled(!hidden); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hide(*document, *cover, true);
        clicks.clear();
        coverClicks = 0;
        PointerDown(kCenter);
        // Checked between press and release, because a covered button must not even look pressed,
        // besides not being clicked.
        EXPECT_EQ(upper->IsPressed(), !c.covered);
        EXPECT_TRUE(EventSystem::IsPointerOverUi());
        PointerUp(kCenter);
        EXPECT_EQ(coverClicks, c.covered ? 1 : 0);
        EXPECT_EQ(clicks, c.covered ? Journal{} : Journal{"Upper"});
        EXPECT_EQ(areaPresses, 0);
        EXPECT_TRUE(EventSystem::IsPointerOverUi()) << "the release frame is still over the interface";
        c.hide(*document, *cover, false);
    }
    // Over an element with nothing of the canvas beneath, the pointer still counts as over the interface.
    canvas->GetGameObject()->SetActive(false);
    // The last case has restored the cover, so the document is now the only thing under the
    // pointer.
    Tap(kAside);
    EXPECT_TRUE(EventSystem::IsPointerOverUi());
    // With the canvas inactive and the document's root hidden, nothing is left to hit, and the
    // same tap counts as outside the interface.
    document->Root()->SetVisible(false);
    Tap(kAside);
    EXPECT_FALSE(EventSystem::IsPointerOverUi());
}

TEST_F(EventSystemTest, AuthoredClickCallsRunBeforeTheListeners) {
    auto* slider = MakeRect("Slider", &canvas->GetRectTransform(), {0, 600}, {400, 40})
                       ->GetGameObject()
                       ->AddComponent<Slider>();
    // The method is given by name together with its argument, so the click itself sets the slider
    // to 0.5 without any listener.
    upper->ClickEvent().AddCall(slider, "SetValue", 0.5f);
    float seen = -1.0f;
    // Reads the slider at the moment the listener runs. Seeing 0.5 there means that the authored
    // call had already been made; in the other order the listener would see the earlier value.
    upper->OnClick().Add(Callback<void()>(&seen, [&seen, slider] { seen = slider->Value(); }));
    Tap(kCenter);
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    EXPECT_FLOAT_EQ(seen, 0.5f);
}

TEST_F(EventSystemTest, DraggingASliderSetsItsValue) {
    RectTransform* track = MakeRect("Track", &canvas->GetRectTransform(), {0, 600}, {800, 40});
    track->GetGameObject()->AddComponent<Image>(); // the background takes the pointer
    auto* slider = track->GetGameObject()->AddComponent<Slider>();
    RectTransform& handle = RectTransform::Ensure(*GameObject::Create("Handle", track));
    handle.GetGameObject()->AddComponent<Image>();
    handle.SetSizeDelta({40, 0});
    slider->SetHandleRect(&handle);
    std::vector<float> values;
    slider->OnValueChanged().Add(Callback<void(float)>(&values, [&values](float v) { values.push_back(v); }));

    // The track's centre lies 600 above the canvas centre at y = 960, so the pointer stays on it
    // at 1560.
    const float y = 960 + 600;
    PointerDown({140 + 600, y}); // three quarters along the 800-wide track from x = 140
    // 200 of 800 units along the track, so the value becomes 0.25.
    PointerMove({140 + 200, y});
    PointerUp({140 + 200, y});
    // The press sets the value by itself and the move sets it again. The release at the same point
    // changes nothing and so sends no third notification.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_FLOAT_EQ(values[0], 0.75f);
    EXPECT_FLOAT_EQ(values[1], 0.25f);
    // The handle is placed by its anchor, at the same fraction of the track as the value.
    EXPECT_EQ(handle.AnchorMin(), Vector2(0.25f, 0));
}

TEST_F(EventSystemTest, TheTargetGraphicIsTintedByTheState) {
    Image* image = upper->GetGameObject()->GetComponent<Image>();
    // The test never assigns a target: the button uses the image on its own object.
    ASSERT_EQ(upper->TargetGraphic(), image);
    PointerDown(kCenter);
    // The state colour multiplies the image's own colour, which is white here, so the result
    // equals the state colour itself.
    EXPECT_EQ(image->DrawColor(), upper->Colors().pressedColor);
    PointerUp(kCenter);
    upper->SetInteractable(false);
    RunFrame();
    EXPECT_EQ(image->DrawColor(), upper->Colors().disabledColor);
}

// Destroys its object in the middle of a tap, between press and release. The click handler exists
// only to fail the test if the release is still delivered to the destroyed object.
class SelfDestroyingHandler : public Component, public IPointerDownHandler, public IPointerClickHandler {
public:
    void OnPointerDown(PointerEventData&) override { DestroyImmediate(GetGameObject()); }
    void OnPointerClick(PointerEventData&) override { ADD_FAILURE() << "a destroyed object was clicked"; }
};

TEST_F(EventSystemTest, AHandlerMayDestroyItsOwnObject) {
    upper->GetGameObject()->AddComponent<SelfDestroyingHandler>();
    Tap(kCenter);
    // The event system must let go of the destroyed object. From here on, the fixture's `upper`
    // pointer must not be used either.
    EXPECT_EQ(EventSystem::PressedObject(), nullptr);
    Tap(kCenter);
    // One entry for two taps. The first tap's release happened over Lower but its press did not,
    // so it clicked nothing; the second began and ended on Lower.
    EXPECT_EQ(clicks, Journal{"Lower"});
}

} // namespace
} // namespace engine
