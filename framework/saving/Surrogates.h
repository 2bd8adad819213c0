// Serialization surrogates: they write a value of an engine type that is not storable by itself as a list
// of named members, and build the value back from them. The shared serializer has the three below for the
// engine's vector, integer vector and rotation, wherever those occur in a graph.
#pragma once

#include "engine/core/Boxed.h"
#include "framework/saving/nrbf/Primitive.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::Saving::Runtime {

// The named members a surrogate adds or reads, in order (the engine's types have at most four).
class SerializationInfo {
public:
    struct Member {
        std::string_view name; // static text when writing; the file's bytes while reading
        Nrbf::Primitive value = false;
    };
    static constexpr std::size_t kCapacity = 8;

    // engine::InvalidOperationException past kCapacity members.
    void AddValue(std::string_view name, float value) { Add(name, value); }
    void AddValue(std::string_view name, std::int32_t value) { Add(name, value); }
    void Add(std::string_view name, Nrbf::Primitive value);

    // The member's value; engine::InvalidCastException when the member is missing or of another type
    // ("Member 'x' was not found." / "Member 'x' is Int32, not Single.").
    float GetSingle(std::string_view name) const;
    std::int32_t GetInt32(std::string_view name) const;

    std::size_t Count() const { return count_; }
    const Member& At(std::size_t index) const { return members_[index]; }
    void Clear() { count_ = 0; }

private:
    const Member& Find(std::string_view name) const;

    std::array<Member, kCapacity> members_{};
    std::size_t count_ = 0;
};

class SurrogateBase {
public:
    virtual ~SurrogateBase() = default;

    // The full name of the type it serves ("engine.Vector3") and that type's library.
    virtual std::string_view TargetType() const = 0;
    virtual const std::string& TargetLibrary() const;
    // Whether a value is of the served type.
    virtual bool Serves(const engine::Boxed& value) const = 0;
    // Value to named members (info is empty on entry).
    virtual void GetObjectData(const engine::Boxed& value, SerializationInfo& info) const = 0;
    // Named members to a new value.
    virtual engine::Boxed SetObjectData(const SerializationInfo& info) const = 0;
};

// "x", "y", "z": 32-bit floats.
class Vector3Surrogate final : public SurrogateBase {
public:
    std::string_view TargetType() const override { return "engine.Vector3"; }
    bool Serves(const engine::Boxed& value) const override;
    void GetObjectData(const engine::Boxed& value, SerializationInfo& info) const override;
    engine::Boxed SetObjectData(const SerializationInfo& info) const override;
};

// "x", "y", "z": signed 32-bit integers.
class Vector3IntSurrogate final : public SurrogateBase {
public:
    std::string_view TargetType() const override { return "engine.Vector3Int"; }
    bool Serves(const engine::Boxed& value) const override;
    void GetObjectData(const engine::Boxed& value, SerializationInfo& info) const override;
    engine::Boxed SetObjectData(const SerializationInfo& info) const override;
};

// "x", "y", "z", "w": 32-bit floats.
class QuaternionSurrogate final : public SurrogateBase {
public:
    std::string_view TargetType() const override { return "engine.Quaternion"; }
    bool Serves(const engine::Boxed& value) const override;
    void GetObjectData(const engine::Boxed& value, SerializationInfo& info) const override;
    engine::Boxed SetObjectData(const SerializationInfo& info) const override;
};

} // namespace quorvel::Saving::Runtime
