// AsyncOperation: an engine operation that finishes over several frames (scene loads and unloads).
// The producer reports progress and completes it; consumers poll IsDone(), subscribe to Completed() or
// `co_await` it from a routine. Always owned through std::shared_ptr (make one with Create or
// std::make_shared of a subclass), so a waiting routine keeps it alive.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/time/Routine.h"

#include <memory>
#include <type_traits>

namespace engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    using CompletedList = CallbackList<void(AsyncOperation& operation)>;

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    virtual ~AsyncOperation() = default;

    static std::shared_ptr<AsyncOperation> Create() { return std::make_shared<AsyncOperation>(); }

    bool IsDone() const { return done_; }
    // 0 … 1; 1 once done.
    float Progress() const { return progress_; }
    // A scene load stops at 0.9 until activation is allowed; the producer reads this flag.
    bool AllowSceneActivation() const { return allowSceneActivation_; }
    void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }
    int Priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }

    // Runs once, when the operation completes (subscribers added later are not called).
    CompletedList& Completed() { return completed_; }

    // Producer side.
    void SetProgress(float progress) { progress_ = progress; }
    // Marks the operation done (progress 1) and notifies Completed(). A second call does nothing.
    void Complete() {
        if (done_) {
            return;
        }
        done_ = true;
        progress_ = 1.0f;
        completed_.Invoke(*this);
    }

    // `co_await *operation` from a routine (the operation must be owned by a shared_ptr).
    auto operator co_await() {
        struct Awaiter : RoutineWait {
            bool await_ready() const { return request.operation->IsDone(); }
        };
        Awaiter awaiter;
        awaiter.request.kind = detail::WaitKind::Operation;
        awaiter.request.operation = shared_from_this();
        return awaiter;
    }

private:
    CompletedList completed_;
    float progress_ = 0.0f;
    int priority_ = 0;
    bool done_ = false;
    bool allowSceneActivation_ = true;
};

// `co_await operation` where operation is a std::shared_ptr to an AsyncOperation (or a subclass).
template <typename Op>
requires std::is_base_of_v<AsyncOperation, Op>
auto operator co_await(const std::shared_ptr<Op>& operation) {
    return operation->operator co_await();
}

} // namespace engine
