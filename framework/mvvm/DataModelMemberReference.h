// DataModelMemberReference: the base of handles (Property<>, Property<T>, CollectionProperty<T>, Event<>,
// Event<T>), the small values that components hold as fields to reach a member of a data model. A handle
// points at a member and owns nothing; every operation acts on the member it points at when called.
//
// File form of a handle field: a reference to the member sub-asset, as for any asset reference
// ("data/GameModel.asset.json#Money", {"asset": "data/GameModel.asset.json", "sub": "Money"}, or null).
// A reference to a member of the wrong kind (an event for a property handle) is a loading error; a member
// of the wrong value type is found by the after-load check of typed handles, which logs and clears it.
#pragma once

#include "engine/core/Field.h"
#include "engine/core/Object.h"
#include "engine/core/RefField.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/IDataModelMember.h"

#include <string>
#include <type_traits>

namespace quorvel::MVVM::Runtime {

class DataModelMemberReference : public engine::SerializationCallbacks {
public:
    ~DataModelMemberReference() override = default;

    // True when the handle points at a member.
    bool HasReference() const { return Reference() != nullptr; }

    // The member pointed at, or null. Binding reads it for the GUID and writes it to re-point the
    // handle; a member of a kind the handle cannot hold is not stored (the handle is cleared).
    virtual IDataModelMember* Reference() const = 0;
    virtual void SetReference(IDataModelMember* member) = 0;

    // After the handle is read from a file (its member resolved): typed handles check the member's type.
    void OnAfterDeserialize() override = 0;
    void OnBeforeSerialize() override {}

    // The handle's declared type name ("quorvel.MVVM.Runtime.Property<Int32>").
    std::string ToString() const;

protected:
    DataModelMemberReference() = default;
    DataModelMemberReference(const DataModelMemberReference&) = default;
    DataModelMemberReference& operator=(const DataModelMemberReference&) = default;

    [[noreturn]] void ThrowNoMember() const;
};

namespace detail {

// The reference slot of a handle, for reference visiting (remapping, tools).
template <class H> class HandleSlot final : public engine::RefSlot {
public:
    explicit HandleSlot(H& handle) : handle_(handle) {}
    engine::Object* Get() const override { return handle_.MemberObject(); }
    bool Set(engine::Object* target) override { return handle_.SetMemberObject(target); }
    const engine::TypeInfo& TargetType() const override {
        return engine::TypeRegistry::Of<typename H::MemberKind>();
    }

private:
    H& handle_;
};

} // namespace detail

} // namespace quorvel::MVVM::Runtime

namespace engine {

// Handles in declared fields. A handle type H names its member base class `MemberKind` and offers
// MemberObject(), SetMemberObject(Object*) (false when not accepted) and LoadMember(MemberKind*) (stores
// as read, before the after-load check).
template <class H>
struct FieldAdapter<
    H, std::enable_if_t<std::is_base_of_v<quorvel::MVVM::Runtime::DataModelMemberReference, H>>> {
    using Kind = typename H::MemberKind;

    static std::string Describe() {
        return "a reference to a '" + EnsureDeclared<Kind>().Name() + "' member";
    }
    static void Read(H& value, const Json& json, ReadContext& ctx) {
        Object* object = detail::ReadObjectReference(json, ctx);
        Kind* member = object == nullptr ? nullptr : dynamic_cast<Kind*>(object);
        detail::CheckReferenceType(object, member != nullptr, EnsureDeclared<Kind>(), ctx);
        value.LoadMember(member);
        ctx.DeferAfterLoad([&value] { value.OnAfterDeserialize(); });
    }
    static Json Write(const H& value, WriteContext& ctx) {
        const_cast<H&>(value).OnBeforeSerialize();
        return detail::WriteObjectReference(value.MemberObject(), ctx);
    }
    static void Copy(H& dst, const H& src, const CopyContext& ctx) {
        if (!dst.SetMemberObject(ctx.Remap(src.MemberObject()))) {
            dst.SetMemberObject(nullptr);
        }
    }
    static void VisitReferences(H& value, const ReferenceVisitor& visit) {
        quorvel::MVVM::Runtime::detail::HandleSlot<H> slot(value);
        visit(slot);
    }
};

} // namespace engine
