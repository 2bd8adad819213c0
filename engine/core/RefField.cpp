// File forms of references to engine objects.
#include "engine/core/RefField.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <cstddef>

namespace engine::detail {

namespace {

// Brings both spellings of an id to one text, so 12 and "12" both reach the resolver as "12"; a
// real such as 12.0 is refused. Fail does not return, which is why no value follows it.
std::string LocalIdText(const Json& id, ReadContext& ctx) {
    if (id.is_string()) {
        return id.get<std::string>();
    }
    if (id.is_number_integer()) {
        return id.dump();
    }
    ctx.Fail("a local id must be a string or an integer, got " + JsonKindName(id));
}

} // namespace

// Prefers the declared name of the object's dynamic type and falls back to the object's own
// TypeName, so messages can label undeclared types too.
std::string ObjectTypeLabel(const Object& object) {
    const TypeInfo* type = TypeRegistry::DynamicTypeOf(object);
    return type != nullptr && type->IsDeclared() ? type->Name() : object.TypeName();
}

Object* ReadObjectReference(const Json& json, ReadContext& ctx) {
    if (json.is_null()) {
        return nullptr;
    }
    ReferenceResolver* resolver = ctx.Resolver();
    // Called after the empty-text and key checks, so a malformed reference reports its own mistake
    // even without a resolver. JSON null has returned by then and needs none.
    auto requireResolver = [&] {
        if (resolver == nullptr) {
            ctx.Fail("a reference cannot be resolved here (no asset database or scene to look in)");
        }
    };
    if (json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        if (text.empty()) {
            ctx.Fail("an empty reference text; write null for no object");
        }
        // Splits at the first '#': "data/Game.asset.json#Money" gives that path and "Money", while
        // "#Money" gives an empty path. Without a '#', substr takes the whole text as the path and
        // the sub name is empty.
        const std::size_t hash = text.find('#');
        requireResolver();
        return resolver->ResolveAsset(text.substr(0, hash),
                                      hash == std::string::npos ? "" : text.substr(hash + 1), ctx);
    }
    if (!json.is_object()) {
        ctx.Fail("expected a reference ({\"asset\": path}, {\"asset\": path, \"sub\": name}, {\"id\": id} or "
                 "null), got " +
                 JsonKindName(json));
    }
    std::string path;
    std::string sub;
    bool hasAsset = false;
    bool hasSub = false;
    // Points into json and is resolved after the loop, so key order does not matter and a mix of
    // id and asset is caught first.
    const Json* localId = nullptr;
    for (const auto& [key, value] : json.items()) {
        if (key == "asset" || key == "sub") {
            if (!value.is_string()) {
                ctx.Fail("\"" + key + "\" of a reference must be a string, got " + JsonKindName(value));
            }
            (key == "asset" ? path : sub) = value.get<std::string>();
            (key == "asset" ? hasAsset : hasSub) = true;
        } else if (key == "id") {
            localId = &value;
        } else {
            ctx.Fail("unknown key \"" + key + "\" in a reference (asset, sub, id)");
        }
    }
    if (localId != nullptr) {
        if (hasAsset || hasSub) {
            ctx.Fail("a reference names either an asset or a local id, not both");
        }
        requireResolver();
        return resolver->ResolveLocal(LocalIdText(*localId, ctx), ctx);
    }
    // {"sub": "Money"} passes with an empty path, giving the resolver the same arguments as
    // "#Money"; {} stops here.
    if (!hasAsset && !hasSub) {
        ctx.Fail("an empty reference object; write null for no object");
    }
    requireResolver();
    return resolver->ResolveAsset(path, sub, ctx);
}

void CheckReferenceType(Object* object, bool fits, const TypeInfo& expected, ReadContext& ctx) {
    if (object == nullptr || fits) {
        return;
    }
    const std::string want = expected.IsDeclared() ? expected.Name() : CppTypeName(expected.CppType());
    ctx.Fail("the reference points at '" + object->Name() + "', a '" + ObjectTypeLabel(*object) +
             "', not a '" + want + "'");
}

// The caller's cast arrives as a plain function, so this loop need not be a template. Index order
// decides: of two fitting components the lower index wins.
Object* ComponentOfObject(Object* object, bool (*fits)(Object*)) {
    const auto* gameObject = dynamic_cast<const GameObject*>(object);
    if (gameObject == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < gameObject->ComponentCount(); ++i) {
        if (Component* component = gameObject->GetComponentAt(i); fits(component)) {
            return component;
        }
    }
    return nullptr;
}

// Ref::Get gives null for a destroyed object, so such a reference is written as JSON null, which
// needs no writer.
Json WriteObjectReference(const Object* object, WriteContext& ctx) {
    if (object == nullptr) {
        return nullptr;
    }
    if (ctx.Writer() == nullptr) {
        ctx.Fail("cannot write a reference to '" + object->Name() + "' here (no asset database or scene)");
    }
    return ctx.Writer()->WriteReference(*object, ctx);
}

} // namespace engine::detail
