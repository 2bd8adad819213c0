// The multicast primitive of the whole system: every event, subscriber list and notification is a
// CallbackList of Callback values.
//
// Semantics:
// - A list is an ordered multiset. Add appends; a callback added twice is called twice; Remove takes
//   out the LAST equal entry and does nothing when there is none.
// - A callback's identity is its target together with its function (see Callback), so a subscriber
//   removes exactly what it added.
// - Add/Remove/Clear replace an immutable list with one atomic compare-and-swap of a pointer, retried
//   until it succeeds: concurrent subscribers never lose one another. Nothing is locked.
// - Invoke walks the list as it was when the notification began: callbacks added during a
//   notification are first called by the next one, and callbacks removed during it are still called.
// - A callback that throws stops the notification; the error reaches the caller of Invoke (the
//   remaining callbacks of that notification are not called). Use TakeSnapshot() to walk the list
//   yourself when a notification must survive a failing callback.
// - Invoke allocates nothing and touches no shared counter: it reads one pointer and calls each callback
//   through a plain function pointer. Replaced arrays are freed later by the notifying thread, when no
//   notification can still be walking them (see detail::NotificationScope).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {

template <typename Signature> class Callback;
template <typename Signature> class CallbackList;

namespace detail {
// A member function of T callable with Args, giving R.
template <typename M, typename T, typename R, typename... Args>
concept CallbackMethod = std::is_member_function_pointer_v<M> && std::is_invocable_r_v<R, M, T*, Args...>;

// A function object (lambda) callable with Args, giving R.
template <typename F, typename R, typename... Args>
concept CallbackFunction = !std::is_member_function_pointer_v<std::remove_cvref_t<F>> &&
                           std::is_invocable_r_v<R, std::remove_cvref_t<F>&, Args...>;

// A function object that is neither the callback type itself nor a plain function pointer: it gets an
// identity of its own.
template <typename F, typename Self, typename R, typename... Args>
concept AdHocCallbackFunction =
    !std::is_same_v<std::remove_cvref_t<F>, Self> && !std::is_convertible_v<F&&, R (*)(Args...)> &&
    CallbackFunction<F, R, Args...>;
} // namespace detail

// A callable value with an identity. Ways to make one, and what identifies it:
// - Callback(&FreeFunction): the function.
// - Callback(object, &Class::Method): the object together with the method (the usual subscriber).
// - Callback(key, lambda): the key pointer together with the lambda's type (one lambda expression).
//   Keep the Callback (or use the same key and the same lambda expression) to remove it later; the
//   lambda's captured values play no part in the identity.
// - Callback(lambda): a fresh identity of its own; only a copy of this Callback is equal to it. A lambda
//   without captures is a plain function, and its identity is that function (one lambda expression).
// Small, trivially copyable lambdas that can be called as const are stored inline; others live in a
// shared block made once, when the Callback is made (copies share it, so a mutable lambda keeps its
// state across copies of the list).
template <typename R, typename... Args> class Callback<R(Args...)> {
public:
    using FunctionPointer = R (*)(Args...);

    Callback() noexcept = default;
    Callback(std::nullptr_t) noexcept {}

    Callback(FunctionPointer function) noexcept {
        if (function != nullptr) {
            std::memcpy(inline_, &function, sizeof function);
            thunk_ = &CallFree;
            compareInline_ = true;
        }
    }

    template <typename T, detail::CallbackMethod<T, R, Args...> M> Callback(T* object, M method) {
        static_assert(sizeof(M) <= InlineSize && alignof(M) <= alignof(void*),
                      "member function pointer does not fit the inline storage");
        if (object == nullptr) {
            throw ArgumentNullException("Cannot bind a callback to a null object.", "object");
        }
        if (method == nullptr) {
            throw ArgumentNullException("Cannot bind a callback to a null method.", "method");
        }
        target_ = object;
        std::memcpy(inline_, &method, sizeof method);
        thunk_ = &CallMember<T, M>;
        compareInline_ = true;
    }

    template <detail::CallbackFunction<R, Args...> F> Callback(const void* key, F&& function) {
        Store(std::forward<F>(function));
        target_ = key;
    }

    // The constraint keeps Callback itself out, so copying and moving are not hidden.
    // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
    template <detail::AdHocCallbackFunction<Callback, R, Args...> F> explicit Callback(F&& function) {
        using Fn = std::remove_cvref_t<F>;
        auto state = std::make_shared<Fn>(std::forward<F>(function));
        target_ = state.get();
        state_ = std::move(state);
        thunk_ = &CallShared<Fn>;
    }

    explicit operator bool() const noexcept { return thunk_ != nullptr; }

    // The bound object, the key, or (for a lambda with its own identity) its state; null for a free
    // function.
    const void* Target() const noexcept { return target_; }

    R operator()(Args... args) const {
        if (thunk_ == nullptr) {
            throw NullReferenceException();
        }
        return thunk_(*this, std::forward<Args>(args)...);
    }

    friend bool operator==(const Callback& a, const Callback& b) noexcept {
        return a.thunk_ == b.thunk_ && a.target_ == b.target_ &&
               (!a.compareInline_ || std::memcmp(a.inline_, b.inline_, InlineSize) == 0);
    }

private:
    template <typename> friend class CallbackList;

    static constexpr std::size_t InlineSize = 2 * sizeof(void*);
    using Thunk = R (*)(const Callback&, Args...);

    template <typename F> void Store(F&& function) {
        using Fn = std::remove_cvref_t<F>;
        if constexpr (sizeof(Fn) <= InlineSize && alignof(Fn) <= alignof(void*) &&
                      std::is_trivially_copyable_v<Fn> && std::is_invocable_r_v<R, const Fn&, Args...>) {
            ::new (static_cast<void*>(inline_)) Fn(std::forward<F>(function));
            thunk_ = &CallInline<Fn>;
        } else {
            state_ = std::make_shared<Fn>(std::forward<F>(function));
            thunk_ = &CallShared<Fn>;
        }
    }

    static R CallFree(const Callback& self, Args... args) {
        FunctionPointer function;
        std::memcpy(&function, self.inline_, sizeof function);
        return function(std::forward<Args>(args)...);
    }

    template <typename T, typename M> static R CallMember(const Callback& self, Args... args) {
        M method;
        std::memcpy(&method, self.inline_, sizeof method);
        T* object = static_cast<T*>(const_cast<void*>(self.target_));
        return std::invoke(method, object, std::forward<Args>(args)...);
    }

    template <typename Fn> static R CallInline(const Callback& self, Args... args) {
        const Fn& function = *std::launder(reinterpret_cast<const Fn*>(self.inline_));
        return std::invoke(function, std::forward<Args>(args)...);
    }

    template <typename Fn> static R CallShared(const Callback& self, Args... args) {
        Fn& function = *static_cast<Fn*>(self.state_.get());
        return std::invoke(function, std::forward<Args>(args)...);
    }

    const void* target_ = nullptr;
    Thunk thunk_ = nullptr;
    alignas(void*) unsigned char inline_[InlineSize] = {};
    bool compareInline_ = false;
    std::shared_ptr<void> state_;
};

namespace detail {
// An immutable array of callbacks that a list replaced or dropped. It is freed only once no notification
// can still be walking it (see NotificationScope).
struct RetiredArray {
    RetiredArray* nextRetired = nullptr;
    void (*destroy)(RetiredArray*) = nullptr;
};

// Reclamation without locks or reference counts on the notifying path. Notifications run on one thread
// (the engine's main thread: the first thread that touches a list); every other thread that reads a list
// (to notify, copy or query it) counts itself in a shared counter. A replaced array is retired, and the
// main thread frees retired arrays when it is outside every notification and no other thread is reading.
enum class ThreadRole : unsigned char { Unknown, Main, Other };
inline constinit thread_local ThreadRole tRole = ThreadRole::Unknown;
inline constinit thread_local unsigned tNotificationDepth = 0;

ThreadRole ResolveThreadRole() noexcept;
void Retire(RetiredArray* array) noexcept;
void ReclaimRetired() noexcept;      // main thread, outside every notification
bool HasRetired() noexcept;          // cheap check before ReclaimRetired
void EnterForeignRead() noexcept;    // other threads, around every read of a list
void LeaveForeignRead() noexcept;

inline bool OnMainThread() noexcept {
    ThreadRole role = tRole;
    if (role == ThreadRole::Unknown) {
        role = ResolveThreadRole();
    }
    return role == ThreadRole::Main;
}

// Marks a read of a list's current array: while one is open on the main thread nothing is freed, and
// while one is open on another thread the main thread frees nothing either.
class NotificationScope {
public:
    NotificationScope() noexcept : main_(OnMainThread()) {
        if (main_) {
            ++tNotificationDepth;
        } else {
            EnterForeignRead();
        }
    }
    ~NotificationScope() {
        if (main_) {
            if (--tNotificationDepth == 0 && HasRetired()) {
                ReclaimRetired();
            }
        } else {
            LeaveForeignRead();
        }
    }
    NotificationScope(const NotificationScope&) = delete;
    NotificationScope& operator=(const NotificationScope&) = delete;

private:
    bool main_;
};

// Frees what was retired when the calling thread may do so now.
inline void ReclaimIfIdle() noexcept {
    if (OnMainThread() && tNotificationDepth == 0 && HasRetired()) {
        ReclaimRetired();
    }
}
} // namespace detail

template <typename... Args> class CallbackList<void(Args...)> {
    static_assert(!(std::is_rvalue_reference_v<Args> || ...),
                  "a notification cannot move one argument into several callbacks");

public:
    using CallbackType = Callback<void(Args...)>;
    using Entries = std::vector<CallbackType>;

private:
    struct Array : detail::RetiredArray {
        Entries entries;
        static void Destroy(detail::RetiredArray* array) { delete static_cast<Array*>(array); }
    };

public:
    // The entries as they were when it was taken; later edits of the list do not reach it. Empty (false)
    // when the list was empty. Keep it only for the walk it was taken for: while it lives, replaced
    // arrays of every list stay allocated.
    class Snapshot {
    public:
        explicit operator bool() const noexcept { return array_ != nullptr; }
        const Entries& operator*() const noexcept { return array_ != nullptr ? array_->entries : Empty(); }
        const Entries* operator->() const noexcept { return &**this; }

    private:
        friend class CallbackList;
        explicit Snapshot(const std::atomic<Array*>& list) : array_(list.load(std::memory_order_seq_cst)) {}
        static const Entries& Empty() noexcept {
            static const Entries empty;
            return empty;
        }
        detail::NotificationScope scope_;
        const Array* array_;
    };

    CallbackList() noexcept = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;
    // Moving is not synchronised with concurrent subscribers: move a list only while no one else uses it.
    CallbackList(CallbackList&& other) noexcept : list_(other.list_.exchange(nullptr)) {}
    CallbackList& operator=(CallbackList&& other) noexcept {
        if (this != &other) {
            RetireArray(list_.exchange(other.list_.exchange(nullptr)));
        }
        return *this;
    }
    ~CallbackList() {
        // A notification of this list may still be walking its array (a callback that destroys the
        // list's owner), so the array is retired rather than freed.
        RetireArray(list_.exchange(nullptr));
    }

    // Adding an empty callback does nothing.
    void Add(const CallbackType& callback) {
        if (!callback) {
            return;
        }
        Replace([&](const Entries* current, Entries& next) {
            if (current != nullptr) {
                next.reserve(current->size() + 1);
                next.assign(current->begin(), current->end());
            }
            next.push_back(callback);
            return true;
        });
    }

    template <typename T, detail::CallbackMethod<T, void, Args...> M> void Add(T* object, M method) {
        Add(CallbackType(object, method));
    }

    template <typename F> void Add(const void* key, F&& function) {
        Add(CallbackType(key, std::forward<F>(function)));
    }

    // An ad-hoc lambda, with the identity Callback(lambda) gives it; keep the returned callback to remove it.
    template <detail::CallbackFunction<void, Args...> F>
    requires(!std::is_convertible_v<F&&, CallbackType>) CallbackType Add(F&& function) {
        CallbackType callback(std::forward<F>(function));
        Add(callback);
        return callback;
    }

    // Removes the last entry equal to the callback; false when there is none.
    bool Remove(const CallbackType& callback) {
        if (!callback) {
            return false;
        }
        return Replace([&](const Entries* current, Entries& next) {
            if (current == nullptr) {
                return false;
            }
            auto last = std::find(current->rbegin(), current->rend(), callback);
            if (last == current->rend()) {
                return false;
            }
            const auto index = static_cast<std::size_t>(std::distance(last, current->rend()) - 1);
            next.reserve(current->size() - 1);
            next.insert(next.end(), current->begin(), current->begin() + static_cast<std::ptrdiff_t>(index));
            next.insert(next.end(), current->begin() + static_cast<std::ptrdiff_t>(index) + 1, current->end());
            return true;
        });
    }

    template <typename T, detail::CallbackMethod<T, void, Args...> M> bool Remove(T* object, M method) {
        return Remove(CallbackType(object, method));
    }

    bool Contains(const CallbackType& callback) const {
        const Snapshot current = TakeSnapshot();
        return std::find(current->begin(), current->end(), callback) != current->end();
    }

    void Clear() noexcept {
        RetireArray(list_.exchange(nullptr));
    }

    std::size_t Count() const noexcept {
        const Snapshot current = TakeSnapshot();
        return current->size();
    }

    bool Empty() const noexcept { return list_.load(std::memory_order_acquire) == nullptr; }

    // The entries as they are now, for callers that walk them themselves (to survive a failing callback).
    Snapshot TakeSnapshot() const noexcept { return Snapshot(list_); }

    // Calls every callback of the list as it is now, in order. A throwing callback stops the walk.
    void Invoke(Args... args) const {
        if (list_.load(std::memory_order_relaxed) == nullptr) {
            return;
        }
        const detail::NotificationScope scope;
        const Array* current = list_.load(std::memory_order_seq_cst);
        if (current == nullptr) {
            return;
        }
        for (const CallbackType& callback : current->entries) {
            callback.thunk_(callback, args...);
        }
    }

private:
    static void RetireArray(Array* array) noexcept {
        if (array != nullptr) {
            array->destroy = &Array::Destroy;
            detail::Retire(array);
            detail::ReclaimIfIdle();
        }
    }

    // Builds the next array from the current one and swaps it in with one compare-and-swap, retried when
    // another thread changed the list meanwhile. `build` returns false when nothing changes.
    template <typename Build> bool Replace(Build&& build) {
        bool changed = false;
        {
            const detail::NotificationScope reading; // the current array is read while the next is built
            Array* current = list_.load(std::memory_order_seq_cst);
            while (true) {
                auto next = std::make_unique<Array>();
                if (!build(current != nullptr ? &current->entries : nullptr, next->entries)) {
                    return false;
                }
                Array* replacement = next->entries.empty() ? nullptr : next.get();
                if (list_.compare_exchange_weak(current, replacement, std::memory_order_seq_cst)) {
                    if (replacement != nullptr) {
                        next.release();
                    }
                    if (current != nullptr) {
                        current->destroy = &Array::Destroy;
                        detail::Retire(current);
                    }
                    changed = true;
                    break;
                }
            }
        }
        detail::ReclaimIfIdle();
        return changed;
    }

    std::atomic<Array*> list_{nullptr};
};

} // namespace engine
