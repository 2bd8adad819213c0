// The SDL backend's pictures: a frame with a lit mesh, a canvas title and a canvas button drawn through
// the off-screen video driver and checked pixel by pixel against where the layout puts them; the same
// frame in a real window under Xvfb (when xvfb-run is installed); particles and world texts; image fills,
// rotation and canvas-group alpha; gui buttons; screenshots before any frame.
#include "BackendTestSupport.h"

#include "engine/core/Errors.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/gui/Gui.h"
#include "engine/render/WorldText.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#if __has_include("engine/uitk/Document.h")
// Set in both branches, so the element-tree test near the end can be left out with a plain #if
// where the module is absent.
#define QV_TEST_UITK 1
#include "engine/uitk/Document.h"
#include "engine/uitk/Label.h"
#else
#define QV_TEST_UITK 0
#endif

namespace engine::test {
namespace {

// Does two jobs for the Xvfb test: its presence switches the child test on, and its value is the
// file the child writes. Parent and child are the same program and share this name.
constexpr const char* kFrameOutVariable = "QV_BACKEND_FRAME_OUT";

// Pixels of a picture inside (or outside) a screen rectangle that a predicate accepts.
template <class Accept>
int CountPixels(const Picture& picture, const Rect& area, bool inside, Accept accept) {
    // Scans the whole picture and keeps the pixels whose place matches the flag: inside the area
    // when it is true, everywhere else when it is false.
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Tests the middle of each pixel, so an area edge on a whole number never falls on a
            // sample. Picture rows run down while screen y runs up: in a picture 960 high, row 0
            // is at 959.5.
            const Vector2 screen{static_cast<float>(x) + 0.5f,
                                 static_cast<float>(picture.height - 1 - y) + 0.5f};
            if (area.Contains(screen) != inside) {
                continue;
            }
            if (accept(picture.AtScreen(screen))) {
                ++count;
            }
        }
    }
    return count;
}

// Adds a margin before counting outside an area, so that soft glyph edges that spill over by a
// pixel do not count as misplaced text.
Rect Grown(const Rect& rect, float by) {
    return Rect::MinMaxRect(rect.XMin() - by, rect.YMin() - by, rect.XMax() + by, rect.YMax() + by);
}

// The colour tests use wide limits. Smoothed edge pixels blend with what lies behind them and
// often miss the limit, so the counts cover mainly the solid parts of the glyphs.
bool IsWhite(Color32 c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}
// The title's red word, not the cube's orange (whose green is half its red).
bool IsRed(Color32 c) {
    // The division is on whole numbers: a red of 200 allows at most 49 of green and of blue.
    return c.r > 180 && c.g < c.r / 4 && c.b < c.r / 4;
}
bool IsBlack(Color32 c) {
    return c.r < 40 && c.g < 40 && c.b < 40;
}

// Returns the first match in PATH order, as a shell would pick it. With PATH unset the stream is
// empty and nothing is found. Empty entries are skipped, and the error code keeps an unreadable
// folder from throwing.
std::optional<std::filesystem::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        std::error_code error;
        if (!folder.empty() && std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

class SdlRenderTest : public SdlBackendTest {
protected:
    // The test scene after two frames, as a PNG read back.
    Picture DrawScene(const std::string& name) {
        // The picture goes through a PNG file and back, so the tests also cover writing the
        // screenshot. SdlWindowFrame repeats the same build and the same two frames, and a change
        // here has to be made there too.
        scene.Build();
        Frame();
        Frame();
        const std::filesystem::path file = TempFile(name);
        backend->SaveScreenshot(file);
        return Picture::Load(file);
    }

    TestScene scene;
};

TEST_F(SdlRenderTest, DrawsTheMeshTheTitleAndTheButtonWhereTheLayoutPutsThem) {
    const Picture picture = DrawScene("scene.png");
    // The sample points and sums below assume this size, so a mismatch ends the test here.
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);

    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        // Packs the three channels into one number so that the set counts distinct colours.
        // Shading and smoothed text give far more than 50, while a frame that was only cleared
        // gives one.
        colours.insert(picture.rgb[i] << 16 | picture.rgb[i + 1] << 8 | picture.rgb[i + 2]);
    }
    EXPECT_GT(colours.size(), 50u) << "the frame is (nearly) blank";

    // The camera's clear colour where nothing is drawn.
    Color background = scene.camera->BackgroundColor();
    // The picture keeps three channels and no alpha, so the expected colour is made opaque before
    // the comparison.
    background.a = 1.0f;
    // One sample near the bottom-left corner and one near the right edge. The tolerance of 1
    // allows for rounding to 8 bits.
    EXPECT_LE(Distance(picture.AtScreen({4.0f, 4.0f}), background), 1);
    EXPECT_LE(Distance(picture.AtScreen({535.0f, 600.0f}), background), 1);

    // The cube: lit orange at its centre, a face brighter than another, background beside it.
    const Vector3 centre = scene.camera->WorldToScreenPoint(scene.cube->GetTransform()->Position());
    // The expected place comes from the camera's own projection, so this also checks that drawing
    // and WorldToScreenPoint agree.
    const Color32 middle = picture.AtScreen({centre.x, centre.y});
    EXPECT_GT(Distance(middle, background), 60);
    EXPECT_GT(middle.r, middle.g);
    EXPECT_GT(middle.g, middle.b);
    const Vector3 aside =
        scene.camera->WorldToScreenPoint(scene.cube->GetTransform()->Position() + Vector3(2.2f, 0.0f, 0.0f));
    // The sample lies 2.2 world units to the side of the centre, so a cube drawn too large or
    // shifted that way would cover it.
    EXPECT_LE(Distance(picture.AtScreen({aside.x, aside.y}), background), 1);

    // The title: white and red (the rich-text colour) glyphs inside its rectangle, none outside.
    const Rect title = ScreenRect(scene.title->GetRectTransform());
    // The title is centred across 540 pixels. Its top edge is 960 - 100 + 45 = 905, from a centre
    // 100 pixels below the top and half a height of 45.
    EXPECT_NEAR(title.Center().x, 270.0f, 0.5f);
    EXPECT_NEAR(title.YMax(), 960.0f - 100.0f + 45.0f, 0.5f);
    // Finding both colours shows that the colour markup is applied to one part of the text only.
    // The outside counts would catch glyphs that overflow or are drawn twice.
    EXPECT_GT(CountPixels(picture, title, true, IsWhite), 300);
    EXPECT_GT(CountPixels(picture, title, true, IsRed), 300);
    EXPECT_EQ(CountPixels(picture, Grown(title, 2.0f), false, IsWhite), 0);
    EXPECT_EQ(CountPixels(picture, Grown(title, 2.0f), false, IsRed), 0);

    // The button: its colour up to its edges, the background just outside, the black label inside.
    const Rect button =
        ScreenRect(scene.button->GetTransform()->GetGameObject()->GetComponent<Image>()->GetRectTransform());
    EXPECT_NEAR(button.Width(), 320.0f, 0.5f);
    // The bottom edge is 160 - 50 = 110 pixels up.
    EXPECT_NEAR(button.YMin(), 160.0f - 50.0f, 0.5f);
    // Samples two pixels in from each corner, then three pixels out from the middle of each side
    // below. Together they pin the drawn box to the layout within a few pixels, so a shift or a
    // wrong scale fails.
    for (const Vector2 inside :
         {Vector2(button.XMin() + 2, button.YMin() + 2), Vector2(button.XMax() - 2, button.YMax() - 2),
          Vector2(button.XMin() + 2, button.YMax() - 2), Vector2(button.XMax() - 2, button.YMin() + 2)}) {
        EXPECT_LE(Distance(picture.AtScreen(inside), TestScene::kButtonColor), 1) << inside.ToString();
    }
    for (const Vector2 outside :
         {Vector2(button.XMin() - 3, button.Center().y), Vector2(button.XMax() + 3, button.Center().y),
          Vector2(button.Center().x, button.YMin() - 3), Vector2(button.Center().x, button.YMax() + 3)}) {
        EXPECT_LE(Distance(picture.AtScreen(outside), background), 1) << outside.ToString();
    }
    const Rect label = ScreenRect(scene.label->GetRectTransform());
    EXPECT_GT(CountPixels(picture, label, true, IsBlack), 300);
    // This counts over the whole picture, so the clear colour and the darkest face of the cube
    // must each keep some channel at 40 or more. Keep that in mind when changing the scene's
    // colours or light.
    EXPECT_EQ(CountPixels(picture, Grown(label, 2.0f), false, IsBlack), 0);

    // A cube has 6 faces of 2 triangles, which makes 12. The three canvas items are the title, the
    // button's image and its label.
    const FrameStats& stats = backend->LastFrame();
    EXPECT_EQ(stats.cameras, 1u);
    EXPECT_EQ(stats.meshes, 1u);
    EXPECT_EQ(stats.triangles, 12u);
    EXPECT_EQ(stats.canvasItems, 3u);
}

// Child mode of the Xvfb test: draws the scene in a real window and writes it where the parent asked.
class SdlWindowFrame : public SdlRenderTest {
protected:
    // The skip comes before the base set-up, so an ordinary run never opens a real window.
    // GoogleTest still calls TearDown after a skip, so the base class has to cope with a set-up
    // that never ran.
    void SetUp() override {
        if (std::getenv(kFrameOutVariable) == nullptr) {
            GTEST_SKIP() << "runs only as the child of the Xvfb test";
        }
        SdlRenderTest::SetUp();
    }
    // Changes only the off-screen flag. Size and all other options must stay equal, or the two
    // pictures could not be compared pixel by pixel.
    SdlBackendOptions Options() const override {
        SdlBackendOptions options = OffscreenOptions();
        options.offscreen = false;
        return options;
    }
};

TEST_F(SdlWindowFrame, WritesTheTestSceneForComparison) {
    // Makes sure that the frame comes from a real X11 window. On another driver the comparison
    // would prove nothing about windows.
    ASSERT_EQ(backend->VideoDriver(), "x11");
    scene.Build();
    Frame();
    Frame();
    // The path cannot be null here, because SetUp skips the test when the variable is unset.
    backend->SaveScreenshot(std::getenv(kFrameOutVariable));
}

// Draws the scene off-screen in this process, then starts this same program again under a virtual
// X server to draw it in a window, and compares the two files.
TEST_F(SdlRenderTest, TheSameFrameInARealWindowUnderXvfbGivesTheSamePicture) {
    const std::optional<std::filesystem::path> xvfb = FindProgram("xvfb-run");
    if (!xvfb) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const Picture offscreen = DrawScene("offscreen.png");
    const std::filesystem::path windowed = TempFile("xvfb.png");
    const std::filesystem::path log = TempFile("xvfb.log");
    // Clears a picture left by an earlier run, so that a child that wrote nothing cannot pass with
    // an old file.
    std::filesystem::remove(windowed);
    // Removing the two variables keeps SDL from being steered away from X11. The -a option lets
    // xvfb-run pick a free display number, and the 1080 x 1920 screen has room for the whole
    // window. The link /proc/self/exe leads to the running test program, and the filter limits the
    // child to the one drawing test, so it cannot start further children.
    const std::string command =
        "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY " + std::string(kFrameOutVariable) + "='" +
        windowed.string() + "' '" + xvfb->string() + "' -a -s '-screen 0 1080x1920x24' '" +
        std::filesystem::read_symlink("/proc/self/exe").string() +
        "' --gtest_filter=SdlWindowFrame.WritesTheTestSceneForComparison > '" + log.string() + "' 2>&1";
    // Waits until the child has ended. A failed test makes the child return a non-zero status, and
    // its log is added to the message because its output is not shown otherwise.
    const int status = std::system(command.c_str());
    std::ifstream output(log);
    const std::string childLog((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
    ASSERT_EQ(status, 0) << childLog;
    const Picture real = Picture::Load(windowed);
    ASSERT_EQ(real.width, offscreen.width) << childLog;
    ASSERT_EQ(real.height, offscreen.height);
    // Both sizes were checked above, so one index means the same channel in both pictures. No
    // difference at all is allowed; the largest one is kept only to tell a rounding change from a
    // wrong picture.
    int differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < real.rgb.size(); ++i) {
        const int difference = std::abs(real.rgb[i] - offscreen.rgb[i]);
        differing += difference != 0 ? 1 : 0;
        largest = std::max(largest, difference);
    }
    EXPECT_EQ(differing, 0) << "largest channel difference " << largest;
}

TEST_F(SdlRenderTest, DrawsParticlesAsDiscsAndWorldTextsAtTheirPlace) {
    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag(Camera::kMainCameraTag);
    eye->GetTransform()->SetPosition({0.0f, 0.0f, -6.0f});
    Camera* camera = eye->AddComponent<Camera>();
    camera->SetBackgroundColor(Color::Black());

    GameObject* sparks = GameObject::Create("Sparks");
    sparks->GetTransform()->SetPosition({-1.2f, -1.0f, 0.0f});
    auto* system = sparks->AddComponent<ParticleSystem>();
    // Automatic play, emission, shape, speed and gravity are all turned off, so the particles from
    // Emit stay exactly at the object's position. The lifetime of 10 seconds keeps them alive
    // until the frame is drawn.
    system->SetPlayOnAwake(false);
    system->SetEmissionEnabled(false);
    system->SetShapeEnabled(false);
    system->SetStartSpeed(0.0f);
    system->SetStartSize(0.8f);
    system->SetStartLifetime(10.0f);
    system->SetGravityModifier(0.0f);
    system->SetStartColor(Color::Magenta());
    // All four land on the same spot and look like one disc. Only the statistics at the end tell
    // them apart.
    system->Emit(4);

    GameObject* tag = GameObject::Create("Tag");
    tag->GetTransform()->SetPosition({1.2f, 1.0f, 0.0f});
    auto* text = tag->AddComponent<WorldText>();
    text->SetText("88");
    text->SetSize(0.8f);
    text->SetColor(Color::Yellow());

    Frame();
    const std::filesystem::path file = TempFile("effects.png");
    backend->SaveScreenshot(file);
    const Picture picture = Picture::Load(file);

    const Vector3 spark = camera->WorldToScreenPoint(sparks->GetTransform()->Position());
    EXPECT_LE(Distance(picture.AtScreen({spark.x, spark.y}), Color::Magenta()), 2);
    // A disc, not a square: its bounding square's corner stays dark.
    const float radius =
        camera->WorldToScreenPoint(sparks->GetTransform()->Position() + Vector3(0.4f, 0, 0)).x - spark.x;
    // The radius is 0.4 world units, half the start size of 0.8, projected to pixels. A point 0.95
    // of it along both axes is about 1.34 radii from the centre, outside the disc but still inside
    // its square.
    EXPECT_LE(
        Distance(picture.AtScreen({spark.x + radius * 0.95f, spark.y + radius * 0.95f}), Color::Black()), 2);

    const Vector3 at = camera->WorldToScreenPoint(tag->GetTransform()->Position());
    const float half =
        camera->WorldToScreenPoint(tag->GetTransform()->Position() + Vector3(0.8f, 0, 0)).x - at.x;
    // A square reaching 0.8 world units, the text's size, to each side of the object. All yellow
    // pixels must lie in it, so the text has to sit around its object's position.
    const Rect around = Rect::MinMaxRect(at.x - half, at.y - half, at.x + half, at.y + half);
    const auto yellow = [](Color32 c) { return c.r > 180 && c.g > 180 && c.b < 80; };
    EXPECT_GT(CountPixels(picture, around, true, yellow), 100);
    EXPECT_EQ(CountPixels(picture, around, false, yellow), 0);

    EXPECT_EQ(backend->LastFrame().particles, 4u);
    EXPECT_EQ(backend->LastFrame().worldTexts, 1u);
}

// One image of 400 x 400 canvas units (200 x 200 pixels in the 540 x 960 window) in the middle of the
// screen, with no camera (black behind it); samples in pixels from the screen's centre.
struct FillCase {
    const char* name;
    ImageType type;
    ImageFillMethod method;
    // Its meaning depends on the method: a side for the horizontal and vertical fills, a starting
    // direction for the radial one. The Simple cases pass 0.
    std::int32_t origin;
    float amount;
    float groupAlpha;
    float rotation; // degrees about the screen's normal
    // Offsets with y upwards. The image ends 100 pixels from the centre, so unturned cases use
    // points such as 95 for inside and 105 for outside.
    std::vector<Vector2> red;
    std::vector<Vector2> black;
    std::vector<Vector2> halfRed;
};

class CanvasFillTest : public SdlBackendTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(CanvasFillTest, ShowsTheVisiblePartOfTheImage) {
    const FillCase& c = GetParam();
    GameObject* root = GameObject::Create("Canvas");
    RectTransform::Ensure(*root);
    auto* canvas = root->AddComponent<Canvas>();
    GameObject* group = GameObject::Create("Group", &canvas->GetRectTransform());
    RectTransform::Ensure(*group).SetSizeDelta({1080.0f, 1920.0f});
    // The alpha is set on the parent and the image itself stays opaque red, so a half-red pixel
    // can come only from the group's alpha being passed down.
    group->AddComponent<CanvasGroup>()->SetAlpha(c.groupAlpha);
    auto* image = TestScene::MakeGraphic<Image>("Image", group->GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                                {400.0f, 400.0f});
    image->SetColor(Color::Red());
    image->SetType(c.type);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    // A positive angle about z turns the image about its centre, in degrees.
    image->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, c.rotation});
    Frame();
    const std::filesystem::path file = TempFile("fill.png");
    backend->SaveScreenshot(file);
    const Picture picture = Picture::Load(file);
    const Vector2 centre{270.0f, 480.0f};
    for (const Vector2& p : c.red) {
        EXPECT_LE(Distance(picture.AtScreen(centre + p), Color::Red()), 1) << p.ToString();
    }
    for (const Vector2& p : c.black) {
        EXPECT_LE(Distance(picture.AtScreen(centre + p), Color::Black()), 1) << p.ToString();
    }
    // Red at alpha 0.5 over black gives 0.5, which has no exact 8-bit value, so the tolerance is 2
    // here.
    for (const Vector2& p : c.halfRed) {
        EXPECT_LE(Distance(picture.AtScreen(centre + p), Color(0.5f, 0.0f, 0.0f)), 2) << p.ToString();
    }
}

// Samples sit close to the fill's edge. The horizontal half ends at x = 0, between -5 and 5. A
// quarter from the top covers 50 of 200 pixels, so y = 55 is red and 45 is black. The radial
// quarter is the upper right. Turned by 45 degrees, the corners reach 141 pixels along the axes,
// so 135 is red, while (95, 95) lies 134 pixels out where the side is only 100 away.
INSTANTIATE_TEST_SUITE_P(Images, CanvasFillTest,
                         ::testing::Values(FillCase{"Simple",
                                                    ImageType::Simple,
                                                    ImageFillMethod::Radial360,
                                                    0,
                                                    1.0f,
                                                    1.0f,
                                                    0.0f,
                                                    {{-95, -95}, {95, 95}, {-95, 95}, {95, -95}},
                                                    {{-105, 0}, {105, 0}, {0, 105}, {0, -105}},
                                                    {}},
                                           FillCase{"HorizontalHalfFromTheLeft",
                                                    ImageType::Filled,
                                                    ImageFillMethod::Horizontal,
                                                    Image::kOriginLeft,
                                                    0.5f,
                                                    1.0f,
                                                    0.0f,
                                                    {{-95, 0}, {-5, 90}},
                                                    {{5, 0}, {95, -90}},
                                                    {}},
                                           FillCase{"VerticalQuarterFromTheTop",
                                                    ImageType::Filled,
                                                    ImageFillMethod::Vertical,
                                                    Image::kOriginTop,
                                                    0.25f,
                                                    1.0f,
                                                    0.0f,
                                                    {{0, 95}, {-90, 55}},
                                                    {{0, 45}, {0, -90}},
                                                    {}},
                                           FillCase{"RadialQuarterClockwiseFromTheTop",
                                                    ImageType::Filled,
                                                    ImageFillMethod::Radial360,
                                                    Image::kRadialTop,
                                                    0.25f,
                                                    1.0f,
                                                    0.0f,
                                                    {{50, 50}, {90, 10}, {10, 90}},
                                                    {{-50, 50}, {50, -50}, {-50, -50}},
                                                    {}},
                                           FillCase{"FadedByItsCanvasGroup",
                                                    ImageType::Simple,
                                                    ImageFillMethod::Radial360,
                                                    0,
                                                    1.0f,
                                                    0.5f,
                                                    0.0f,
                                                    {},
                                                    {{0, 105}},
                                                    {{0, 0}, {90, -90}}},
                                           FillCase{"TurnedByItsTransform",
                                                    ImageType::Simple,
                                                    ImageFillMethod::Radial360,
                                                    0,
                                                    1.0f,
                                                    1.0f,
                                                    45.0f,
                                                    {{0, 135}, {135, 0}, {0, 0}},
                                                    {{95, 95}, {-95, -95}},
                                                    {}}),
                         [](const ::testing::TestParamInfo<FillCase>& info) {
                             return std::string(info.param.name);
                         });

// Draws one gui button of the default skin at a gui rectangle (top-left origin).
class GuiButtonDrawer : public Component {
public:
    // The click result is dropped, since only the drawing matters here.
    void OnGui() override { Gui::Button(Rect(20.0f, 30.0f, 200.0f, 60.0f), "Load next"); }
};

TEST_F(SdlBackendTest, PaintsGuiButtonsAtTheirGuiRectangle) {
    GameObject::Create("Overlay")->AddComponent<GuiButtonDrawer>();
    Frame();
    Frame();
    const std::filesystem::path file = TempFile("gui.png");
    backend->SaveScreenshot(file);
    const Picture picture = Picture::Load(file);
    // The default button background (0.25 grey at 0.9 alpha) over black; gui y runs down from the top.
    const Color expected(0.225f, 0.225f, 0.225f);
    // The button covers x from 20 to 220 and y from 30 to 90 in gui units. The first two samples
    // lie two pixels inside opposite corners, the next two just past the left and bottom sides.
    EXPECT_LE(Distance(picture.AtScreen({22.0f, 960.0f - 32.0f}), expected), 2);
    EXPECT_LE(Distance(picture.AtScreen({218.0f, 960.0f - 88.0f}), expected), 2);
    EXPECT_LE(Distance(picture.AtScreen({18.0f, 960.0f - 60.0f}), Color::Black()), 1);
    EXPECT_LE(Distance(picture.AtScreen({120.0f, 960.0f - 92.0f}), Color::Black()), 1);
    // Its text, light grey, inside.
    const Rect rect = Rect::MinMaxRect(20.0f, 960.0f - 90.0f, 220.0f, 960.0f - 30.0f);
    // The background's red is about 57 of 255, so a limit of 150 counts only the text.
    EXPECT_GT(CountPixels(picture, rect, true, [](Color32 c) { return c.r > 150; }), 50);
    // A button's background and text together count as one command.
    EXPECT_EQ(backend->LastFrame().guiCommands, 1u);
}

#if QV_TEST_UITK
// Everything is halved on the way to the window: the box covers x from 50 to 250 and y from 100 to
// 175, and the border of 4 units becomes 2 pixels wide.
TEST_F(SdlBackendTest, PaintsElementTreesWithTheirBoxBorderAndText) {
    auto* document = GameObject::Create("Panel")->AddComponent<uitk::Document>();
    auto* label = document->Root()->AddNew<uitk::Label>("Debug", "Title");
    // 200 x 75 pixels at (50, 100) from the top-left once the document scales 1080 x 1920 to the window.
    label->SetInlineStyle(uitk::StyleDeclarations::Parse(
        R"({"position": "absolute", "left": 100, "top": 200, "width": 400, "height": 150,
            "background-color": "#3060C0", "border-width": 4, "border-color": "#FFFFFF",
            "font-size": 60, "color": "#FFFF00", "padding": 0})"));
    Frame();
    Frame();
    const std::filesystem::path file = TempFile("elements.png");
    backend->SaveScreenshot(file);
    const Picture picture = Picture::Load(file);
    // Turns a point measured from the top-left into the bottom-left form that AtScreen expects.
    const auto gui = [](float x, float y) { return Vector2(x, 960.0f - y); };
    const Color blue(0x30 / 255.0f, 0x60 / 255.0f, 0xC0 / 255.0f);
    // The half steps hit pixel centres. (50.5, 100.5) is the very first pixel of the box, and
    // (249.5, 174.5) is the last.
    EXPECT_LE(Distance(picture.AtScreen(gui(50.5f, 100.5f)), Color::White()), 1); // the border
    EXPECT_LE(Distance(picture.AtScreen(gui(249.5f, 174.5f)), Color::White()), 1);
    EXPECT_LE(Distance(picture.AtScreen(gui(240.5f, 165.5f)), blue), 1);          // the background
    EXPECT_LE(Distance(picture.AtScreen(gui(48.5f, 140.5f)), Color::Black()), 1); // outside
    EXPECT_LE(Distance(picture.AtScreen(gui(252.5f, 140.5f)), Color::Black()), 1);
    // The box without its 2-pixel border. White would fail the blue limit below anyway, so only
    // yellow glyph pixels are counted.
    const Rect box = Rect::MinMaxRect(52.0f, 960.0f - 173.0f, 248.0f, 960.0f - 102.0f);
    EXPECT_GT(CountPixels(picture, box, true, [](Color32 c) { return c.r > 200 && c.g > 200 && c.b < 80; }),
              50);
    // Background, border and text of one element count as a single item.
    EXPECT_EQ(backend->LastFrame().elementItems, 1u);
}
#endif

// No Frame() runs before the call, so there is no picture to save. The caller must get an
// exception of this type and not a blank file.
TEST_F(SdlBackendTest, AScreenshotBeforeTheFirstFrameSaysSo) {
    EXPECT_THROW(backend->SaveScreenshot(TempFile("none.png")), InvalidOperationException);
}

TEST_F(SdlBackendTest, AScreenshotIntoAnUnwritablePlaceNamesTheFile) {
    // Draws a frame first. Otherwise the call would fail for want of a picture, and the file would
    // not be the cause.
    Frame();
    try {
        // Linux lets nobody create folders or files of their own under /proc, not even root, so
        // this fails on every account.
        backend->SaveScreenshot("/proc/no-such-folder/shot.png");
        FAIL() << "expected an error";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("/proc/no-such-folder/shot.png"), std::string::npos);
    }
}

} // namespace
} // namespace engine::test
