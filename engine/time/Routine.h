// Routines: C++20 coroutines run by a component (Component::StartRoutine). A routine is a function that
// returns engine::Routine and waits with co_await on one of:
//   WaitForFrame{} / WaitForFrames{n}        resumed with the frame's routines, after the frame hooks
//   WaitForSeconds{s}                        s seconds of scaled time, checked with the frame's routines
//   WaitForSecondsRealtime{s}                s seconds of real time (time scale ignored)
//   WaitUntil{pred} / WaitWhile{pred}        checked at once, then with the frame's routines
//   WaitForFixedStep{}                       resumed after the fixed-step hooks of the next fixed step
//   WaitForEndOfFrame{}                      resumed after rendering and the gui hooks of this frame
//   an AsyncOperation (shared_ptr or ref)    when it is done (at once if it already is)
//   another Routine (co_await Child())       runs it nested; its errors propagate to the caller
//   a RoutineHandle                          until that routine has ended
// Waits for frames or seconds never resume in the frame they were started in. Only these awaitables may
// be used inside a routine. An error that leaves the outermost routine ends it and is written to the log.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class AsyncOperation;

namespace detail {
struct RoutineState;

enum class WaitKind : std::uint8_t {
    Frames,
    Seconds,
    RealSeconds,
    Until,
    While,
    FixedStep,
    EndOfFrame,
    Operation,
    OtherRoutine
};

struct WaitSpec {
    WaitKind kind = WaitKind::Frames;
    std::int32_t frames = 1;
    double seconds = 0.0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
    std::uint64_t routineId = 0;
};

// Coroutine frames of routines, from free lists by size (RoutineScheduler.cpp): games start routines
// every few frames, and a frame of a size that lived before costs no heap allocation.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

// Records where the routine stands and what it waits for (RoutineScheduler.cpp).
void SuspendRoutine(RoutineState* state, std::coroutine_handle<> at, WaitSpec wait);
bool IsRoutineRunning(std::uint64_t id);
} // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> continuation; // the awaiting parent of a nested routine
        std::exception_ptr error;

        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::FreeRoutineFrame(frame, size);
        }

        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct FinalAwaiter {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                    auto next = self.promise().continuation;
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return FinalAwaiter{};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() noexcept = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const noexcept { return static_cast<bool>(handle_); }
    // Hands the coroutine frame over (to the scheduler or a parent routine).
    Handle Release() noexcept { return std::exchange(handle_, {}); }

    // `co_await Child()`: runs the child now, inside the caller, and resumes the caller when it ends.
    auto operator co_await() && noexcept;

private:
    explicit Routine(Handle handle) noexcept : handle_(handle) {}
    void Reset() noexcept {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

namespace detail {
// Keeps the nested frame in the routine's state (so stopping the routine frees the whole chain) and
// frees it when the child has ended.
void PushNested(RoutineState* state, std::coroutine_handle<> child);
void PopNested(RoutineState* state, std::coroutine_handle<> child);
} // namespace detail

inline auto Routine::operator co_await() && noexcept {
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().state = parent.promise().state;
            child.promise().continuation = parent;
            detail::PushNested(parent.promise().state, child);
            return child;
        }
        void await_resume() {
            if (!child) {
                return;
            }
            std::exception_ptr error = child.promise().error;
            detail::PopNested(child.promise().state, child);
            if (error) {
                std::rethrow_exception(error);
            }
        }
    };
    return NestedAwaiter{Release()};
}

// The base of the waits below: suspends with a WaitSpec.
struct RoutineWait {
    detail::WaitSpec request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle at) {
        detail::SuspendRoutine(at.promise().state, at, std::move(request));
    }
    void await_resume() const noexcept {}
};

struct WaitForFrame : RoutineWait {
    WaitForFrame() { request.kind = detail::WaitKind::Frames; }
};

// n frames; n <= 0 does not wait.
struct WaitForFrames : RoutineWait {
    explicit WaitForFrames(std::int32_t frames) {
        request.kind = detail::WaitKind::Frames;
        request.frames = frames;
    }
    bool await_ready() const noexcept { return request.frames <= 0; }
};

struct WaitForSeconds : RoutineWait {
    explicit WaitForSeconds(double seconds) {
        request.kind = detail::WaitKind::Seconds;
        request.seconds = seconds;
    }
};

struct WaitForSecondsRealtime : RoutineWait {
    explicit WaitForSecondsRealtime(double seconds) {
        request.kind = detail::WaitKind::RealSeconds;
        request.seconds = seconds;
    }
};

struct WaitUntil : RoutineWait {
    explicit WaitUntil(std::function<bool()> predicate) {
        request.kind = detail::WaitKind::Until;
        request.predicate = std::move(predicate);
    }
    bool await_ready() const { return !request.predicate || request.predicate(); }
};

struct WaitWhile : RoutineWait {
    explicit WaitWhile(std::function<bool()> predicate) {
        request.kind = detail::WaitKind::While;
        request.predicate = std::move(predicate);
    }
    bool await_ready() const { return !request.predicate || !request.predicate(); }
};

struct WaitForFixedStep : RoutineWait {
    WaitForFixedStep() { request.kind = detail::WaitKind::FixedStep; }
};

struct WaitForEndOfFrame : RoutineWait {
    WaitForEndOfFrame() { request.kind = detail::WaitKind::EndOfFrame; }
};

// A started routine. Empty when StartRoutine refused to start one.
class RoutineHandle {
public:
    RoutineHandle() noexcept = default;
    explicit RoutineHandle(std::uint64_t id) noexcept : id_(id) {}

    std::uint64_t Id() const noexcept { return id_; }
    explicit operator bool() const noexcept { return id_ != 0; }
    // Not ended, not stopped.
    bool Running() const { return id_ != 0 && detail::IsRoutineRunning(id_); }

    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

    // `co_await handle`: until that routine has ended (checked with the frame's routines).
    auto operator co_await() const {
        struct Awaiter : RoutineWait {
            bool await_ready() const { return !detail::IsRoutineRunning(request.routineId); }
        };
        Awaiter awaiter;
        awaiter.request.kind = detail::WaitKind::OtherRoutine;
        awaiter.request.routineId = id_;
        return awaiter;
    }

private:
    std::uint64_t id_ = 0;
};

} // namespace engine
