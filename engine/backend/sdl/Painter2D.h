// Painter2D: the 2D drawing the window does over the 3D image — solid and textured polygons and laid-out
// text — written straight into a Dear ImGui draw list (ImGui is only the painter: no ImGui windows or
// widgets). Coordinates are gui space: window pixels from the top-left corner, y down, as ImGui's;
// Affine2D maps a shape's own space (a rectangle's, a text block's) there, so rotated and scaled
// rectangles are drawn exactly where their transforms put them. Nothing is anti-aliased: edges fall on the
// pixels the geometry covers, the same on every run.
#pragma once

#include "engine/backend/sdl/FontSet.h"
#include "engine/backend/sdl/GlyphLayout.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <imgui.h>

#include <span>

namespace engine {

// p ↦ origin + x · p.x + y · p.y.
struct Affine2D {
    Vector2 origin;
    Vector2 x{1.0f, 0.0f};
    Vector2 y{0.0f, 1.0f};

    Vector2 Apply(Vector2 p) const { return origin + x * p.x + y * p.y; }
    static Affine2D Translation(Vector2 offset) { return {offset, {1.0f, 0.0f}, {0.0f, 1.0f}}; }
};

class Painter2D {
public:
    Painter2D(ImDrawList& list, const FontSet& fonts) : list_(&list), fonts_(&fonts) {}

    // A convex polygon given as a triangle fan around its first point.
    void FillFan(std::span<const Vector2> points, Color color);
    // The same with a texture: `uvs` runs parallel to `points` (ImGui's convention: v = 0 at the top).
    void TexturedFan(std::span<const Vector2> points, std::span<const Vector2> uvs, ImTextureID texture,
                     Color color);
    void FillRect(const Rect& rect, Color color);
    // Glyphs of a text block, mapped from layout space.
    void DrawText(const GlyphBlock& block, const Affine2D& toGui);

    // Clipping (intersected with the current clip), in gui space.
    void PushClip(const Rect& rect);
    void PopClip();

    const FontSet& Fonts() const { return *fonts_; }
    ImDrawList& List() { return *list_; }

    static ImU32 Pack(Color color);

private:
    ImDrawList* list_;
    const FontSet* fonts_;
};

} // namespace engine
