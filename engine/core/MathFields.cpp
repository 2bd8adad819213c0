// File forms of the engine's math types.
#include "engine/core/MathFields.h"

#include "engine/core/FieldAdapters.h"

namespace engine {

namespace detail {

namespace {

// Turns math values into JSON and back. A typical Read copies the current value into a local
// array, lets ReadNumbers overwrite the entries the JSON supplies, then builds the new value from
// the array, so omitted object keys keep their old numbers and a failed read leaves the target as
// it was. Bounds and Matrix4x4 instead write into their target as they go. Errors go through
// ctx.Fail, which must not return: the code after each call relies on the check having passed.
std::string NameList(const char* const* names, std::size_t count) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        list += (i == 0 ? "" : ", ") + std::string(names[i]);
    }
    return list;
}

// The noreturn promise rests on ctx.Fail not returning; both callers go straight on to
// json.items() after it. For a rotation the text reads "expected a rotation (a list of 4 numbers
// or an object with x, y, z, w), got ...".
[[noreturn]] void FailShape(const Json& json, std::size_t count, const char* const* names, const char* what,
                            ReadContext& ctx) {
    ctx.Fail(std::string("expected ") + what + " (a list of " + std::to_string(count) +
             " numbers or an object with " + NameList(names, count) + "), got " + JsonKindName(json));
}

} // namespace

// `out` is input as well as output: entries the JSON doesn't supply keep what the caller put
// there, so the caller must fill it first. `names` needs `count` entries in the order of `out`.
// Entries are stored one by one, so a failure halfway leaves the earlier ones changed; callers
// therefore pass a scratch array. An empty object is accepted and changes nothing.
void ReadNumbers(const Json& json, float* out, std::size_t count, const char* const* names,
                 std::size_t minCount, const char* what, ReadContext& ctx) {
    if (json.is_array()) {
        // For a colour, count is 4 and minCount 3: a list of 3 passes and leaves out[3] at the
        // caller's preset, while lists of 2 or 5 fail.
        if (json.size() < minCount || json.size() > count) {
            ctx.Fail(std::string("expected ") + what + " of " + std::to_string(count) +
                     " numbers, got a list of " + std::to_string(json.size()));
        }
        for (std::size_t i = 0; i < json.size(); ++i) {
            // The scope has to be open while the element is read, so that a failure in it is
            // reported with its index.
            ContentContext::FieldScope scope(ctx, i);
            out[i] = static_cast<float>(ReadReal(json[i], ctx));
        }
        return;
    }
    if (!json.is_object()) {
        FailShape(json, count, names, what, ctx);
    }
    for (const auto& [key, value] : json.items()) {
        // `count` stands for "not found", since real indexes end at count - 1. With x, y, z, the
        // key "z" gives 2, while "w" leaves 3 and fails below.
        std::size_t index = count;
        for (std::size_t i = 0; i < count; ++i) {
            if (key == names[i]) {
                index = i;
            }
        }
        // Opened before the check for unknown keys, so that this failure also carries the key.
        ContentContext::FieldScope scope(ctx, key);
        if (index == count) {
            ctx.Fail(std::string("not a component of ") + what + " (" + NameList(names, count) + ")");
        }
        out[index] = static_cast<float>(ReadReal(value, ctx));
    }
}

// Works like ReadNumbers, but a list must have exactly `count` entries. An object may still name
// only some components, so `out` must hold the current values beforehand.
void ReadIntegers(const Json& json, int* out, std::size_t count, const char* const* names, const char* what,
                  ReadContext& ctx) {
    if (json.is_array()) {
        if (json.size() != count) {
            ctx.Fail(std::string("expected ") + what + " of " + std::to_string(count) +
                     " integers, got a list of " + std::to_string(json.size()));
        }
        for (std::size_t i = 0; i < count; ++i) {
            ContentContext::FieldScope scope(ctx, i);
            // The limits passed here keep the value within 32 bits, so the cast to int doesn't
            // change it.
            out[i] = static_cast<int>(ReadSignedInteger(json[i], INT32_MIN, INT32_MAX, ctx));
        }
        return;
    }
    if (!json.is_object()) {
        FailShape(json, count, names, what, ctx);
    }
    for (const auto& [key, value] : json.items()) {
        std::size_t index = count;
        for (std::size_t i = 0; i < count; ++i) {
            if (key == names[i]) {
                index = i;
            }
        }
        ContentContext::FieldScope scope(ctx, key);
        if (index == count) {
            ctx.Fail(std::string("not a component of ") + what + " (" + NameList(names, count) + ")");
        }
        out[index] = static_cast<int>(ReadSignedInteger(value, INT32_MIN, INT32_MAX, ctx));
    }
}

// Starts from an explicit array because a default Json is null: a count of 0 then gives [] and not
// null.
Json WriteNumbers(const float* values, std::size_t count) {
    Json out = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(WriteReal(values[i]));
    }
    return out;
}

} // namespace detail

void FieldAdapter<Quaternion>::Read(Quaternion& q, const Json& json, ReadContext& ctx) {
    // Tested before the general path, because ReadNumbers would reject "euler" as an unknown
    // component.
    if (json.is_object() && json.contains("euler")) {
        // Angles and quaternion components can't be mixed: {"euler": [0, 90, 0], "w": 1} fails.
        if (json.size() != 1) {
            ctx.Fail("a rotation given as {\"euler\": [x, y, z]} takes no other key");
        }
        ContentContext::FieldScope scope(ctx, "euler");
        // Starts from a default Vector3, not from the angles of q. So {"euler": {"y": 90}}
        // replaces the whole rotation, with x and z taken from the default.
        Vector3 degrees;
        FieldAdapter<Vector3>::Read(degrees, json["euler"], ctx);
        q = Quaternion::Euler(degrees);
        return;
    }
    float values[4] = {q.x, q.y, q.z, q.w};
    detail::ReadNumbers(json, values, 4, detail::kXyzw, 4, "a rotation", ctx);
    q = Quaternion(values[0], values[1], values[2], values[3]);
}

Json FieldAdapter<Quaternion>::Write(const Quaternion& q, WriteContext&) {
    const float values[4] = {q.x, q.y, q.z, q.w};
    return detail::WriteNumbers(values, 4);
}

void FieldAdapter<Color>::Read(Color& c, const Json& json, ReadContext& ctx) {
    if (json.is_string()) {
        // Parsed into a separate colour, so that c is assigned only when the text was valid.
        Color parsed;
        if (!Color::TryParseHex(json.get_ref<const std::string&>(), parsed)) {
            ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + json.get<std::string>() +
                     "\"");
        }
        c = parsed;
        return;
    }
    // Only a list resets alpha. If c has alpha 0.5, [1, 0, 0] gives alpha 1, but {"r": 1} keeps
    // 0.5.
    float values[4] = {c.r, c.g, c.b, json.is_array() ? 1.0f : c.a};
    detail::ReadNumbers(json, values, 4, detail::kRgba, 3, "a colour", ctx);
    c = Color(values[0], values[1], values[2], values[3]);
}

Json FieldAdapter<Color>::Write(const Color& c, WriteContext&) {
    const float values[4] = {c.r, c.g, c.b, c.a};
    return detail::WriteNumbers(values, 4);
}

// Stricter than Color: besides the hex text only a full list of 4 is read, so there are no partial
// objects and no implied alpha.
void FieldAdapter<Color32>::Read(Color32& c, const Json& json, ReadContext& ctx) {
    if (json.is_string()) {
        Color parsed;
        if (!Color::TryParseHex(json.get_ref<const std::string&>(), parsed)) {
            ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + json.get<std::string>() +
                     "\"");
        }
        c = Color32(parsed);
        return;
    }
    if (!json.is_array() || json.size() != 4) {
        ctx.Fail("expected a 32-bit colour (a list of 4 integers of 0 to 255), got " + JsonKindName(json));
    }
    std::uint8_t values[4];
    for (std::size_t i = 0; i < 4; ++i) {
        ContentContext::FieldScope scope(ctx, i);
        // The limit of 255 is what makes the narrowing to a byte lossless; 256 is an error and
        // doesn't wrap to 0.
        values[i] = static_cast<std::uint8_t>(detail::ReadUnsignedInteger(json[i], 255, ctx));
    }
    c = Color32(values[0], values[1], values[2], values[3]);
}

void FieldAdapter<Rect>::Read(Rect& r, const Json& json, ReadContext& ctx) {
    float values[4] = {r.X(), r.Y(), r.Width(), r.Height()};
    detail::ReadNumbers(json, values, 4, detail::kRect, 4, "a rectangle", ctx);
    r = Rect(values[0], values[1], values[2], values[3]);
}

// These keys must stay equal to detail::kRect, or written rectangles couldn't be read back.
Json FieldAdapter<Rect>::Write(const Rect& r, WriteContext&) {
    Json out = Json::object();
    out["x"] = detail::WriteReal(r.X());
    out["y"] = detail::WriteReal(r.Y());
    out["width"] = detail::WriteReal(r.Width());
    out["height"] = detail::WriteReal(r.Height());
    return out;
}

// Parts are applied to b as they are met and absent parts stay unchanged, so {"center": [0, 1, 0]}
// moves the box and keeps its size.
void FieldAdapter<Bounds>::Read(Bounds& b, const Json& json, ReadContext& ctx) {
    if (!json.is_object()) {
        ctx.Fail("expected a box {\"center\": [x, y, z], \"size\": [x, y, z]}, got " + JsonKindName(json));
    }
    for (const auto& [key, value] : json.items()) {
        ContentContext::FieldScope scope(ctx, key);
        // A fresh vector for every key: a partial {"size": {"x": 2}} takes y and z from a default
        // Vector3, not from the current box.
        Vector3 v;
        if (key == "center") {
            FieldAdapter<Vector3>::Read(v, value, ctx);
            b.SetCenter(v);
        } else if (key == "size") {
            FieldAdapter<Vector3>::Read(v, value, ctx);
            b.SetSize(v);
        } else if (key == "extents") {
            FieldAdapter<Vector3>::Read(v, value, ctx);
            b.SetExtents(v);
        } else {
            ctx.Fail("not a part of a box (center, size, extents)");
        }
    }
}

Json FieldAdapter<Bounds>::Write(const Bounds& b, WriteContext& ctx) {
    Json out = Json::object();
    out["center"] = FieldAdapter<Vector3>::Write(b.Center(), ctx);
    out["size"] = FieldAdapter<Vector3>::Write(b.Size(), ctx);
    return out;
}

// List entry i goes directly to m.m[i], the same order that Write uses. There is no object form
// and no partial list.
void FieldAdapter<Matrix4x4>::Read(Matrix4x4& m, const Json& json, ReadContext& ctx) {
    if (!json.is_array() || json.size() != 16) {
        ctx.Fail("expected a list of 16 numbers (column-major), got " + JsonKindName(json));
    }
    for (std::size_t i = 0; i < 16; ++i) {
        ContentContext::FieldScope scope(ctx, i);
        m.m[i] = static_cast<float>(detail::ReadReal(json[i], ctx));
    }
}

} // namespace engine
