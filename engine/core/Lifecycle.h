// The life cycle of components: waking, enabling, first frame, the per-frame and fixed-step passes,
// disabling and destruction, and the creation batches through which scene loading and cloning make a
// whole tree of objects before any of it wakes.
//
// Ordering rules:
// - A batch (a creation batch's Commit, an activation) takes its components in execution order (lower
//   first, see ExecutionOrder.h), then in hierarchy order (the batch's roots in creation order, each
//   tree depth-first, components in their order on the object). Each component wakes and, if it is
//   enabled and its object active, is enabled right after its own wake, before the next one wakes.
// - Every pass (start, fixed step, frame, after frame, gui) runs in execution order, then in wake order.
// - Passes are robust to changes made by hooks: a pass works on the list as it was when it began,
//   skipping what was disabled or destroyed meanwhile; components enabled during a pass are not called
//   by it. Components waiting for their first frame are started at the next start pass (one opens every
//   fixed step, one the frame-hook phase), and only started components get pass hooks.
// - An exception that leaves a hook is written to the log and the engine goes on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// Collects every game object and component made while it is open, without waking them; Commit wakes the
// whole batch in the order above. A batch opened while another is open joins it: its objects wake with
// the outer batch's Commit (one load = one batch). Destroying an uncommitted batch (an exception while
// building a tree) destroys what was made in it, without hooks.
//
//     CreationBatch batch;
//     GameObject* root = GameObject::Create("Level");
//     root->AddComponent<Spinner>();       // not woken yet
//     batch.Commit();                      // wakes and enables Spinner
class CreationBatch {
public:
    CreationBatch();
    ~CreationBatch();
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

    // Closes the batch and wakes its components (nested batches: nothing until the outer commits).
    void Commit();
    // Closes the batch and destroys what was made in it (for a nested batch: what was made since it
    // opened), without running hooks.
    void Discard();

    bool Nested() const { return nested_; }
    bool Open() const { return open_; }

private:
    std::size_t firstObject_ = 0;
    std::size_t firstComponent_ = 0;
    bool nested_ = false;
    bool open_ = true;
};

// Reports an exception that escaped engine-called code (a hook, a routine, a system) to the log.
void ReportException(std::exception_ptr error, const Object* context);

// Calls a hook (or any callable) on behalf of the engine: an exception is reported, not propagated.
template <typename F> void InvokeHook(const Object* context, F&& call) noexcept {
    try {
        std::forward<F>(call)();
    } catch (...) {
        ReportException(std::current_exception(), context);
    }
}

namespace detail {
// Work lists reused across calls, so that steady-state activation, notification and destruction walks do
// not allocate. A walk's hooks may start another walk (an OnEnable activating another object), so each
// lease takes the next buffer of a stack; buffers are separately owned so a lease survives the stack
// growing under it. Leases end in reverse order of acquisition (they are scoped).
template <typename T> class ScratchStack {
public:
    class Lease {
    public:
        explicit Lease(ScratchStack& stack) : stack_(stack), items_(stack.Take()) {}
        ~Lease() {
            items_.clear();
            --stack_.depth_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& operator*() const noexcept { return items_; }
        std::vector<T>* operator->() const noexcept { return &items_; }

    private:
        ScratchStack& stack_;
        std::vector<T>& items_;
    };

private:
    std::vector<T>& Take() {
        if (depth_ == buffers_.size()) {
            buffers_.push_back(std::make_unique<std::vector<T>>());
        }
        return *buffers_[depth_++];
    }
    std::vector<std::unique_ptr<std::vector<T>>> buffers_;
    std::size_t depth_ = 0;
};
} // namespace detail

// The engine's component bookkeeping: one per World. Engine code only; components and game objects
// call into it.
class Lifecycle {
public:
    Lifecycle();
    ~Lifecycle();
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // Notifications from GameObject, Component and Transform.
    void ObjectCreated(GameObject& object);
    void ComponentAdded(Component& component);
    void EnabledChanged(Component& component);
    // After activeSelf or the parent of `root` changed: updates the tree's activity and runs the wake,
    // enable, disable hooks and routine stops that follow.
    void ActivityChanged(GameObject& root);
    void DestroyGameObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    // A Transform replaced by a subclass: its hooks run and it reads as destroyed.
    void RetireTransform(Transform& transform);
    // Hierarchy hooks to the woken components of the active objects of a tree, or of one object.
    void NotifyTree(GameObject& root, void (Component::*hook)());
    void NotifyChildrenChanged(GameObject& object);

    // Passes.
    void RunStartPass();
    enum class Pass { FixedUpdate, Update, LateUpdate, Gui };
    void RunPass(Pass pass);
    // Application events, to every running component.
    void SendFocus(bool hasFocus);
    void SendPause(bool paused);
    void SendQuit();

    // Number of running components (enabled, woken, active), Transforms excluded.
    std::size_t RunningCount() const { return running_.size(); }

private:
    friend class CreationBatch;

    void CommitBatch(bool nested);
    void DiscardBatch(std::size_t firstObject, std::size_t firstComponent);
    void Wake(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void InsertRunning(Component& component);
    void RemoveRunning(Component& component);
    void WakeInOrder(std::vector<Component*>& components);
    void StopRoutinesOf(Component& component);
    template <typename F> void Broadcast(F&& call);

    struct BatchData {
        std::vector<Ref<GameObject>> objects;
        std::vector<Ref<Component>> components;
        int depth = 0;
    };
    BatchData batch_;

    std::vector<Component*> running_;  // sorted by (order, sequence)
    std::uint64_t runningVersion_ = 0; // changes with every insertion into or removal from running_
    // Per pass, the running components whose hook is not known to be the default one, in running_ order;
    // rebuilt when running_ changed or a hook turned out to be the default.
    struct PassList {
        std::vector<Component*> components;
        std::uint64_t version = 0;
        bool stale = true;
    };
    std::array<PassList, 4> passLists_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> passBuffer_;  // reused by every pass
    std::vector<Ref<Component>> startBuffer_; // reused by every start pass
    std::uint64_t nextSequence_ = 1;
    // Work lists of the transitions and walks.
    detail::ScratchStack<GameObject*> objectScratch_;
    detail::ScratchStack<Component*> componentScratch_;
    detail::ScratchStack<Ref<GameObject>> objectRefScratch_;
    detail::ScratchStack<Ref<Component>> componentRefScratch_;
    struct Keyed {
        std::int32_t order;
        std::size_t index; // the input position, so an unstable sort keeps the input order within an order
        Ref<Component> component;
    };
    detail::ScratchStack<Keyed> keyedScratch_;
};

} // namespace engine
