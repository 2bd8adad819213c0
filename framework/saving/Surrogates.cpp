// The three surrogates of the engine's math types.
#include "framework/saving/Surrogates.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "framework/saving/SaveValues.h"

namespace quorvel::Saving::Runtime {

// Carries the engine's vectors and rotations through a save as named primitive members. On
// writing, GetObjectData of the surrogate that serves a value fills a SerializationInfo; on
// reading, SetObjectData fetches the members by name and builds a new boxed value. Both halves
// must agree on names and types, and changing either makes existing saves unreadable. Members sit
// in a fixed array in the order they were added, and one more than kCapacity throws.
void SerializationInfo::Add(std::string_view name, Nrbf::Primitive value) {
    if (count_ == kCapacity)
        throw engine::InvalidOperationException("A surrogate may add at most " + std::to_string(kCapacity) +
                                                " members.");
    members_[count_++] = Member{name, std::move(value)};
}

// A linear search, which suits the three or four members used here. The order of members does not
// matter, and if a name was added twice the first one is found.
const SerializationInfo::Member& SerializationInfo::Find(std::string_view name) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (members_[i].name == name)
            return members_[i];
    // Saveable::Load catches this exception type, so when it arrives there the file is set aside
    // as damaged and the defaults are taken.
    throw engine::InvalidCastException("Member '" + std::string(name) + "' was not found.");
}

// The stored type must be exactly Single: a member x holding an Int32 1 is refused, not read as
// 1.0.
float SerializationInfo::GetSingle(std::string_view name) const {
    const Member& member = Find(name);
    if (const float* value = member.value.TryGet<float>())
        return *value;
    throw engine::InvalidCastException("Member '" + std::string(name) + "' is " +
                                       Nrbf::ToString(member.value.Type()) + ", not Single.");
}

std::int32_t SerializationInfo::GetInt32(std::string_view name) const {
    const Member& member = Find(name);
    if (const std::int32_t* value = member.value.TryGet<std::int32_t>())
        return *value;
    throw engine::InvalidCastException("Member '" + std::string(name) + "' is " +
                                       Nrbf::ToString(member.value.Type()) + ", not Int32.");
}

const std::string& SurrogateBase::TargetLibrary() const {
    return EngineLibrary();
}

bool Vector3Surrogate::Serves(const engine::Boxed& value) const {
    return value.Kind() == engine::BoxedKind::Vector3;
}

// The names used here are the ones SetObjectData asks for.
void Vector3Surrogate::GetObjectData(const engine::Boxed& value, SerializationInfo& info) const {
    const engine::Vector3& v = value.Get<engine::Vector3>();
    info.AddValue("x", v.x);
    info.AddValue("y", v.y);
    info.AddValue("z", v.z);
}

engine::Boxed Vector3Surrogate::SetObjectData(const SerializationInfo& info) const {
    return engine::Vector3(info.GetSingle("x"), info.GetSingle("y"), info.GetSingle("z"));
}

bool Vector3IntSurrogate::Serves(const engine::Boxed& value) const {
    return value.Is<engine::Vector3Int>();
}

void Vector3IntSurrogate::GetObjectData(const engine::Boxed& value, SerializationInfo& info) const {
    const engine::Vector3Int& v = value.Get<engine::Vector3Int>();
    info.AddValue("x", v.x);
    info.AddValue("y", v.y);
    info.AddValue("z", v.z);
}

engine::Boxed Vector3IntSurrogate::SetObjectData(const SerializationInfo& info) const {
    // Boxed through the same helper as in GetFieldValue, so that code expecting an
    // engine::Vector3Int in the box finds it.
    return BoxVector3Int(engine::Vector3Int(info.GetInt32("x"), info.GetInt32("y"), info.GetInt32("z")));
}

bool QuaternionSurrogate::Serves(const engine::Boxed& value) const {
    return value.Kind() == engine::BoxedKind::Quaternion;
}

void QuaternionSurrogate::GetObjectData(const engine::Boxed& value, SerializationInfo& info) const {
    const engine::Quaternion& q = value.Get<engine::Quaternion>();
    info.AddValue("x", q.x);
    info.AddValue("y", q.y);
    info.AddValue("z", q.z);
    info.AddValue("w", q.w);
}

engine::Boxed QuaternionSurrogate::SetObjectData(const SerializationInfo& info) const {
    // The four components are passed on as stored, with no normalising at this point.
    return engine::Quaternion(info.GetSingle("x"), info.GetSingle("y"), info.GetSingle("z"),
                              info.GetSingle("w"));
}

} // namespace quorvel::Saving::Runtime
