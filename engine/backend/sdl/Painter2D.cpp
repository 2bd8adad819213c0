// Painter2D: raw ImGui draw-list primitives (fans and quads) for the window's 2D layers.
#include "engine/backend/sdl/Painter2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Writes coloured shapes, textured shapes and glyph quads straight into an ImGui draw list as
// indexed triangles. Callers' points go in unchanged, while glyph corners first pass through a
// transform from layout space to gui space. Solid fills sample the font atlas's white spot, so
// they can share a texture with text. Every primitive reserves its exact vertex and index counts
// before writing them.
ImVec2 ToIm(Vector2 v) {
    return {v.x, v.y};
}

} // namespace

ImU32 Painter2D::Pack(Color color) {
    const auto channel = [](float value) {
        // Clamping keeps an out-of-range channel from spilling into its neighbours' bits; 0.5
        // becomes 128.
        return static_cast<ImU32>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return IM_COL32(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

// Triangles all share the first point, so the outline should be convex. Four points give the
// triangles 0-1-2 and 0-2-3, hence (4 - 2) * 3 = 6 indices.
void Painter2D::FillFan(std::span<const Vector2> points, Color color) {
    if (points.size() < 3 || color.a <= 0.0f) {
        return;
    }
    const ImVec2 white = fonts_->WhiteUv();
    const ImU32 packed = Pack(color);
    const auto count = static_cast<int>(points.size());
    list_->PrimReserve((count - 2) * 3, count);
    // Read after `PrimReserve`, which may restart the vertex numbering, and before the vertex
    // writes, which advance it.
    const auto base = static_cast<ImDrawIdx>(list_->_VtxCurrentIdx);
    for (const Vector2& point : points) {
        list_->PrimWriteVtx(ToIm(point), white, packed);
    }
    for (int i = 1; i + 1 < count; ++i) {
        list_->PrimWriteIdx(base);
        list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
}

void Painter2D::TexturedFan(std::span<const Vector2> points, std::span<const Vector2> uvs,
                            ImTextureID texture, Color color) {
    if (points.size() < 3 || uvs.size() != points.size() || color.a <= 0.0f) {
        return;
    }
    const ImU32 packed = Pack(color);
    const auto count = static_cast<int>(points.size());
    // The texture is set before reserving because changing it can start a new draw command, and
    // the reserved indices must be counted in that one.
    list_->PushTextureID(texture);
    list_->PrimReserve((count - 2) * 3, count);
    const auto base = static_cast<ImDrawIdx>(list_->_VtxCurrentIdx);
    for (std::size_t i = 0; i < points.size(); ++i) {
        list_->PrimWriteVtx(ToIm(points[i]), ToIm(uvs[i]), packed);
    }
    for (int i = 1; i + 1 < count; ++i) {
        list_->PrimWriteIdx(base);
        list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    list_->PopTextureID();
}

void Painter2D::FillRect(const Rect& rect, Color color) {
    const Vector2 corners[4] = {{rect.XMin(), rect.YMin()},
                                {rect.XMax(), rect.YMin()},
                                {rect.XMax(), rect.YMax()},
                                {rect.XMin(), rect.YMax()}};
    FillFan(corners, color);
}

void Painter2D::DrawText(const GlyphBlock& block, const Affine2D& toGui) {
    if (block.glyphs.empty()) {
        return;
    }
    // The atlas is the draw list's default texture, so glyphs need no texture change.
    list_->PrimReserve(static_cast<int>(block.glyphs.size()) * 6, static_cast<int>(block.glyphs.size()) * 4);
    for (const GlyphQuad& glyph : block.glyphs) {
        // Transforming all four corners, not just two, lets rotated or sheared text keep its
        // shape; the texture corners follow the same order.
        const ImVec2 a = ToIm(toGui.Apply(glyph.min));
        const ImVec2 b = ToIm(toGui.Apply({glyph.max.x, glyph.min.y}));
        const ImVec2 c = ToIm(toGui.Apply(glyph.max));
        const ImVec2 d = ToIm(toGui.Apply({glyph.min.x, glyph.max.y}));
        list_->PrimQuadUV(a, b, c, d, ToIm(glyph.uvMin), {glyph.uvMax.x, glyph.uvMin.y}, ToIm(glyph.uvMax),
                          {glyph.uvMin.x, glyph.uvMax.y}, Pack(glyph.color));
    }
}

void Painter2D::PushClip(const Rect& rect) {
    // The last argument intersects the rectangle with the current clip, so a nested clip can only
    // narrow the area. Each push needs a matching `PopClip`.
    list_->PushClipRect({rect.XMin(), rect.YMin()}, {rect.XMax(), rect.YMax()}, true);
}

void Painter2D::PopClip() {
    list_->PopClipRect();
}

} // namespace engine
