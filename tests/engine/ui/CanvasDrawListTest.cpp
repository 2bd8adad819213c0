// The draw list: graphics in draw order across canvases and the tree, the colour painters get (tint and
// canvas-group alpha), and what is left out (inactive, disabled, outside a canvas).
#include "engine/ui/CanvasDrawList.h"

#include "UiTestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using CanvasDrawListTest = test::UiTest;

// Reduces the items to names, so that one comparison checks the order, the omissions and the
// absence of extras together.
std::vector<std::string> Names(const std::vector<CanvasDrawItem>& items) {
    std::vector<std::string> names;
    for (const CanvasDrawItem& item : items) {
        names.push_back(item.graphic->Name());
    }
    return names;
}

TEST_F(CanvasDrawListTest, ListsGraphicsInDrawOrder) {
    // Front is made first but has the higher sort order, so its popup must still come last.
    Canvas* front = MakeCanvas("Front", 1);
    Canvas* back = MakeCanvas("Back", 0);
    Image* panel = MakeGraphic<Image>("Panel", &back->GetRectTransform(), {0, 0}, {600, 600});
    // Title and Icon are children of Panel and are listed straight after it, before Panel's later
    // sibling Footer.
    MakeGraphic<Text>("Title", panel->GetTransform(), {0, 200}, {400, 100});
    MakeGraphic<Image>("Icon", panel->GetTransform(), {0, 0}, {100, 100});
    MakeGraphic<Image>("Footer", &back->GetRectTransform(), {0, -860}, {1080, 200});
    MakeGraphic<Image>("Popup", &front->GetRectTransform(), {0, 0}, {200, 200});
    MakeGraphic<Image>("Hidden", &back->GetRectTransform(), {0, 0}, {10, 10})
        ->GetGameObject()
        ->SetActive(false);
    MakeGraphic<Image>("Off", &back->GetRectTransform(), {0, 0}, {10, 10})->SetEnabled(false);
    MakeGraphic<Image>("Loose", nullptr, {0, 0}, {10, 10}); // in no canvas

    const auto items = CanvasDrawList::Build();
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Panel", "Title", "Icon", "Footer", "Popup"}));
    EXPECT_EQ(items[0].canvas, back);
    EXPECT_EQ(items[4].canvas, front);
    // Footer's centre lies at y = 960 - 860 = 100, so its height of 200 spans 0 to 200 and its
    // width the full 1080. Corner 0 is the lower left, corner 2 the upper right.
    EXPECT_EQ(items[3].corners[0], Vector3(0, 0, 0));
    EXPECT_EQ(items[3].corners[2], Vector3(1080, 200, 0));
}

TEST_F(CanvasDrawListTest, GroupsFadeAndTintsColourWhatIsDrawn) {
    Canvas* canvas = MakeCanvas();
    Image* panel = MakeGraphic<Image>("Panel", &canvas->GetRectTransform(), {0, 0}, {600, 600});
    Image* icon = MakeGraphic<Image>("Icon", panel->GetTransform(), {0, 0}, {100, 100});
    panel->GetGameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* inner = icon->GetGameObject()->AddComponent<CanvasGroup>();
    inner->SetAlpha(0.5f);
    // Set on the inner group only: the icon stops blocking while the panel above it in the tree
    // still does.
    inner->SetBlocksRaycasts(false);
    icon->SetColor(Color(1, 0, 0, 0.8f));
    icon->SetTint(Color(0.5f, 0.5f, 0.5f, 1));

    const auto items = CanvasDrawList::Build();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].color, Color(1, 1, 1, 0.5f));
    EXPECT_TRUE(items[0].blocksRaycasts);
    // Red is 1 × 0.5 from the tint. Alpha multiplies the icon's own 0.8 by both groups: 0.8 × 0.5
    // × 0.5 = 0.2.
    EXPECT_EQ(items[1].color, Color(0.5f, 0, 0, 0.2f));
    EXPECT_FALSE(items[1].blocksRaycasts);
    EXPECT_EQ(icon->DrawColor(), items[1].color);
}

} // namespace
} // namespace engine
