// Shared set-up of the interface tests: a fresh engine with the default 1080 x 1920 screen, helpers to
// build canvases and rectangles, and pointer input fed through the engine's input like a backend would.
#pragma once

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/TestHost.h"

#include <string>

namespace engine::test {

class UiTest : public EngineTest {
protected:
    void SetUp() override { Screen::Reset(); }
    void TearDown() override {
        EngineTest::TearDown();
        Screen::Reset();
    }

    static Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        GameObject* object = GameObject::Create(name);
        RectTransform::Ensure(*object);
        auto* canvas = object->AddComponent<Canvas>();
        canvas->SetSortOrder(sortOrder);
        return canvas;
    }

    // A rectangle of `size` whose centre sits `center` from the middle of its parent (point anchors and
    // pivot in the middle).
    static RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 center, Vector2 size) {
        GameObject* object = GameObject::Create(name, parent);
        RectTransform& rect = RectTransform::Ensure(*object);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(center);
        return &rect;
    }

    template <class T>
    static T* MakeGraphic(const std::string& name, Transform* parent, Vector2 center, Vector2 size) {
        return MakeRect(name, parent, center, size)->GetGameObject()->template AddComponent<T>();
    }

    void PointerDown(Vector2 position) {
        Input::Feed(PointerEvent{PointerAction::Down, position, 0});
        RunFrame();
    }
    void PointerUp(Vector2 position) {
        Input::Feed(PointerEvent{PointerAction::Up, position, 0});
        RunFrame();
    }
    void PointerMove(Vector2 position) {
        Input::Feed(PointerEvent{PointerAction::Move, position, 0});
        RunFrame();
    }
    void Tap(Vector2 position) {
        PointerDown(position);
        PointerUp(position);
    }
};

} // namespace engine::test
