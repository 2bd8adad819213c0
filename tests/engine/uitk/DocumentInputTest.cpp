// Documents on the engine: engine/input reaching elements each frame (presses, clicks, keys, the wheel),
// presses passing through empty parts, the top-most document winning, and the draw list a backend reads.
#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/uitk/Button.h"
#include "engine/uitk/Document.h"
#include "engine/uitk/ElementDrawList.h"
#include "engine/uitk/ElementInput.h"
#include "engine/uitk/Label.h"
#include "engine/uitk/ScrollView.h"
#include "engine/uitk/Toggle.h"
#include "support/TestHost.h"

#include "UitkTestSupport.h"

#include <gtest/gtest.h>

namespace engine::uitk {
namespace {

// Each helper turns a panel point into screen pixels, feeds an event to the engine's input and
// runs a frame, in which the event reaches the documents. Press and release get a frame each, so a
// test can look at the state between them. A document is laid out while a frame runs, so the tests
// run one before they read a rectangle or build the draw list. Elements stay owned by their
// document; the tests hold plain pointers to them.
class DocumentInputTest : public engine::test::EngineTest {
protected:
    Document& MakeDocument(int sortOrder = 0) {
        auto* object = GameObject::Create("ui");
        auto* document = object->AddComponent<Document>();
        document->SetSortOrder(sortOrder);
        return *document;
    }

    // Screen pixels are bottom-up; panels are top-down.
    static Vector2 ToScreen(Vector2 panelPoint) {
        // On a screen 1920 high, a panel y of 100 becomes 1820. The height is read on each call,
        // so the flip follows a change of screen size.
        return {panelPoint.x, static_cast<float>(Screen::Height()) - panelPoint.y};
    }

    void Press(Vector2 panelPoint) {
        Input::Feed(PointerEvent{PointerAction::Down, ToScreen(panelPoint)});
        RunFrame();
    }
    void Release(Vector2 panelPoint) {
        Input::Feed(PointerEvent{PointerAction::Up, ToScreen(panelPoint)});
        RunFrame();
    }
    void Tap(const Element& element) {
        // Read once, so that press and release hit the same point even if the press changes the
        // layout.
        const Vector2 at = element.LayoutRect().Center();
        Press(at);
        Release(at);
    }
    // Down and up go into separate frames, so the two are handled one after the other.
    void Key(KeyCode key) {
        Input::Feed(KeyEvent{key, true});
        RunFrame();
        Input::Feed(KeyEvent{key, false});
        RunFrame();
    }
};

TEST_F(DocumentInputTest, ClicksAndKeysFromEngineInputReachElements) {
    Document& document = MakeDocument();
    auto* first = document.Root()->AddNew<Button>("First");
    auto* second = document.Root()->AddNew<Toggle>("Second");
    int clicks = 0;
    first->Clicked().Add([&] { ++clicks; });
    RunFrame(); // laid out at the first routing step
    // At the default screen size a panel unit is one pixel, so the panel is as wide as the screen.
    EXPECT_FLOAT_EQ(document.GetPanel().Size().x, 1080.0f);

    Press(first->LayoutRect().Center());
    EXPECT_TRUE(first->Pressed());
    EXPECT_TRUE(ElementInput::IsPointerOverElement());
    Release(first->LayoutRect().Center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(document.GetPanel().Focused(), first);

    // Return acts on the focused element, so this relies on the click above having given the
    // button the focus.
    Key(KeyCode::Return);
    EXPECT_EQ(clicks, 2);
    // Tab moves the focus on to the toggle, and Space then flips it from its initial false.
    Key(KeyCode::Tab);
    EXPECT_EQ(document.GetPanel().Focused(), second);
    Key(KeyCode::Space);
    EXPECT_TRUE(second->Value());
}

TEST_F(DocumentInputTest, EmptyPartsLetPressesThroughAndHiddenRootsTakeNothing) {
    Document& document = MakeDocument();
    auto* button = document.Root()->AddNew<Button>("B");
    RunFrame();
    // A point near the lower right, where the document has no control: the root covering it must
    // not count as being hit.
    Press({900.0f, 1800.0f});
    EXPECT_FALSE(ElementInput::IsPointerOverElement());
    Release({900.0f, 1800.0f});

    int clicks = 0;
    button->Clicked().Add([&] { ++clicks; });
    document.Root()->SetVisible(false);
    Tap(*button);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(ElementInput::IsPointerOverElement());
}

TEST_F(DocumentInputTest, TopMostDocumentTakesThePress) {
    Document& below = MakeDocument(0);
    Document& above = MakeDocument(5);
    auto* under = below.Root()->AddNew<Button>("Under");
    auto* over = above.Root()->AddNew<Button>("Over");
    int underClicks = 0;
    int overClicks = 0;
    under->Clicked().Add([&] { ++underClicks; });
    over->Clicked().Add([&] { ++overClicks; });
    RunFrame();
    // The tap proves something only if both buttons lie under the same point, hence the hard stop.
    ASSERT_EQ(under->LayoutRect(), over->LayoutRect());
    Tap(*over);
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 0);
    // Once the upper document is disabled, the same spot belongs to the lower one.
    above.SetEnabled(false);
    Tap(*under);
    EXPECT_EQ(underClicks, 1);
}

TEST_F(DocumentInputTest, WheelAndDragScroll) {
    Document& document = MakeDocument();
    auto* view = document.Root()->AddNew<ScrollView>();
    view->SetInlineStyle(StyleDeclarations::Parse(R"({"height": 400})"));
    for (int i = 0; i < 20; ++i) {
        auto* row = view->AddNew<Button>("Row " + std::to_string(i));
        row->SetInlineStyle(StyleDeclarations::Parse(R"({"height": 100})"));
    }
    RunFrame();
    const Vector2 at = view->LayoutRect().Center();
    // The wheel event carries no position of its own, so the pointer is first moved over the view
    // that should scroll.
    Input::Feed(PointerEvent{PointerAction::Move, ToScreen(at)});
    ElementInput::FeedScroll({0.0f, -2.0f});
    RunFrame();
    // Two steps move the content by 120, or 60 a step, and a negative y scrolls towards the end.
    // The 20 rows of 100 in a view of 400 leave 1600 to scroll, so the limit plays no part.
    EXPECT_FLOAT_EQ(view->ScrollOffset().y, 120.0f);

    // A drag over a row scrolls instead of clicking it.
    int clicks = 0;
    // The cast is valid because the loop above filled the view with buttons alone.
    static_cast<Button*>(view->ChildAt(3))->Clicked().Add([&] { ++clicks; });
    const Vector2 start = view->ChildAt(3)->LayoutRect().Center();
    Press(start);
    Input::Feed(PointerEvent{PointerAction::Move, ToScreen({start.x, start.y - 150.0f})});
    RunFrame();
    Release({start.x, start.y - 150.0f});
    // Dragging up by 150 adds to the offset the wheel left: 120 + 150 = 270.
    EXPECT_FLOAT_EQ(view->ScrollOffset().y, 270.0f);
    EXPECT_EQ(clicks, 0);
}

TEST_F(DocumentInputTest, DrawListHasResolvedBoxesAndRuns) {
    Document& document = MakeDocument();
    auto sheet = test::MakeSheet(R"([
        {"selector": "#Box", "background-color": "#FF0000", "opacity": 0.5, "height": 100, "padding": 10},
        {"selector": "#Text", "color": "#00FF00", "text-align": "right", "font-size": 20}
    ])");
    document.Root()->AddStyleSheet(sheet.get());
    auto* box = document.Root()->AddNew<Element>("Box");
    // The label's first argument is its text and the second its name, which the "#Text" rule
    // matches.
    box->AddNew<Label>("<color=blue>a</color>b", "Text");
    auto* hidden = document.Root()->AddNew<Label>("not drawn");
    hidden->AddClass("hidden");
    RunFrame();

    const std::vector<ElementDrawItem> items = ElementDrawList::Build();
    // Two items, the box and the text inside it. The root has nothing to draw and the label with
    // the "hidden" class is left out.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].element, box);
    // The height of 100 already includes the padding of 10 on each side; the padding narrows the
    // content to x 10 to 1070.
    EXPECT_EQ(items[0].rect, Rect(0, 0, 1080, 100));
    // Opacity is multiplied into the colour's alpha, 1 * 0.5, so a backend need not apply it
    // again.
    EXPECT_EQ(items[0].background, Color(1, 0, 0, 0.5f));
    const ElementDrawItem& text = items[1];
    ASSERT_EQ(text.runs.size(), 2u);
    // The tag's blue replaces the green of the rule for this run alone. The alpha of 0.5 comes
    // from the parent box, so opacity carries down to children.
    EXPECT_EQ(text.runs[0].color, Color(0, 0, 1, 0.5f));
    EXPECT_EQ(text.runs[1].color, Color(0, 1, 0, 0.5f));
    EXPECT_FLOAT_EQ(text.runs[0].fontSize, 20.0f);
    // Right-aligned in the 1060 px content box.
    EXPECT_FLOAT_EQ(text.runs[1].position.x + text.runs[1].width, 1070.0f);

    document.Root()->SetVisible(false);
    EXPECT_TRUE(ElementDrawList::Build().empty());
}

TEST_F(DocumentInputTest, PanelScalesWithTheScreen) {
    Document& document = MakeDocument();
    auto* box = document.Root()->AddNew<Element>("Box");
    box->SetInlineStyle(StyleDeclarations::Parse(R"({"height": 200, "font-size": 40})"));
    Screen::SetSize(540, 960);
    RunFrame();
    // Half the default size in both directions, 540 / 1080 and 960 / 1920, gives a scale of 0.5.
    EXPECT_FLOAT_EQ(document.GetPanel().Scale(), 0.5f);
    // Rectangles and resolved styles come out already scaled: the declared 200 becomes 100 and the
    // font size of 40 becomes 20.
    EXPECT_FLOAT_EQ(box->LayoutRect().Height(), 100.0f);
    EXPECT_FLOAT_EQ(box->Style().fontSize, 20.0f);
    // The screen size is global and outlives the document, so it is put back for the tests that
    // follow.
    Screen::Reset();
}

} // namespace
} // namespace engine::uitk
