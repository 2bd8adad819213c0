// Images: the visible polygon of whole, bar-filled and radially filled images, and the native size of
// a sprite.
#include "engine/ui/Image.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using ImageTest = test::UiTest;
using Points = std::vector<Vector2>;

// Builds images on a canvas, sets their properties and compares what they report with worked-out
// values. The polygon test takes one image through a table of fill settings, so every case sets
// the whole group of fill properties before asking for the outline. The other tests start from
// their own objects: one lets the first graphic turn a plain transform into a rect transform, one
// pushes the fill amount out of range, and one sizes an image from a sprite's rect.
TEST_F(ImageTest, ShowsThePartTheFillLeaves) {
    struct Case {
        const char* name;
        ImageType type;
        ImageFillMethod method;
        int origin;
        bool clockwise;
        // Share of the width, the height or a full turn. From the left, 0.25 of 200 is 50, so the
        // edge lies at -100 + 50 = -50. A radial turn is measured in proportion to the sides: an
        // eighth ends in the corner (-100, -50), although the rect is twice as wide as high. The
        // first case passes 0.1 to show that a simple image ignores it.
        float amount;
        // Points relative to the rect's centre, compared in order: rectangles start at the lower
        // left and go clockwise, radial parts start at the centre and follow the sweep. Empty when
        // nothing is left to show.
        Points polygon;
    } cases[] = {
        {"whole",
         ImageType::Simple,
         ImageFillMethod::Horizontal,
         0,
         true,
         0.1f,
         {{-100, -50}, {-100, 50}, {100, 50}, {100, -50}}},
        {"from the left",
         ImageType::Filled,
         ImageFillMethod::Horizontal,
         Image::kOriginLeft,
         true,
         0.25f,
         {{-100, -50}, {-100, 50}, {-50, 50}, {-50, -50}}},
        {"from the right",
         ImageType::Filled,
         ImageFillMethod::Horizontal,
         Image::kOriginRight,
         true,
         0.25f,
         {{50, -50}, {50, 50}, {100, 50}, {100, -50}}},
        {"from the top",
         ImageType::Filled,
         ImageFillMethod::Vertical,
         Image::kOriginTop,
         true,
         0.5f,
         {{-100, 0}, {-100, 50}, {100, 50}, {100, 0}}},
        {"nothing", ImageType::Filled, ImageFillMethod::Vertical, Image::kOriginBottom, true, 0.0f, {}},
        {"an eighth from the bottom, clockwise",
         ImageType::Filled,
         ImageFillMethod::Radial360,
         Image::kRadialBottom,
         true,
         0.125f,
         {{0, 0}, {0, -50}, {-100, -50}}},
        {"a quarter from the bottom, clockwise",
         ImageType::Filled,
         ImageFillMethod::Radial360,
         Image::kRadialBottom,
         true,
         0.25f,
         {{0, 0}, {0, -50}, {-100, -50}, {-100, 0}}},
        {"a quarter from the top, counter-clockwise",
         ImageType::Filled,
         ImageFillMethod::Radial360,
         Image::kRadialTop,
         false,
         0.25f,
         {{0, 0}, {0, 50}, {-100, 50}, {-100, 0}}},
        {"three quarters from the right, counter-clockwise",
         ImageType::Filled,
         ImageFillMethod::Radial360,
         Image::kRadialRight,
         false,
         0.75f,
         {{0, 0}, {100, 0}, {100, 50}, {-100, 50}, {-100, -50}, {0, -50}}},
        {"full radial",
         ImageType::Filled,
         ImageFillMethod::Radial360,
         Image::kRadialBottom,
         true,
         1.0f,
         {{-100, -50}, {-100, 50}, {100, 50}, {100, -50}}},
    };
    Image* image = MakeGraphic<Image>("Image", &MakeCanvas()->GetRectTransform(), {0, 0}, {200, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->SetType(c.type);
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        Points polygon;
        image->VisiblePolygon(polygon);
        // Fatal, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(polygon.size(), c.polygon.size());
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            EXPECT_EQ(polygon[i], c.polygon[i]) << "point " << i << ": " << polygon[i].ToString();
        }
    }
}

TEST_F(ImageTest, APlainObjectGetsARectTransformWithItsFirstGraphic) {
    Canvas* canvas = MakeCanvas();
    GameObject* object = GameObject::Create("Plain", &canvas->GetRectTransform());
    object->GetTransform()->SetLocalPosition({30, 40, 0});
    auto* image = object->AddComponent<Image>();
    // Asked for again after adding the image, which replaced the plain transform that took the
    // position above.
    auto* rect = dynamic_cast<RectTransform*>(object->GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(&image->GetRectTransform(), rect);
    EXPECT_EQ(rect->Parent(), &canvas->GetRectTransform());
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(30, 40));
    EXPECT_EQ(image->GetCanvas(), canvas);
}

TEST_F(ImageTest, FillAmountIsClamped) {
    Image* image = MakeGraphic<Image>("Image", &MakeCanvas()->GetRectTransform(), {0, 0}, {200, 100});
    image->SetFillAmount(1.3f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
    image->SetFillAmount(-0.1f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);
}

TEST_F(ImageTest, TakesTheNativeSizeOfItsSprite) {
    Sprite sprite;
    sprite.SetTexture("ui/atlas.png", {512, 256});
    sprite.SetTextureRect(Rect(128, 0, 96, 64));
    // 500 + 96 passes the width of 512, so the rect is refused, and the next check shows that 128
    // / 512 = 0.25 still comes from the earlier one.
    EXPECT_THROW(sprite.SetTextureRect(Rect(500, 0, 96, 64)), ArgumentOutOfRangeException);
    EXPECT_EQ(sprite.UvRect(), Rect(0.25f, 0.0f, 96.0f / 512.0f, 0.25f));

    Image* image = MakeGraphic<Image>("Image", &MakeCanvas()->GetRectTransform(), {0, 0}, {200, 100});
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform().Size(), Vector2(200, 100)) << "no sprite, no change";
    image->SetSprite(&sprite);
    // The size comes from the sprite's rect, not from the texture's 512 x 256.
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform().Size(), Vector2(96, 64));
}

} // namespace
} // namespace engine
