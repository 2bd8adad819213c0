// Authored call lists: reading, writing, copying and invoking the calls.
#include "engine/core/AuthoredEvent.h"

#include "engine/core/Errors.h"
#include "engine/core/RefField.h"
#include "engine/core/Serialization.h"

namespace engine {

namespace {

// Keeps an ordered list of calls, each with a target object, a method name and an argument, and
// runs them in InvokeCalls. AddCall and Read check a call against the target's dynamic type before
// storing it: the method must exist and the argument must suit it. Write puts out the keys that
// Read accepts. CopyFrom and VisitReferences let the targets and object arguments be redirected to
// other objects. A dynamic call takes its argument from the caller of InvokeCalls instead of the
// stored one.
const TypeInfo* TargetType(Object& target) {
    return TypeRegistry::DynamicTypeOf(target);
}

// Words the wanted argument for error messages. An object parameter is described by its type's
// name if that type is declared; otherwise the name of the kind has to do.
std::string ExpectedText(const MethodInfo& method) {
    if (method.Argument() == ArgumentKind::Object && method.ArgumentObjectType() != nullptr &&
        method.ArgumentObjectType()->IsDeclared()) {
        return "a reference to a '" + method.ArgumentObjectType()->Name() + "'";
    }
    return std::string(ArgumentKindName(method.Argument()));
}

// Gives the zero value of a kind, so a call whose entry has no "argument" still stores one of the
// kind its method takes: 0 for Int, a null reference for Object. None yields an argument without a
// value.
MethodArgument DefaultArgument(ArgumentKind kind) {
    switch (kind) {
    case ArgumentKind::Bool:
        return MethodArgument(false);
    case ArgumentKind::Int:
        return MethodArgument(0);
    case ArgumentKind::Float:
        return MethodArgument(0.0f);
    case ArgumentKind::Double:
        return MethodArgument(0.0);
    case ArgumentKind::String:
        return MethodArgument(std::string());
    case ArgumentKind::Object:
        return MethodArgument(static_cast<Object*>(nullptr));
    case ArgumentKind::Boxed:
        return MethodArgument(Boxed());
    case ArgumentKind::None:
        break;
    }
    return MethodArgument();
}

Boxed ReadBoxed(const Json& json, ReadContext& ctx) {
    switch (json.type()) {
    case Json::value_t::null:
        return Boxed();
    case Json::value_t::boolean:
        return Boxed(json.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
        const std::int64_t v = detail::ReadSignedInteger(json, INT64_MIN, INT64_MAX, ctx);
        // The narrowest fitting kind is chosen: 7 is boxed as an Int32, 3000000000 as an Int64. A
        // method that unboxes the value therefore has to expect either.
        return v >= INT32_MIN && v <= INT32_MAX ? Boxed(static_cast<std::int32_t>(v)) : Boxed(v);
    }
    case Json::value_t::number_float:
        // A real number comes back as a Double, even if it was a Float when WriteBoxed put it out.
        return Boxed(json.get<double>());
    case Json::value_t::string:
        return Boxed(json.get<std::string>());
    default:
        // No return follows, so this relies on Fail not coming back. The checks in Read do too, as
        // they use a pointer right after testing it.
        ctx.Fail("an untyped argument is null, a boolean, a number or a string, got " + JsonKindName(json));
    }
}

Json WriteBoxed(const Boxed& value, WriteContext& ctx) {
    switch (value.Kind()) {
    case BoxedKind::Null:
        return nullptr;
    case BoxedKind::Bool:
        return value.Get<bool>();
    case BoxedKind::Int32:
        return value.Get<std::int32_t>();
    case BoxedKind::Int64:
        return value.Get<std::int64_t>();
    case BoxedKind::Float:
        return detail::WriteReal(value.Get<float>());
    case BoxedKind::Double:
        return detail::WriteReal(value.Get<double>());
    case BoxedKind::Text:
        return value.Get<std::string>();
    default:
        ctx.Fail("an untyped argument of this kind has no file form");
    }
}

// Lets the method's parameter kind decide how the JSON is read, rather than the JSON's own type.
// Only an untyped parameter goes by what the file holds.
MethodArgument ReadArgument(const MethodInfo& method, const Json& json, ReadContext& ctx) {
    switch (method.Argument()) {
    case ArgumentKind::Bool:
        return MethodArgument(detail::ReadBool(json, ctx));
    case ArgumentKind::Int:
        // The limits passed to the reader keep the value within 32 bits, so the cast cannot change
        // it.
        return MethodArgument(static_cast<int>(detail::ReadSignedInteger(json, INT32_MIN, INT32_MAX, ctx)));
    case ArgumentKind::Float:
        return MethodArgument(static_cast<float>(detail::ReadReal(json, ctx)));
    case ArgumentKind::Double:
        return MethodArgument(detail::ReadReal(json, ctx));
    case ArgumentKind::String: {
        std::string text;
        detail::ReadString(text, json, ctx);
        return MethodArgument(std::move(text));
    }
    case ArgumentKind::Object: {
        Object* object = detail::ReadObjectReference(json, ctx);
        MethodArgument argument(object);
        // For an object the kind alone is not enough: Accepts also has to agree to this particular
        // object.
        if (!method.Accepts(argument)) {
            ctx.Fail("method '" + method.Name() + "' takes " + ExpectedText(method) + ", not '" +
                     object->Name() + "' (a '" + detail::ObjectTypeLabel(*object) + "')");
        }
        return argument;
    }
    case ArgumentKind::Boxed:
        return MethodArgument(ReadBoxed(json, ctx));
    case ArgumentKind::None:
        break;
    }
    // Reached when an entry gives an argument to a method that takes none; even a null is refused.
    ctx.Fail("method '" + method.Name() + "' takes no argument");
}

} // namespace

// Makes all its checks before it touches the list, so an exception leaves the list as it was. The
// lookup uses the target's dynamic type, which finds methods of a derived class through the Object
// pointer.
void AuthoredCallList::AddCall(Object* target, std::string method, MethodArgument argument) {
    if (target == nullptr) {
        throw ArgumentNullException("An authored call needs a target.", "target");
    }
    const TypeInfo* type = TargetType(*target);
    const MethodInfo* info = type == nullptr ? nullptr : type->FindMethod(method);
    if (info == nullptr) {
        throw ArgumentException("no method '" + method + "' on '" + detail::ObjectTypeLabel(*target) + "'",
                                "method");
    }
    if (!info->Accepts(argument)) {
        throw ArgumentException("method '" + method + "' takes " + ExpectedText(*info) + ", not " +
                                    std::string(ArgumentKindName(argument.Kind())),
                                "argument");
    }
    // The false marks the call as not dynamic, so the argument given here is the one it passes.
    calls_.push_back({Ref<Object>(target), std::move(method), std::move(argument), false});
}

// Replaces the list with the calls in the JSON array. dynamicKind is the kind of argument the
// event passes, None if it passes nothing. The old calls are dropped first, so a failure partway
// leaves the entries read before it and not the former list.
void AuthoredCallList::Read(const Json& json, ArgumentKind dynamicKind, ReadContext& ctx) {
    calls_.clear();
    const std::size_t count = detail::ReadListSize(json, ctx);
    for (std::size_t i = 0; i < count; ++i) {
        // The scopes nest by entry index and key and end with their blocks, which ties a failure
        // to the place being read.
        ContentContext::FieldScope item(ctx, i);
        const Json& entry = json[i];
        if (!entry.is_object()) {
            ctx.Fail("expected a call {\"target\", \"method\", \"argument\"}, got " + JsonKindName(entry));
        }
        for (const auto& [key, value] : entry.items()) {
            // Unknown keys are refused, since a misspelt "argument" would otherwise go unnoticed
            // and the call would run with the default value.
            if (key != "target" && key != "method" && key != "argument" && key != "dynamic") {
                ContentContext::FieldScope scope(ctx, key);
                ctx.Fail("unknown key of a call (target, method, argument, dynamic)");
            }
        }
        AuthoredCall call;
        {
            // The method's name is read before the target because the error for a missing target
            // quotes it.
            ContentContext::FieldScope scope(ctx, "method");
            auto method = entry.find("method");
            if (method == entry.end() || !method->is_string() ||
                method->get_ref<const std::string&>().empty()) {
                ctx.Fail("a call needs the method's name");
            }
            call.method = method->get<std::string>();
        }
        Object* target = nullptr;
        {
            ContentContext::FieldScope scope(ctx, "target");
            auto targetKey = entry.find("target");
            // A missing key and a null reference end alike, in the failure below.
            target = targetKey == entry.end() ? nullptr : detail::ReadObjectReference(*targetKey, ctx);
            if (target == nullptr) {
                ctx.Fail("the call of method '" + call.method + "' needs a target");
            }
        }
        const TypeInfo* type = TargetType(*target);
        const MethodInfo* method = type == nullptr ? nullptr : type->FindMethod(call.method);
        if (method == nullptr) {
            ContentContext::FieldScope scope(ctx, "method");
            ctx.Fail("no method '" + call.method + "' on '" + target->Name() + "' (a '" +
                     detail::ObjectTypeLabel(*target) + "')");
        }
        call.target = Ref<Object>(target);
        if (auto dynamic = entry.find("dynamic"); dynamic != entry.end()) {
            ContentContext::FieldScope scope(ctx, "dynamic");
            call.dynamic = detail::ReadBool(*dynamic, ctx);
        }
        if (call.dynamic) {
            // The two are exclusive: a fixed argument beside "dynamic" would never reach the
            // method while the event supplies one.
            if (entry.contains("argument")) {
                ctx.Fail("the dynamic call of method '" + call.method +
                         "' takes the event's argument, not \"argument\"");
            }
            // The kinds must be equal, with no conversion: an event passing a Float cannot drive
            // an Int method. None is tested separately because a method without a parameter would
            // otherwise match an event that passes nothing.
            if (dynamicKind == ArgumentKind::None || method->Argument() != dynamicKind) {
                ctx.Fail("method '" + call.method + "' takes " + ExpectedText(*method) +
                         ", but this event passes " + std::string(ArgumentKindName(dynamicKind)));
            }
        } else if (auto argument = entry.find("argument"); argument != entry.end()) {
            ContentContext::FieldScope scope(ctx, "argument");
            call.argument = ReadArgument(*method, *argument, ctx);
        } else {
            call.argument = DefaultArgument(method->Argument());
        }
        // The call joins the list only once it has passed every check, so a failing entry leaves
        // no half-filled call behind.
        calls_.push_back(std::move(call));
    }
}

Json AuthoredCallList::Write(WriteContext& ctx) const {
    Json out = Json::array();
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        ContentContext::FieldScope item(ctx, i);
        const AuthoredCall& call = calls_[i];
        Json entry = Json::object();
        entry["target"] = detail::WriteObjectReference(call.target.Get(), ctx);
        entry["method"] = call.method;
        // The argument is left out for a dynamic call because Read rejects an entry that has both
        // keys.
        if (call.dynamic) {
            entry["dynamic"] = true;
        } else {
            switch (call.argument.Kind()) {
            case ArgumentKind::None:
                // No key is written, not even a null, as ReadArgument refuses any argument for
                // such a method.
                break;
            case ArgumentKind::Bool:
                entry["argument"] = call.argument.AsBool();
                break;
            case ArgumentKind::Int:
                entry["argument"] = call.argument.AsInt();
                break;
            case ArgumentKind::Float:
                entry["argument"] = detail::WriteReal(call.argument.AsFloat());
                break;
            case ArgumentKind::Double:
                entry["argument"] = detail::WriteReal(call.argument.AsDouble());
                break;
            case ArgumentKind::String:
                entry["argument"] = call.argument.AsString();
                break;
            case ArgumentKind::Object:
                entry["argument"] = detail::WriteObjectReference(call.argument.AsObject(), ctx);
                break;
            case ArgumentKind::Boxed:
                entry["argument"] = WriteBoxed(call.argument.AsBoxed(), ctx);
                break;
            }
        }
        out.push_back(std::move(entry));
    }
    return out;
}

// Copies the calls and sends each target and object argument through ctx.Remap, so that the copy
// can point at other objects than the source does. The list is cleared first, so other must not be
// this same list.
void AuthoredCallList::CopyFrom(const AuthoredCallList& other, const CopyContext& ctx) {
    calls_.clear();
    for (const AuthoredCall& call : other.calls_) {
        // Carries over the name, the dynamic flag and plain arguments; just the object pointers
        // are replaced below.
        AuthoredCall copy = call;
        copy.target = Ref<Object>(ctx.Remap(call.target.Get()));
        if (call.argument.Kind() == ArgumentKind::Object) {
            copy.argument = MethodArgument(ctx.Remap(call.argument.AsObject()));
        }
        calls_.push_back(std::move(copy));
    }
}

// Shows the visitor each object reference as a slot it can read and replace, a call's target
// before its argument. The slots live on the stack and refer into calls_, so the visitor must
// neither keep one nor change the list during the visit.
void AuthoredCallList::VisitReferences(const ReferenceVisitor& visit) {
    class TargetSlot final : public RefSlot {
    public:
        explicit TargetSlot(Ref<Object>& ref) : ref_(ref) {}
        Object* Get() const override { return ref_.Get(); }
        bool Set(Object* target) override {
            ref_ = Ref<Object>(target);
            return true;
        }
        const TypeInfo& TargetType() const override { return TypeRegistry::Of<Object>(); }

    private:
        Ref<Object>& ref_;
    };
    class ArgumentSlot final : public RefSlot {
    public:
        explicit ArgumentSlot(MethodArgument& argument) : argument_(argument) {}
        Object* Get() const override { return argument_.AsObject(); }
        bool Set(Object* target) override {
            // Building the argument from an Object pointer keeps its kind as Object even for null,
            // so a later visit still finds the slot.
            argument_ = MethodArgument(target);
            return true;
        }
        const TypeInfo& TargetType() const override { return TypeRegistry::Of<Object>(); }

    private:
        MethodArgument& argument_;
    };
    for (AuthoredCall& call : calls_) {
        TargetSlot target(call.target);
        visit(target);
        if (call.argument.Kind() == ArgumentKind::Object) {
            ArgumentSlot argument(call.argument);
            visit(argument);
        }
    }
}

// Runs the calls in list order. A called method must not add or remove calls of this same list,
// because that would invalidate the loop's iterators.
void AuthoredCallList::InvokeCalls(const MethodArgument* dynamicArgument) const {
    for (const AuthoredCall& call : calls_) {
        Object* target = call.target.Get();
        // A call whose target is gone is skipped, and the ones after it still run.
        if (target == nullptr) {
            continue;
        }
        // The event's argument is used only if the call is dynamic and the caller supplied one; in
        // the other cases the stored argument is passed.
        InvokeMethod(*target, call.method,
                     call.dynamic && dynamicArgument != nullptr ? *dynamicArgument : call.argument);
    }
}

} // namespace engine
