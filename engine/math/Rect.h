// An axis-aligned 2D rectangle by position (its minimum corner) and size: screen areas, interface
// rectangles, texture regions. Equality is exact.
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <string>

namespace engine {

class Rect {
public:
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height)
        : x_(x), y_(y), width_(width), height_(height) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x_(position.x), y_(position.y), width_(size.x), height_(size.y) {}

    static constexpr Rect Zero() { return {}; }
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    float X() const { return x_; }
    void SetX(float v) { x_ = v; }
    float Y() const { return y_; }
    void SetY(float v) { y_ = v; }
    float Width() const { return width_; }
    void SetWidth(float v) { width_ = v; }
    float Height() const { return height_; }
    void SetHeight(float v) { height_ = v; }

    Vector2 Position() const { return {x_, y_}; }
    void SetPosition(Vector2 v) {
        x_ = v.x;
        y_ = v.y;
    }
    Vector2 Size() const { return {width_, height_}; }
    void SetSize(Vector2 v) {
        width_ = v.x;
        height_ = v.y;
    }
    Vector2 Center() const { return {x_ + width_ * 0.5f, y_ + height_ * 0.5f}; }
    // Moves the rectangle so that its centre is v, keeping its size.
    void SetCenter(Vector2 v) {
        x_ = v.x - width_ * 0.5f;
        y_ = v.y - height_ * 0.5f;
    }

    // Edges. With a negative width or height, XMin/YMin is the far edge and XMax/YMax the position.
    float XMin() const { return Mathf::Min(x_, x_ + width_); }
    float XMax() const { return Mathf::Max(x_, x_ + width_); }
    float YMin() const { return Mathf::Min(y_, y_ + height_); }
    float YMax() const { return Mathf::Max(y_, y_ + height_); }
    // Setting an edge keeps the opposite edge in place.
    void SetXMin(float v) {
        const float xmax = x_ + width_;
        x_ = v;
        width_ = xmax - x_;
    }
    void SetYMin(float v) {
        const float ymax = y_ + height_;
        y_ = v;
        height_ = ymax - y_;
    }
    void SetXMax(float v) { width_ = v - x_; }
    void SetYMax(float v) { height_ = v - y_; }
    Vector2 Min() const { return {XMin(), YMin()}; }
    Vector2 Max() const { return {XMax(), YMax()}; }
    void SetMin(Vector2 v) {
        SetXMin(v.x);
        SetYMin(v.y);
    }
    void SetMax(Vector2 v) {
        SetXMax(v.x);
        SetYMax(v.y);
    }
    void Set(float x, float y, float width, float height) { *this = Rect(x, y, width, height); }

    // Inside when on or after the minimum edges and strictly before the maximum ones (a rectangle of
    // zero size contains nothing).
    bool Contains(Vector2 point) const {
        return point.x >= XMin() && point.x < XMax() && point.y >= YMin() && point.y < YMax();
    }
    // Tests the point's x and y.
    bool Contains(Vector3 point) const { return Contains(Vector2(point)); }
    // True when the two share some interior (touching edges do not count).
    bool Overlaps(const Rect& other) const {
        return other.XMax() > XMin() && other.XMin() < XMax() && other.YMax() > YMin() &&
               other.YMin() < YMax();
    }

    // The point at normalised coordinates (0..1 across, 0..1 up), clamped to the rectangle.
    static Vector2 NormalizedToPoint(const Rect& r, Vector2 normalized) {
        return {Mathf::Lerp(r.x_, r.x_ + r.width_, normalized.x),
                Mathf::Lerp(r.y_, r.y_ + r.height_, normalized.y)};
    }
    static Vector2 PointToNormalized(const Rect& r, Vector2 point) {
        return {Mathf::InverseLerp(r.x_, r.x_ + r.width_, point.x),
                Mathf::InverseLerp(r.y_, r.y_ + r.height_, point.y)};
    }

    // "(x:0.00, y:0.00, width:0.00, height:0.00)".
    std::string ToString() const;

    friend bool operator==(const Rect& a, const Rect& b) = default;

private:
    float x_ = 0.0f;
    float y_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
};

} // namespace engine
