// The component life cycle: wake/enable/disable/destroy transitions, creation batches and the passes.
#include "engine/core/Lifecycle.h"

#include "engine/app/Log.h"
#include "engine/core/ExecutionOrder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace engine {
namespace {

// Is a before b in the order of every pass?
bool RunsBefore(std::int32_t aOrder, std::uint64_t aSeq, std::int32_t bOrder, std::uint64_t bSeq) {
    // Compares the order first and the sequence only on a tie: (0, 7) runs before (5, 2), and (0,
    // 3) before (0, 7). Wake gives each component a fresh sequence number, so two woken components
    // do not tie.
    return std::tie(aOrder, aSeq) < std::tie(bOrder, bSeq);
}

// Depth-first, parents before children, in sibling order.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform()->Children()) {
        CollectTree(*child->GetGameObject(), out);
    }
}

} // namespace

// Rethrows the stored exception to recover its type, so the pointer must not be null. The context
// may be null; it is named only for errors that do not derive from std::exception.
void ReportException(std::exception_ptr error, const Object* context) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Error("Unknown error" + (context != nullptr ? " in " + context->ToString() : std::string()) +
                   ".");
    }
}

Lifecycle::Lifecycle() = default;
Lifecycle::~Lifecycle() = default;

// ---- creation ----------------------------------------------------------------------------------------

void Lifecycle::ObjectCreated(GameObject& object) {
    if (batch_.depth > 0) {
        object.inBatch_ = true;
        batch_.objects.emplace_back(&object);
    }
}

void Lifecycle::ComponentAdded(Component& component) {
    // Transforms, specialised ones included, still wake and get enable and disable hooks, but they
    // never enter running_ or the start queue.
    component.inPasses_ = dynamic_cast<Transform*>(&component) == nullptr;
    if (batch_.depth > 0) {
        component.inBatch_ = true;
        batch_.components.emplace_back(&component);
        return;
    }
    // A component on an inactive object stays asleep until ActivityChanged wakes it.
    if (component.gameObject_->activeInHierarchy_ && !component.gameObject_->destroying_) {
        Wake(component);
    }
}

CreationBatch::CreationBatch() {
    auto& lifecycle = World::Current().Components();
    nested_ = lifecycle.batch_.depth > 0;
    ++lifecycle.batch_.depth;
    // These marks let a nested batch roll back only its own part. If the outer batch already holds
    // 3 objects, the mark is 3 and Discard destroys the entries from index 3 on.
    firstObject_ = lifecycle.batch_.objects.size();
    firstComponent_ = lifecycle.batch_.components.size();
}

// A batch left without Commit, for example because an exception unwinds the scope, is rolled back
// here.
CreationBatch::~CreationBatch() {
    if (open_) {
        InvokeHook(nullptr, [this] { Discard(); });
    }
}

void CreationBatch::Commit() {
    if (!open_) {
        return;
    }
    // Cleared before the hooks run, so the destructor cannot discard a batch that is already
    // waking.
    open_ = false;
    World::Current().Components().CommitBatch(nested_);
}

void CreationBatch::Discard() {
    if (!open_) {
        return;
    }
    open_ = false;
    World::Current().Components().DiscardBatch(firstObject_, firstComponent_);
}

void Lifecycle::CommitBatch(bool nested) {
    auto& batch = batch_;
    // Lowered before any hook runs, so that what a hook creates outside a batch of its own wakes
    // at once instead of being queued.
    --batch.depth;
    if (nested) {
        return; // wakes with the outer batch
    }
    // Swapped, not moved: the batch keeps the capacity of a spare buffer for the next batch, and hooks
    // run below may already open one.
    const detail::ScratchStack<Ref<GameObject>>::Lease objectsLease(objectRefScratch_);
    const detail::ScratchStack<Ref<Component>>::Lease componentsLease(componentRefScratch_);
    std::vector<Ref<GameObject>>& objects = *objectsLease;
    std::vector<Ref<Component>>& components = *componentsLease;
    objects.swap(batch.objects);
    components.swap(batch.components);

    // Hierarchy order: the batch's roots (objects whose parent is not in the batch) in creation order,
    // each tree depth-first through batch objects only; then components the batch added to older objects.
    const detail::ScratchStack<Component*>::Lease orderedLease(componentScratch_);
    // Raw pointers are enough here: no hook runs until WakeInOrder, which takes Refs of its own
    // first.
    std::vector<Component*>& ordered = *orderedLease;
    ordered.reserve(components.size());
    const detail::ScratchStack<GameObject*>::Lease treeLease(objectScratch_);
    std::vector<GameObject*>& tree = *treeLease;
    for (const Ref<GameObject>& ref : objects) {
        GameObject* object = ref.Get();
        if (object == nullptr) {
            continue;
        }
        const Transform* parent = object->GetTransform()->Parent();
        // Its batch parent's tree already covers this object, so starting from it as well would
        // break the parent-first order.
        if (parent != nullptr && parent->GetGameObject()->inBatch_) {
            continue;
        }
        tree.clear();
        CollectTree(*object, tree);
        for (GameObject* member : tree) {
            // An older object moved under a new one. The components this batch added to it are
            // picked up by the loop over components below.
            if (!member->inBatch_) {
                continue;
            }
            for (const auto& component : member->components_) {
                // The flag doubles as a visited mark. A new object below an older one that itself
                // sits under a new root is met twice, once in the root's tree and once as a root
                // of its own; clearing the flag keeps its components from being listed again.
                if (component->inBatch_) {
                    ordered.push_back(component.get());
                    component->inBatch_ = false;
                }
            }
        }
    }
    for (const Ref<Component>& ref : components) {
        if (Component* component = ref.Get(); component != nullptr && component->inBatch_) {
            ordered.push_back(component);
            component->inBatch_ = false;
        }
    }
    // Cleared only after the ordering, which tests the parents' flags, and before the waking,
    // because the hierarchy notifications skip objects still in a batch.
    for (const Ref<GameObject>& ref : objects) {
        if (GameObject* object = ref.Get()) {
            object->inBatch_ = false;
        }
    }
    WakeInOrder(ordered);
}

// Undoes only what was added from the two marks on; earlier entries stay with the outer batch.
void Lifecycle::DiscardBatch(std::size_t firstObject, std::size_t firstComponent) {
    auto& batch = batch_;
    --batch.depth;
    // The entries are copied out and the batch lists cut back first, so destruction does not work
    // on lists it could change.
    std::vector<Ref<GameObject>> objects(batch.objects.begin() + static_cast<std::ptrdiff_t>(firstObject),
                                         batch.objects.end());
    std::vector<Ref<Component>> components(
        batch.components.begin() + static_cast<std::ptrdiff_t>(firstComponent), batch.components.end());
    batch.objects.resize(firstObject);
    batch.components.resize(firstComponent);
    // Nothing here has woken, so destruction runs no hooks.
    for (const Ref<Component>& ref : components) {
        if (Component* component = ref.Get(); component != nullptr && !component->gameObject_->inBatch_) {
            DestroyComponentNow(*component);
        }
    }
    // Destroying a parent takes its children along, so their Refs may already be empty when their
    // turn comes.
    for (const Ref<GameObject>& ref : objects) {
        if (GameObject* object = ref.Get()) {
            DestroyGameObjectNow(*object);
        }
    }
}

// ---- transitions ---------------------------------------------------------------------------------------

void Lifecycle::Wake(Component& component) {
    // OnWake may destroy the component, and this Ref is how the code below finds out before
    // touching it again.
    const Ref<Component> self(&component);
    // Set before the hook, so a change of activity inside OnWake cannot wake the component a
    // second time.
    component.woken_ = true;
    // Order and sequence form the sort key of running_, so they must be set before Enable and must
    // not change while the component is listed there.
    component.order_ = ExecutionOrderOf(component);
    component.sequence_ = nextSequence_++;
    InvokeHook(&component, [&component] { component.OnWake(); });
    if (!self) {
        return;
    }
    // Tested after OnWake, which may have disabled the component, deactivated its object or
    // already caused it to be enabled.
    if (component.enabled_ && !component.running_ && !component.destroying_ &&
        component.gameObject_->activeInHierarchy_) {
        Enable(component);
    }
}

// Callers must make sure the component is not running yet, or it would be listed twice in
// running_. The flag and the list are up to date before OnEnable runs.
void Lifecycle::Enable(Component& component) {
    component.running_ = true;
    if (component.inPasses_) {
        InsertRunning(component);
        // Queued at most once and never again after OnStart. Enabling, disabling and enabling
        // before the next start pass leaves a single entry.
        if (!component.started_ && !component.startQueued_) {
            component.startQueued_ = true;
            pendingStart_.emplace_back(&component);
        }
    }
    InvokeHook(&component, [&component] { component.OnEnable(); });
}

// Leaves a pending start entry in its queue; RunStartPass drops it if the component is still not
// running by then. Routines are not stopped here.
void Lifecycle::Disable(Component& component) {
    component.running_ = false;
    if (component.inPasses_) {
        RemoveRunning(component);
    }
    InvokeHook(&component, [&component] { component.OnDisable(); });
}

// Keeps running_ sorted by order and sequence: with (0, 1), (0, 4) and (10, 2) listed, (0, 5) goes
// in before (10, 2). The list holds raw pointers, so a component must leave it through Disable
// before it is freed.
void Lifecycle::InsertRunning(Component& component) {
    const auto at = std::lower_bound(running_.begin(), running_.end(), &component,
                                     [](const Component* a, const Component* b) {
                                         return RunsBefore(a->order_, a->sequence_, b->order_, b->sequence_);
                                     });
    running_.insert(at, &component);
    // Tells RunPass that its cached lists are out of date.
    ++runningVersion_;
}

void Lifecycle::RemoveRunning(Component& component) {
    const auto at = std::lower_bound(running_.begin(), running_.end(), &component,
                                     [](const Component* a, const Component* b) {
                                         return RunsBefore(a->order_, a->sequence_, b->order_, b->sequence_);
                                     });
    // The search gives only a position, so the pointer is compared too. A component that is not
    // listed changes nothing, not even the version.
    if (at != running_.end() && *at == &component) {
        running_.erase(at);
        ++runningVersion_;
    }
}

void Lifecycle::WakeInOrder(std::vector<Component*>& components) {
    // Stable: the hierarchy order of the input stays within one execution order (the index breaks ties;
    // std::stable_sort would take a temporary buffer from the heap).
    const detail::ScratchStack<Keyed>::Lease keyedLease(keyedScratch_);
    std::vector<Keyed>& keyed = *keyedLease;
    keyed.reserve(components.size());
    for (Component* component : components) {
        // The index is the number of entries already present. Orders 5, 0, 5 get indexes 0, 1, 2,
        // so the second component wakes first, then the first, then the third.
        keyed.push_back(Keyed{ExecutionOrderOf(*component), keyed.size(), Ref<Component>(component)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return std::tie(a.order, a.index) < std::tie(b.order, b.index);
    });
    for (const Keyed& entry : keyed) {
        Component* component = entry.component.Get();
        // Checked per entry because an earlier hook may have destroyed, deactivated or disabled a
        // later component. One that is in a batch wakes with that batch.
        if (component == nullptr || component->destroying_ || component->inBatch_ ||
            !component->gameObject_->activeInHierarchy_) {
            continue;
        }
        // OnWake runs once in a component's life; when its object is activated again, only
        // OnEnable follows.
        if (!component->woken_) {
            Wake(*component);
        } else if (component->enabled_ && !component->running_) {
            Enable(*component);
        }
    }
}

// Does nothing for a component that is asleep or on an inactive object: the flag is read again
// when it wakes or its object becomes active.
void Lifecycle::EnabledChanged(Component& component) {
    if (!component.woken_ || component.inBatch_ || component.destroying_ ||
        !component.gameObject_->activeInHierarchy_) {
        return;
    }
    if (component.enabled_ && !component.running_) {
        Enable(component);
    } else if (!component.enabled_ && component.running_) {
        Disable(component);
    }
}

void Lifecycle::ActivityChanged(GameObject& root) {
    const Transform* parent = root.transform_->Parent();
    const bool parentActive = parent == nullptr || parent->GetGameObject()->activeInHierarchy_;
    const bool nowActive = parentActive && root.activeSelf_;
    // Switching on an object under an inactive parent ends here, since its effective state stays
    // false.
    if (nowActive == root.activeInHierarchy_) {
        return;
    }
    // The objects whose activity flips: the root and the descendants that follow it.
    const detail::ScratchStack<GameObject*>::Lease changedLease(objectScratch_);
    std::vector<GameObject*>& changed = *changedLease;
    // The lambda receives itself as a parameter so that it can recurse. It stops at an object
    // whose effective flag does not change, since nothing below that object changes either: when a
    // root is switched off, a child that was already off is skipped with its whole subtree.
    auto update = [&changed](auto& self, GameObject& object, bool parentFlag) -> void {
        const bool flag = parentFlag && object.activeSelf_;
        if (flag == object.activeInHierarchy_) {
            return;
        }
        object.activeInHierarchy_ = flag;
        changed.push_back(&object);
        for (Transform* child : object.transform_->Children()) {
            self(self, *child->GetGameObject(), flag);
        }
    };
    // All flags are updated before the first hook, so hooks see the new state across the whole
    // tree.
    update(update, root, parentActive);
    // A dying tree gets its flags but no hooks from here; DestroyGameObjectNow disables its
    // components itself.
    if (root.destroying_) {
        return;
    }

    if (nowActive) {
        const detail::ScratchStack<Component*>::Lease componentsLease(componentScratch_);
        std::vector<Component*>& components = *componentsLease;
        for (GameObject* object : changed) {
            for (const auto& component : object->components_) {
                // Components in an open batch wake when it commits, after their fields are filled
                // in.
                if (!component->inBatch_) {
                    components.push_back(component.get());
                }
            }
        }
        WakeInOrder(components);
        return;
    }
    const detail::ScratchStack<Ref<Component>>::Lease componentsLease(componentRefScratch_);
    std::vector<Ref<Component>>& components = *componentsLease;
    for (GameObject* object : changed) {
        for (const auto& component : object->components_) {
            components.emplace_back(component.get());
        }
    }
    for (const Ref<Component>& ref : components) {
        Component* component = ref.Get();
        // An earlier OnDisable may have activated the object again; such a component keeps
        // running.
        if (component != nullptr && component->running_ && !component->gameObject_->activeInHierarchy_) {
            Disable(*component);
        }
    }
    // A second loop, so routines end only after the OnDisable hooks have run. It also covers
    // components that were not running, since a disabled component can still have routines.
    for (const Ref<Component>& ref : components) {
        if (Component* component = ref.Get();
            component != nullptr && !component->gameObject_->activeInHierarchy_) {
            StopRoutinesOf(*component);
        }
    }
}

void Lifecycle::StopRoutinesOf(Component& component) {
    if (component.routineCount_ > 0) {
        World::Current().Routines().StopAll(component);
    }
}

// ---- destruction ---------------------------------------------------------------------------------------

void Lifecycle::DestroyComponentNow(Component& component) {
    if (component.destroying_) {
        return;
    }
    // Set before any hook, so that a nested destroy returns at once and EnabledChanged cannot
    // switch the component back on.
    component.destroying_ = true;
    const Ref<Component> self(&component);
    if (component.running_) {
        Disable(component);
    }
    if (!self) {
        return;
    }
    StopRoutinesOf(component);
    // A component that never woke gets no OnDestroy, which is why a discarded batch ends silently.
    if (component.woken_ && !component.destroyHooked_) {
        component.destroyHooked_ = true;
        InvokeHook(&component, [&component] { component.OnDestroy(); });
    }
    if (!self) {
        return;
    }
    // Marked while it still exists: erasing the owning entry may free the component, so nothing
    // touches it after that.
    component.MarkDestroyed();
    auto& owned = component.gameObject_->components_;
    const auto it = std::find_if(owned.begin(), owned.end(),
                                 [&component](const auto& entry) { return entry.get() == &component; });
    if (it != owned.end()) {
        owned.erase(it);
    }
}

// Runs the same hooks as DestroyComponentNow but leaves the entry in components_ alone and does
// not stop routines.
void Lifecycle::RetireTransform(Transform& transform) {
    transform.destroying_ = true;
    if (transform.running_) {
        Disable(transform);
    }
    if (transform.woken_ && !transform.destroyHooked_) {
        transform.destroyHooked_ = true;
        InvokeHook(&transform, [&transform] { transform.OnDestroy(); });
    }
    transform.MarkDestroyed();
}

void Lifecycle::DestroyGameObjectNow(GameObject& object) {
    if (object.destroying_) {
        return;
    }
    object.destroying_ = true;
    const detail::ScratchStack<GameObject*>::Lease treeLease(objectScratch_);
    const detail::ScratchStack<Ref<Component>>::Lease componentsLease(componentRefScratch_);
    std::vector<GameObject*>& tree = *treeLease;
    std::vector<Ref<Component>>& components = *componentsLease;
    // Hooks may add objects or components to the dying tree; they go through the same steps.
    for (int round = 0; round < 64; ++round) {
        tree.clear();
        CollectTree(object, tree);
        components.clear();
        for (GameObject* member : tree) {
            // The whole tree is marked before the first hook, so destroying a child from a hook
            // returns at once and components added to a marked object do not wake.
            member->destroying_ = true;
            for (const auto& component : member->components_) {
                if (!component->destroying_) {
                    component->destroying_ = true;
                    components.emplace_back(component.get());
                }
            }
        }
        if (components.empty()) {
            break;
        }
        // Three separate loops: every OnDisable comes before the routines stop, and those before
        // the first OnDestroy. The tree's objects are freed only afterwards, so OnDestroy can
        // still reach its neighbours.
        for (const Ref<Component>& ref : components) {
            if (Component* component = ref.Get(); component != nullptr && component->running_) {
                Disable(*component);
            }
        }
        for (const Ref<Component>& ref : components) {
            if (Component* component = ref.Get()) {
                StopRoutinesOf(*component);
            }
        }
        for (const Ref<Component>& ref : components) {
            Component* component = ref.Get();
            if (component != nullptr && component->woken_ && !component->destroyHooked_) {
                component->destroyHooked_ = true;
                InvokeHook(component, [component] { component->OnDestroy(); });
            }
        }
    }

    // Out of the hierarchy, then gone.
    Transform* transform = object.transform_;
    // The parent, or the scene's root list, must let go of the object before it is freed, or it
    // would keep a dangling pointer.
    if (Transform* parent = transform->parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), transform), siblings.end());
        transform->parent_ = nullptr;
        GameObject* parentObject = parent->GetGameObject();
        // A parent that is being destroyed too is not told.
        if (!parentObject->destroying_) {
            NotifyChildrenChanged(*parentObject);
        }
    } else if (object.scene_ != nullptr) {
        auto& roots = object.scene_->roots;
        roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
    }
    // Collected again, because the hooks run by the notification above may have changed the tree.
    tree.clear();
    CollectTree(object, tree);
    for (GameObject* member : tree) {
        for (auto& component : member->components_) {
            component->MarkDestroyed();
        }
        member->MarkDestroyed();
    }
    auto& store = World::Current().Store();
    // The tree is listed parents first, so walking it backwards frees children before their
    // parents: root, arm, hand is freed as hand, arm, root.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        store.Free(*it);
    }
}

// ---- hierarchy notifications ---------------------------------------------------------------------------

void Lifecycle::NotifyTree(GameObject& root, void (Component::*hook)()) {
    const detail::ScratchStack<GameObject*>::Lease treeLease(objectScratch_);
    const detail::ScratchStack<Ref<Component>>::Lease componentsLease(componentRefScratch_);
    std::vector<GameObject*>& tree = *treeLease;
    std::vector<Ref<Component>>& components = *componentsLease;
    CollectTree(root, tree);
    for (GameObject* member : tree) {
        if (!member->activeInHierarchy_ || member->inBatch_) {
            continue;
        }
        for (const auto& component : member->components_) {
            if (component->woken_ && !component->destroying_) {
                components.emplace_back(component.get());
            }
        }
    }
    for (const Ref<Component>& ref : components) {
        if (Component* component = ref.Get()) {
            InvokeHook(component, [component, hook] { (component->*hook)(); });
        }
    }
}

// Reaches only the object's own components, not those of its children.
void Lifecycle::NotifyChildrenChanged(GameObject& object) {
    if (!object.activeInHierarchy_ || object.inBatch_) {
        return;
    }
    const detail::ScratchStack<Ref<Component>>::Lease componentsLease(componentRefScratch_);
    std::vector<Ref<Component>>& components = *componentsLease;
    for (const auto& component : object.components_) {
        if (component->woken_ && !component->destroying_) {
            components.emplace_back(component.get());
        }
    }
    for (const Ref<Component>& ref : components) {
        if (Component* component = ref.Get()) {
            InvokeHook(component, [component] { component->OnTransformChildrenChanged(); });
        }
    }
}

// ---- passes --------------------------------------------------------------------------------------------

void Lifecycle::RunStartPass() {
    if (pendingStart_.empty()) {
        return;
    }
    // Swapped out so that components enabled by an OnStart land in pendingStart_ and wait for the
    // next start pass.
    startBuffer_.swap(pendingStart_);
    // Empty Refs must go before the sort, whose comparison dereferences both sides.
    std::erase_if(startBuffer_, [](const Ref<Component>& ref) { return !ref; });
    std::sort(startBuffer_.begin(), startBuffer_.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
        return RunsBefore(a->order_, a->sequence_, b->order_, b->sequence_);
    });
    for (const Ref<Component>& ref : startBuffer_) {
        Component* component = ref.Get();
        if (component == nullptr) {
            continue;
        }
        // Cleared even when the component is skipped below, so that a component disabled before
        // its start can be queued again by a later Enable.
        component->startQueued_ = false;
        if (component->started_ || !component->running_) {
            continue;
        }
        // Set before the hook, so OnStart is not run again even if the component is disabled and
        // enabled inside it.
        component->started_ = true;
        InvokeHook(component, [component] { component->OnStart(); });
    }
    startBuffer_.clear();
}

void Lifecycle::RunPass(Pass pass) {
    // Indexed by the numeric value of the pass, so the entries must follow the order of the Pass
    // enum.
    static constexpr std::uint8_t kDefaultBits[] = {Component::kDefaultFixedUpdate, Component::kDefaultUpdate,
                                                    Component::kDefaultLateUpdate, Component::kDefaultGui};
    const auto index = static_cast<std::size_t>(pass);
    const std::uint8_t defaultBit = kDefaultBits[index];
    PassList& list = passLists_[index];
    // The cached list holds raw pointers. Leaving running_ raises the version, so the list is
    // rebuilt before a pointer to a removed component could be read.
    if (list.stale || list.version != runningVersion_) {
        list.components.clear();
        for (Component* component : running_) {
            if ((component->defaultHooks_ & defaultBit) == 0) {
                list.components.push_back(component);
            }
        }
        list.version = runningVersion_;
        list.stale = false;
    }
    // Copied into Refs because hooks may destroy components. What is enabled during this pass is
    // not in the copy and waits for a later one.
    passBuffer_.clear();
    for (Component* component : list.components) {
        passBuffer_.emplace_back(component);
    }
    for (const Ref<Component>& ref : passBuffer_) {
        Component* component = ref.Get();
        // Skips components that an earlier hook in this pass stopped, and those whose OnStart has
        // not run yet.
        if (component == nullptr || !component->running_ || !component->started_) {
            continue;
        }
        switch (pass) {
        case Pass::FixedUpdate:
            InvokeHook(component, [component] { component->OnFixedUpdate(); });
            break;
        case Pass::Update:
            InvokeHook(component, [component] { component->OnUpdate(); });
            break;
        case Pass::LateUpdate:
            InvokeHook(component, [component] { component->OnLateUpdate(); });
            break;
        case Pass::Gui:
            InvokeHook(component, [component] { component->OnGui(); });
            break;
        }
        // A component whose hook turned out to be the default one leaves the list at the next pass.
        if (const Component* still = ref.Get();
            still != nullptr && (still->defaultHooks_ & defaultBit) != 0) {
            list.stale = true;
        }
    }
    passBuffer_.clear();
}

// Works on a snapshot of running_, in pass order, and skips components that stop before their
// turn. Unlike RunPass it does not ask for started_, so a component can hear of a focus change
// before its OnStart. Transforms receive none of these messages.
template <typename F> void Lifecycle::Broadcast(F&& call) {
    const detail::ScratchStack<Ref<Component>>::Lease componentsLease(componentRefScratch_);
    std::vector<Ref<Component>>& components = *componentsLease;
    components.assign(running_.begin(), running_.end());
    for (const Ref<Component>& ref : components) {
        Component* component = ref.Get();
        if (component != nullptr && component->running_) {
            InvokeHook(component, [&call, component] { call(*component); });
        }
    }
}

void Lifecycle::SendFocus(bool hasFocus) {
    Broadcast([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}
void Lifecycle::SendPause(bool paused) {
    Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
}
void Lifecycle::SendQuit() {
    Broadcast([](Component& c) { c.OnApplicationQuit(); });
}

} // namespace engine
