// Shared set-up of the backend tests: an SDL backend on the off-screen video driver (no display needed)
// serving a fresh engine on a virtual clock, the scene the render tests draw (a lit mesh, a canvas title
// and a canvas button), PNG reading and pixel helpers.
#pragma once

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestHost.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::test {

// An RGB picture, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    static Picture Load(const std::filesystem::path& file) {
        Picture picture;
        int channels = 0;
        stbi_uc* data = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3);
        if (data != nullptr) {
            picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width * picture.height * 3));
            stbi_image_free(data);
        }
        return picture;
    }

    // The pixel at a screen point (pixels from the bottom-left, as the engine counts).
    Color32 AtScreen(Vector2 screen) const {
        const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
        const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return Color32(rgb[at], rgb[at + 1], rgb[at + 2], 255);
    }
};

inline int Distance(Color32 a, Color32 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// A screen rectangle (bottom-left origin) from a rect transform's corners.
inline Rect ScreenRect(const RectTransform& rect) {
    const std::array<Vector3, 4> corners = rect.WorldCorners();
    return Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

// The scene every render test draws: a lit orange cube (its colour from a property block) under a
// camera, a white title with a red rich-text word at the top of a canvas and a green button with a black
// label near its bottom.
struct TestScene {
    static constexpr Color kCubeColor{1.0f, 0.5f, 0.1f, 1.0f};
    static constexpr Color kTitleColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color kButtonColor{0.2f, 0.7f, 0.3f, 1.0f};
    static constexpr Color kLabelColor{0.0f, 0.0f, 0.0f, 1.0f};

    Camera* camera = nullptr;
    GameObject* cube = nullptr;
    Canvas* canvas = nullptr;
    Text* title = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    int clicks = 0;

    void Build() {
        GameObject* eye = GameObject::Create("Main Camera");
        eye->SetTag(Camera::kMainCameraTag);
        eye->GetTransform()->SetPosition({0.0f, 0.0f, -6.0f});
        camera = eye->AddComponent<Camera>();

        GameObject* sun = GameObject::Create("Sun");
        sun->GetTransform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
        sun->AddComponent<Light>();

        cube = Primitives::CreatePrimitive(PrimitiveType::Cube);
        cube->GetTransform()->SetPosition({0.0f, 0.5f, 0.0f});
        cube->GetTransform()->SetEulerAngles({30.0f, 45.0f, 0.0f});
        cube->GetTransform()->SetLocalScale({1.6f, 1.6f, 1.6f});
        MaterialPropertyBlock block;
        block.SetColor("_Color", kCubeColor);
        cube->GetComponent<MeshRenderer>()->SetPropertyBlock(block);

        GameObject* root = GameObject::Create("Canvas");
        RectTransform::Ensure(*root);
        canvas = root->AddComponent<Canvas>();

        title = MakeGraphic<Text>("Title", &canvas->GetRectTransform(), {0.5f, 1.0f}, {0.0f, -200.0f},
                                  {900.0f, 180.0f});
        title->SetText("Wheel <b><color=#FF2020>Race</color></b>");
        title->SetFontSize(110);
        title->SetAlignment(TextAnchor::MiddleCenter);
        title->SetColor(kTitleColor);

        Image* face = MakeGraphic<Image>("Start", &canvas->GetRectTransform(), {0.5f, 0.0f}, {0.0f, 320.0f},
                                         {640.0f, 200.0f});
        face->SetColor(kButtonColor);
        button = face->GetGameObject()->AddComponent<Button>();
        button->OnClick().Add(Callback<void()>(this, [this] { ++clicks; }));
        label =
            MakeGraphic<Text>("Label", face->GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 160.0f});
        label->SetText("START");
        label->SetFontSize(90);
        label->SetAlignment(TextAnchor::MiddleCenter);
        label->SetColor(kLabelColor);
        label->SetRaycastTarget(false);
    }

    // A rectangle anchored at a point of its parent, `offset` from it, of a size.
    template <class T>
    static T* MakeGraphic(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset,
                          Vector2 size) {
        GameObject* object = GameObject::Create(name, parent);
        RectTransform& rect = RectTransform::Ensure(*object);
        rect.SetAnchorMin(anchor);
        rect.SetAnchorMax(anchor);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(offset);
        return object->AddComponent<T>();
    }
};

inline SdlBackendOptions OffscreenOptions(int width = 540, int height = 960) {
    SdlBackendOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    options.vsync = false;
    options.frameCap = 0.0;
    options.audio = false;
    return options;
}

// An off-screen window serving a fresh engine. The backend outlives the host, as it must.
class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Reset();
        Screen::Reset();
        backend = std::make_unique<SdlBackend>(Options());
        host = std::make_unique<TestHost>();
        backend->Attach(host->Get());
    }
    void TearDown() override {
        host.reset();
        backend.reset();
        Application::Reset();
        Screen::Reset();
    }
    virtual SdlBackendOptions Options() const { return OffscreenOptions(); }

    // One frame as the boot sequence runs it: the host's frame, then the backend's presentation.
    void Frame() {
        host->RunFrame();
        backend->EndFrame();
    }

    std::filesystem::path TempFile(const std::string& name) const {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / "qv-backend-tests" / info->test_suite_name();
        std::filesystem::create_directories(folder);
        return folder / (std::string(info->name()) + "-" + name);
    }

    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<TestHost> host;
};

} // namespace engine::test
