// AuthoredEvent: an event list set up in content (a button's click, a runner's "completed"): calls of a
// method by name on a target object, each with an optional authored argument, invoked in order, followed
// by the listeners code adds at run time. In files, a list of calls:
//
//     "onClick": [
//         {"target": {"id": "12"}, "method": "OnClick"},
//         {"target": {"asset": "data/Audio.asset.json"}, "method": "SetVolume", "argument": 0.5},
//         {"target": {"id": "7"}, "method": "SetLevel", "dynamic": true}
//     ]
//
// The method is looked up on the target's declared type (TypeBuilder::Method). "argument" is read as the
// method's parameter kind (a number, boolean, text, a reference for an object parameter, any scalar for
// an untyped one) and may be left out for the kind's default (0, false, "", null). "dynamic": true passes
// the invocation's own argument instead (AuthoredEvent<T> with T a simple argument type). An unknown
// method, an argument for a method without parameter or an argument of the wrong kind is a loading error
// naming the method. A call whose target has been destroyed is skipped.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct AuthoredCall {
    Ref<Object> target;
    std::string method;
    // The authored argument (kind None for a method without parameter or a dynamic call).
    MethodArgument argument;
    // Passes the invocation's argument instead of `argument`.
    bool dynamic = false;
};

// The authored calls, independent of the listeners' signature.
class AuthoredCallList {
public:
    const std::vector<AuthoredCall>& Calls() const { return calls_; }
    std::size_t CallCount() const { return calls_.size(); }
    // Adds a call in code; throws engine::ArgumentException for a null target, an unknown method or an
    // argument that does not fit.
    void AddCall(Object* target, std::string method, MethodArgument argument = {});
    void ClearCalls() { calls_.clear(); }

    // The field passes. `dynamicKind` is the argument kind a dynamic call receives (None: no dynamic calls).
    void Read(const Json& json, ArgumentKind dynamicKind, ReadContext& ctx);
    Json Write(WriteContext& ctx) const;
    void CopyFrom(const AuthoredCallList& other, const CopyContext& ctx);
    void VisitReferences(const ReferenceVisitor& visit);

protected:
    // Runs every call in order; `dynamicArgument` goes to the dynamic ones.
    void InvokeCalls(const MethodArgument* dynamicArgument) const;

private:
    std::vector<AuthoredCall> calls_;
};

template <class... Args> class AuthoredEvent : public AuthoredCallList {
public:
    static_assert(sizeof...(Args) <= 1, "an authored event passes at most one argument");
    using Listener = Callback<void(Args...)>;

    AuthoredEvent() = default;
    // A copy has the same calls and, like a member-wise copy, the same listeners at that moment.
    AuthoredEvent(const AuthoredEvent& other) : AuthoredCallList(other) { CopyListeners(other); }
    AuthoredEvent& operator=(const AuthoredEvent& other) {
        if (this != &other) {
            AuthoredCallList::operator=(other);
            listeners_.Clear();
            CopyListeners(other);
        }
        return *this;
    }
    AuthoredEvent(AuthoredEvent&&) noexcept = default;
    AuthoredEvent& operator=(AuthoredEvent&&) noexcept = default;

    // Listeners added in code run after the authored calls, in the order they were added.
    void AddListener(Listener listener) { listeners_.Add(std::move(listener)); }
    void RemoveListener(const Listener& listener) { listeners_.Remove(listener); }
    void RemoveAllListeners() { listeners_.Clear(); }
    CallbackList<void(Args...)>& Listeners() { return listeners_; }

    void Invoke(Args... args) const {
        if constexpr (sizeof...(Args) == 1 && (std::is_constructible_v<MethodArgument, Args> && ...)) {
            const MethodArgument dynamicArgument(args...);
            InvokeCalls(&dynamicArgument);
        } else {
            InvokeCalls(nullptr);
        }
        listeners_.Invoke(args...);
    }

    // The kind a dynamic call receives, or None when the events' argument is not a simple kind.
    static constexpr ArgumentKind DynamicKind() {
        if constexpr (sizeof...(Args) == 1 && (MethodArgumentType<Args> && ...)) {
            return (MethodArgumentTraits<std::remove_cvref_t<Args>>::kind, ...);
        } else {
            return ArgumentKind::None;
        }
    }

private:
    void CopyListeners(const AuthoredEvent& other) {
        if (auto entries = other.listeners_.TakeSnapshot()) {
            for (const Listener& listener : *entries) {
                listeners_.Add(listener);
            }
        }
    }

    mutable CallbackList<void(Args...)> listeners_;
};

// Authored events in declared fields: the calls are stored, the run-time listeners are not (a copy gets
// the calls and no listeners).
template <class... Args> struct FieldAdapter<AuthoredEvent<Args...>> {
    static std::string Describe() { return "a list of calls {target, method, argument}"; }
    static void Read(AuthoredEvent<Args...>& value, const Json& json, ReadContext& ctx) {
        value.Read(json, AuthoredEvent<Args...>::DynamicKind(), ctx);
    }
    static Json Write(const AuthoredEvent<Args...>& value, WriteContext& ctx) { return value.Write(ctx); }
    static void Copy(AuthoredEvent<Args...>& dst, const AuthoredEvent<Args...>& src, const CopyContext& ctx) {
        dst.CopyFrom(src, ctx);
    }
    static void VisitReferences(AuthoredEvent<Args...>& value, const ReferenceVisitor& visit) {
        value.VisitReferences(visit);
    }
};

} // namespace engine
