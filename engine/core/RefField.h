// The field adapter of Ref<T>: a reference to an engine object held in a declared field. In files:
//   null                                        no object
//   {"asset": "data/Game.asset.json"}           an asset by content path
//   {"asset": "data/Game.asset.json", "sub": "Money"}   a sub-asset of it, by name
//   {"sub": "Money"}                            a sub-asset of the file being read
//   {"id": "12"}                                an object or component of the same scene or template
//   "data/Game.asset.json#Money"                short form of the asset forms ("#Money" for this file)
#pragma once

#include "engine/core/Field.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <type_traits>

namespace engine {

class Component;

namespace detail {

// Resolves the file form of a reference through the context's resolver (null for JSON null).
Object* ReadObjectReference(const Json& json, ReadContext& ctx);
// Fails unless `object` is null or an instance of `expected` (judged by `fits`), naming both types.
void CheckReferenceType(Object* object, bool fits, const TypeInfo& expected, ReadContext& ctx);
// The first component of `object` that `fits`, when `object` is a game object; else null. A reference to
// an object read into a component field stands for that component, the way a designer drops an object on
// a component field: {"id": "player"} fills a Ref<Transform> with the player's transform.
Object* ComponentOfObject(Object* object, bool (*fits)(Object*));
Json WriteObjectReference(const Object* object, WriteContext& ctx);
std::string ObjectTypeLabel(const Object& object);

template <class T> class RefFieldSlot final : public RefSlot {
public:
    explicit RefFieldSlot(Ref<T>& ref) : ref_(ref) {}
    Object* Get() const override { return ref_.Get(); }
    bool Set(Object* target) override {
        if (target == nullptr) {
            ref_.Reset();
            return true;
        }
        T* typed = dynamic_cast<T*>(target);
        if (typed == nullptr) {
            return false;
        }
        ref_ = Ref<T>(typed);
        return true;
    }
    const TypeInfo& TargetType() const override { return TypeRegistry::Of<std::remove_cv_t<T>>(); }

private:
    Ref<T>& ref_;
};

} // namespace detail

template <class T> struct FieldAdapter<Ref<T>> {
    static std::string Describe() {
        const TypeInfo& type = TypeRegistry::Of<std::remove_cv_t<T>>();
        return "a reference to " + (type.IsDeclared() ? "a '" + type.Name() + "'" : std::string("an object"));
    }
    static void Read(Ref<T>& value, const Json& json, ReadContext& ctx) {
        Object* object = detail::ReadObjectReference(json, ctx);
        T* typed = object == nullptr ? nullptr : dynamic_cast<T*>(object);
        // Only for a specific component type: any object's first component (its transform) is never
        // what a field of the base type means.
        if (object != nullptr && typed == nullptr && !std::is_same_v<std::remove_cv_t<T>, Component>) {
            typed = dynamic_cast<T*>(detail::ComponentOfObject(
                object, [](Object* candidate) { return dynamic_cast<T*>(candidate) != nullptr; }));
        }
        detail::CheckReferenceType(object, typed != nullptr, TypeRegistry::Of<std::remove_cv_t<T>>(), ctx);
        value = Ref<T>(typed);
    }
    static Json Write(const Ref<T>& value, WriteContext& ctx) {
        return detail::WriteObjectReference(value.Get(), ctx);
    }
    static void Copy(Ref<T>& dst, const Ref<T>& src, const CopyContext& ctx) {
        T* target = src.Get();
        dst = Ref<T>(target == nullptr ? nullptr : dynamic_cast<T*>(ctx.Remap(target)));
    }
    static void VisitReferences(Ref<T>& value, const ReferenceVisitor& visit) {
        detail::RefFieldSlot<T> slot(value);
        visit(slot);
    }
};

// Methods called by name may take a Ref<T> as well as a T*.
template <class T> struct MethodArgumentTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr ArgumentKind kind = ArgumentKind::Object;
    static const TypeInfo* ObjectType() { return &TypeRegistry::Of<std::remove_cv_t<T>>(); }
    static bool (*ObjectCheck())(Object*) {
        return [](Object* o) { return o == nullptr || dynamic_cast<T*>(o) != nullptr; };
    }
    static Ref<T> From(const MethodArgument& a) { return Ref<T>(dynamic_cast<T*>(a.AsObject())); }
};

} // namespace engine
