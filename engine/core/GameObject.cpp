// GameObject: creation, components, activation and the tree walks behind the component queries.
#include "engine/core/GameObject.h"

#include "engine/core/Errors.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <string>

namespace engine {
// Builds objects as nodes that the world's store owns and that scenes and parents refer to by raw
// pointer. The creation functions share one sequence: Make has the store adopt the object and
// gives it a Transform, the caller links it to a parent, a scene or neither, and then the world's
// component system is told of the object and its Transform. That system also hears of later
// additions and activity changes. Queries run through callback walks, where a visitor returning
// false ends the whole walk.
GameObject::GameObject(PassKey, std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() = default;

// The raw pointers stay usable after each move because moving a unique_ptr does not move what it
// points to. The Transform goes into the empty list first, so it sits at index 0, where
// AddComponent later expects it.
GameObject* GameObject::Make(World& world, std::string name) {
    auto owned = std::make_unique<GameObject>(PassKey{}, std::move(name));
    GameObject* object = owned.get();
    world.Store().Adopt(std::move(owned));
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = object;
    object->transform_ = transform.get();
    object->components_.push_back(std::move(transform));
    return object;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    World& world = World::Current();
    // Tested before Make, so a refused parent leaves no half-built object in the store.
    if (parent != nullptr && (!parent->Alive() || parent->GetGameObject()->destroying_)) {
        throw ArgumentException("Cannot create \"" + name + "\" under a destroyed parent.", "parent");
    }
    GameObject* object = Make(world, std::move(name));
    if (parent != nullptr) {
        GameObject* parentObject = parent->GetGameObject();
        object->transform_->parent_ = parent;
        parent->children_.push_back(object->transform_);
        object->scene_ = parentObject->scene_;
        // Only the hierarchy flag is inherited. Under an inactive parent the new object has
        // activeSelf_ true but activeInHierarchy_ false.
        object->activeInHierarchy_ = parentObject->activeInHierarchy_;
    } else {
        object->scene_ = world.Scenes().SceneForNewObjects().Data();
        object->scene_->roots.push_back(object);
    }
    // Announced only after parent, scene and activity are set, so the component system sees the
    // object in its final place.
    world.Components().ObjectCreated(*object);
    world.Components().ComponentAdded(*object->transform_);
    return object;
}

GameObject* GameObject::CreateInScene(std::string name, Scene scene) {
    World& world = World::Current();
    detail::SceneData* data = scene.Data();
    if (data == nullptr) {
        throw ArgumentException("Cannot create \"" + name + "\" in a scene that does not exist.", "scene");
    }
    GameObject* object = Make(world, std::move(name));
    object->scene_ = data;
    data->roots.push_back(object);
    world.Components().ObjectCreated(*object);
    world.Components().ComponentAdded(*object->transform_);
    return object;
}

// With scene_ left null and no entry in any root list, GetScene returns a default Scene and Find
// cannot reach the object.
GameObject* GameObject::CreateDetached(std::string name) {
    World& world = World::Current();
    GameObject* object = Make(world, std::move(name));
    world.Components().ObjectCreated(*object);
    world.Components().ComponentAdded(*object->transform_);
    return object;
}

GameObject* GameObject::Find(std::string_view name) {
    struct Search {
        std::string_view name;
        GameObject* found = nullptr;
    } search{name};
    detail::ForEachSceneObject(
        false,
        [](GameObject& object, void* context) {
            auto* s = static_cast<Search*>(context);
            if (object.Name() == s->name) {
                s->found = &object;
            }
            // False stops the walk, so a later object with the same name never overwrites the
            // first match.
            return s->found == nullptr;
        },
        &search);
    return search.found;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    // Only the object's own flag changes here; activeInHierarchy_ is left to ActivityChanged. An
    // object no longer alive just stores the flag.
    activeSelf_ = active;
    if (Alive()) {
        World::Current().Components().ActivityChanged(*this);
    }
}

void GameObject::SetLayer(std::int32_t layer) {
    // Checked before the write, so a refused value such as 32 leaves the old layer in place.
    if (layer < 0 || layer > 31) {
        throw ArgumentOutOfRangeException(
            "A layer is a number from 0 to 31, not " + std::to_string(layer) + ".", "layer");
    }
    layer_ = layer;
}

Scene GameObject::GetScene() const {
    return scene_ != nullptr ? Scene(scene_->handle) : Scene();
}

// Takes ownership even on failure: when a check throws, the passed component is destroyed with the
// parameter.
Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) {
        throw ArgumentNullException("Cannot add a null component to \"" + Name() + "\".", "component");
    }
    if (component->gameObject_ != nullptr) {
        throw InvalidOperationException("The component already belongs to \"" + component->Name() + "\".");
    }
    if (!Alive() || destroying_) {
        throw InvalidOperationException("Cannot add a component to \"" + Name() +
                                        "\": it is being destroyed.");
    }
    World& world = World::Current();
    component->gameObject_ = this;
    Component* raw = component.get();
    // Taken before ComponentAdded, since waking may destroy the component and leave raw dangling.
    const Ref<Component> added(raw);
    if (auto* replacement = dynamic_cast<Transform*>(raw)) {
        Transform* previous = transform_;
        // The old Transform is moved out before its slot is overwritten; assigning directly would
        // delete it while TakeOver and RetireTransform still need it. The new one keeps index 0.
        std::unique_ptr<Component> retired = std::move(components_.front());
        components_.front() = std::move(component);
        transform_ = replacement;
        replacement->TakeOver(*previous);
        world.Components().RetireTransform(*previous);
        retired.reset();
    } else {
        components_.push_back(std::move(component));
    }
    world.Components().ComponentAdded(*raw);
    // A component that destroyed itself while waking reads as null.
    return added.Get();
}

// The result means "carry on", not "found": a skipped inactive subtree returns true so that its
// siblings are still visited.
bool GameObject::VisitTreeImpl(bool includeInactive, Visitor visit, void* context) const {
    if (!includeInactive && !activeInHierarchy_) {
        return true; // children of an inactive object are inactive too
    }
    if (!visit(*this, context)) {
        return false;
    }
    const auto& children = transform_->Children();
    // The size is read again on each turn, so the loop does not rely on a count taken before the
    // visits.
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!children[i]->GetGameObject()->VisitTreeImpl(includeInactive, visit, context)) {
            return false;
        }
    }
    return true;
}

void GameObject::VisitParentsImpl(bool includeInactive, Visitor visit, void* context) const {
    for (const Transform* at = transform_; at != nullptr; at = at->Parent()) {
        const GameObject* object = at->GetGameObject();
        if (!includeInactive && !object->activeInHierarchy_) {
            // Going on rather than stopping matters here: an object switched off by itself can
            // still have active parents above it.
            continue;
        }
        if (!visit(*object, context)) {
            return;
        }
    }
}

namespace detail {

void ForEachSceneObject(bool includeInactive, bool (*visit)(GameObject&, void*), void* context) {
    World* world = World::TryCurrent();
    if (world == nullptr) {
        return;
    }
    struct Adapter {
        bool (*visit)(GameObject&, void*);
        void* context;
    } adapter{visit, context};
    auto call = [](const GameObject& object, void* ctx) {
        auto* a = static_cast<Adapter*>(ctx);
        // The tree walk hands out const objects, but they come from the non-const pointers in the
        // root lists, so casting const away is valid.
        return a->visit(const_cast<GameObject&>(object), a->context);
    };
    for (const Scene& scene : world->Scenes().AllScenes()) {
        const SceneData* data = scene.Data();
        // A scene without data is passed over, and the walk goes on with the next one.
        for (std::size_t i = 0; data != nullptr && i < data->roots.size(); ++i) {
            if (!data->roots[i]->VisitTreeImpl(includeInactive, call, &adapter)) {
                return;
            }
        }
    }
}

void ForEachStoreObject(bool (*visit)(Object&, void*), void* context) {
    World* world = World::TryCurrent();
    if (world == nullptr) {
        return;
    }
    for (const auto& object : world->Store().Objects()) {
        // Objects that are not alive are skipped without calling visit, so they cannot end the
        // walk.
        if (object->Alive() && !visit(*object, context)) {
            return;
        }
    }
}

} // namespace detail

} // namespace engine
