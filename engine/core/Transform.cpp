// Transform: cached world values, the hierarchy and re-parenting.
#include "engine/core/Transform.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <string>

namespace engine {
namespace {

// Component-wise a / b, 0 where b is 0 (a zero scale has no inverse; this keeps values finite).
Vector3 SafeDivide(Vector3 a, Vector3 b) {
    return {b.x != 0.0f ? a.x / b.x : 0.0f, b.y != 0.0f ? a.y / b.y : 0.0f, b.z != 0.0f ? a.z / b.z : 0.0f};
}

// SetParent passes in the lambda that writes scene_, so this free function needs no access to
// GameObject's members.
void SetSceneOfTree(GameObject& object, detail::SceneData* scene,
                    void (*assign)(GameObject&, detail::SceneData*)) {
    assign(object, scene);
    for (Transform* child : object.GetTransform()->Children()) {
        SetSceneOfTree(*child->GetGameObject(), scene, assign);
    }
}

} // namespace

Transform::Transform() = default;
Transform::~Transform() = default;

// Two early exits keep repeated moves cheap. A second move with no read in between stops at
// dirty_. After a move, a read of this transform alone and another move, dirty_ is clear but
// childrenDirty_ is still set, so the children are not visited again.
void Transform::MarkDirty() {
    if (dirty_) {
        return; // its descendants are dirty already
    }
    dirty_ = true;
    if (childrenDirty_) {
        return; // no child was read since the last cascade: no need to visit them
    }
    for (Transform* child : children_) {
        child->MarkDirty();
    }
    childrenDirty_ = true;
}

// Recomputes lazily from the nearest clean ancestor down: the parent is updated first, so cleaning
// a transform also cleans its whole parent chain. That keeps the rule that a dirty transform has
// only dirty descendants.
void Transform::UpdateWorld() const {
    if (!dirty_) {
        return;
    }
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_ != nullptr) {
        parent_->UpdateWorld();
        // If this stayed set, the next MarkDirty on the parent would skip its children and this
        // one would keep stale world values.
        parent_->childrenDirty_ = false; // this child is clean now
        localToWorld_ = parent_->localToWorld_ * local;
        // The rotation is kept as its own quaternion because the matrix also has the scales mixed
        // in.
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(Vector3 position) {
    localPosition_ = position;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    localRotation_ = rotation;
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 scale) {
    localScale_ = scale;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
    localPosition_ = position;
    localRotation_ = rotation;
    MarkDirty();
}

Vector3 Transform::Position() const {
    UpdateWorld();
    return localToWorld_.GetPosition();
}

// Only the local position is stored, so the world point is first taken into the parent's space.
// For an unrotated parent at x = 4 with scale 2, world x = 10 becomes local x = (10 - 4) / 2 = 3.
void Transform::SetPosition(Vector3 position) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

// World rotation is parent * local, so the local part is the inverse of the parent's rotation
// times the wanted one.
void Transform::SetRotation(Quaternion rotation) {
    SetLocalRotation(parent_ != nullptr ? Quaternion::Inverse(parent_->Rotation()) * rotation : rotation);
}

// Both conversions depend on the parent alone, so neither call disturbs the other's result.
void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::LossyScale() const {
    // The world matrix with the world rotation taken out; its diagonal is the scale.
    const Matrix4x4 scaleAndShear = Matrix4x4::Rotate(Quaternion::Inverse(Rotation())) * LocalToWorldMatrix();
    // Entries off the diagonal, the shear left by rotated and unevenly scaled parents, are
    // dropped.
    return {scaleAndShear(0, 0), scaleAndShear(1, 1), scaleAndShear(2, 2)};
}

void Transform::SetRight(Vector3 direction) {
    SetRotation(Quaternion::FromToRotation(Vector3::Right(), direction));
}
void Transform::SetUp(Vector3 direction) {
    SetRotation(Quaternion::FromToRotation(Vector3::Up(), direction));
}
void Transform::SetForward(Vector3 direction) {
    SetRotation(Quaternion::LookRotation(direction));
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    return LocalToWorldMatrix().Inverse();
}

Vector3 Transform::TransformPoint(Vector3 point) const {
    return LocalToWorldMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    // Undo each level's translate-rotate-scale from the root down: exact also under non-uniform scale.
    const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(point) : point;
    return SafeDivide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

// Uses the rotation alone, so the length of the direction is kept whatever the scales are.
Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
    return Quaternion::Inverse(Rotation()) * direction;
}

Vector3 Transform::TransformVector(Vector3 vector) const {
    return LocalToWorldMatrix().MultiplyVector(vector);
}

// Same descent from the root as InverseTransformPoint, but without subtracting positions, since a
// vector has no place.
Vector3 Transform::InverseTransformVector(Vector3 vector) const {
    const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformVector(vector) : vector;
    return SafeDivide(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Translate(Vector3 translation, const Transform* relativeTo) {
    SetPosition(Position() +
                (relativeTo != nullptr ? relativeTo->TransformDirection(translation) : translation));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's. The
// own-axes case needs no world values, so it changes the local rotation directly.
void Transform::Rotate(Vector3 eulerAngles, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

// The offset from the point is turned and added back, then the object itself is turned by the same
// amount. A half turn about the up axis through the origin takes (1, 0, 0) to (-1, 0, 0), facing
// the other way.
void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (target != nullptr) {
        LookAt(target->Position(), worldUp);
    }
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 direction = worldPosition - Position();
    // A target at the object's own position gives no direction, so the rotation is left as it is.
    if (direction.SqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(direction, worldUp));
    }
}

// ---- hierarchy -----------------------------------------------------------------------------------------

std::vector<GameObject*>* Transform::SiblingRoots() const {
    detail::SceneData* scene = GetGameObject()->scene_;
    return parent_ == nullptr && scene != nullptr ? &scene->roots : nullptr;
}

// Picks the list by the current parent_, so it must run before parent_ changes. It leaves parent_
// itself alone.
void Transform::RemoveFromSiblings() {
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else if (auto* roots = SiblingRoots()) {
        roots->erase(std::remove(roots->begin(), roots->end(), GetGameObject()), roots->end());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* object = GetGameObject();
    // Setting the present parent again does nothing: no hooks run and the sibling order stays.
    if (parent == parent_) {
        return;
    }
    // Both checks come before any hook or change, so a throw leaves the hierarchy as it was.
    // IsChildOf is also true for the transform itself, which rules out parenting it to itself.
    if (parent != nullptr) {
        if (!parent->Alive() || parent->GetGameObject()->destroying_) {
            throw ArgumentException("Cannot put \"" + Name() + "\" under a destroyed parent.", "parent");
        }
        if (parent->IsChildOf(this)) {
            throw ArgumentException("Cannot put \"" + Name() + "\" under \"" + parent->Name() +
                                        "\": that is inside its own tree.",
                                    "parent");
        }
    }
    World& world = World::Current();
    Lifecycle& lifecycle = world.Components();
    // The world pose must be read while the old parent is still in place; after the switch these
    // calls would answer for the new one.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();

    const Ref<Transform> self(this);
    lifecycle.NotifyTree(*object, &Component::OnBeforeTransformParentChanged);
    if (!self || parent_ == parent) {
        return; // a hook destroyed or moved it
    }
    Transform* previous = parent_;
    // Unlinking goes by the old parent_, hence before the assignment below.
    RemoveFromSiblings();
    parent_ = parent;
    detail::SceneData* scene = object->scene_;
    if (parent != nullptr) {
        parent->children_.push_back(this);
        scene = parent->GetGameObject()->scene_;
    } else {
        // An object that becomes a root stays in its scene; one without a scene joins the scene
        // for new objects.
        if (scene == nullptr) {
            scene = world.Scenes().SceneForNewObjects().Data();
        }
        scene->roots.push_back(object);
    }
    // Scene membership is stored on each object, so a change has to reach the whole tree.
    if (scene != object->scene_) {
        SetSceneOfTree(*object, scene, [](GameObject& o, detail::SceneData* s) { o.scene_ = s; });
    }
    // Clearing the flag first gets MarkDirty past its early return.
    dirty_ = false;
    MarkDirty(); // the new parent's world values may differ: the whole tree recomputes
    // The local fields are written without another MarkDirty: this transform is still dirty from
    // the call above, and only the parent's world values are read here. World x = 10 under an
    // unrotated parent at x = 4 with scale 2 gives local x = 3, and world scale 1 gives local
    // scale 0.5.
    if (worldPositionStays) {
        if (parent != nullptr) {
            localPosition_ = parent->InverseTransformPoint(position);
            localRotation_ = Quaternion::Inverse(parent->Rotation()) * rotation;
            localScale_ = SafeDivide(scale, parent->LossyScale());
        } else {
            localPosition_ = position;
            localRotation_ = rotation;
            localScale_ = scale;
        }
    }

    // Hooks from here on may destroy any of the three; each is checked before it is told.
    const Ref<Transform> previousRef(previous);
    const Ref<Transform> parentRef(parent);
    // By now the links, scene and pose are all final, so hooks see the finished move.
    lifecycle.ActivityChanged(*object);
    if (self) {
        lifecycle.NotifyTree(*object, &Component::OnTransformParentChanged);
    }
    if (previousRef) {
        lifecycle.NotifyChildrenChanged(*previous->GetGameObject());
    }
    if (parentRef) {
        lifecycle.NotifyChildrenChanged(*parent->GetGameObject());
    }
}

Transform* Transform::Root() const {
    const Transform* at = this;
    while (at->parent_ != nullptr) {
        at = at->parent_;
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::GetChild(std::size_t index) const {
    // The index is unsigned, so a negative number converted to it becomes huge and is caught here
    // too.
    if (index >= children_.size()) {
        throw IndexOutOfRangeException("Child index " + std::to_string(index) + " is out of range: \"" +
                                       Name() + "\" has " + std::to_string(children_.size()) + " children.");
    }
    return children_[index];
}

// A root that is in no scene has no siblings and reports 0.
std::int32_t Transform::SiblingIndex() const {
    if (parent_ != nullptr) {
        const auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<std::int32_t>(it - parent_->children_.begin());
    }
    if (const auto* roots = SiblingRoots()) {
        const auto it = std::find(roots->begin(), roots->end(), GetGameObject());
        return static_cast<std::int32_t>(it - roots->begin());
    }
    return 0;
}

namespace {
// Returns true only if the order really changed, which SetSiblingIndex uses to decide whether to
// notify. An item that is not in the list is left out, not added.
template <typename T> bool MoveWithin(std::vector<T>& list, T item, std::int32_t index) {
    const auto from = std::find(list.begin(), list.end(), item);
    if (from == list.end()) {
        return false;
    }
    const auto fromIndex = static_cast<std::int32_t>(from - list.begin());
    const auto last = static_cast<std::int32_t>(list.size()) - 1;
    // The item was found, so the list is not empty and last is at least 0, as clamp requires.
    const std::int32_t to = std::clamp(index, 0, last);
    if (to == fromIndex) {
        return false;
    }
    // The index means the final position, after removal. Moving a to 2 in a, b, c, d leaves b, c,
    // d after the erase, and the insert gives b, c, a, d.
    list.erase(from);
    list.insert(list.begin() + to, item);
    return true;
}
} // namespace

// Only a change among a parent's children is announced; reordering scene roots tells no component.
void Transform::SetSiblingIndex(std::int32_t index) {
    if (parent_ != nullptr) {
        if (MoveWithin(parent_->children_, this, index)) {
            World::Current().Components().NotifyChildrenChanged(*parent_->GetGameObject());
        }
    } else if (auto* roots = SiblingRoots()) {
        MoveWithin(*roots, GetGameObject(), index);
    }
}

void Transform::SetAsLastSibling() {
    const auto* roots = SiblingRoots();
    // Without a parent or a scene the count is 1, which gives index 0, and SetSiblingIndex then
    // finds no list to change.
    const std::size_t count =
        parent_ != nullptr ? parent_->children_.size() : (roots != nullptr ? roots->size() : 1);
    SetSiblingIndex(static_cast<std::int32_t>(count) - 1);
}

// Goes down one level per name and takes the first child that matches, without going back to try a
// later child of the same name. Inactive objects are not treated differently.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    bool named = false;
    while (!path.empty() && at != nullptr) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b/" finds the same as "a/b".
        if (name.empty()) {
            continue;
        }
        named = true;
        const Transform* next = nullptr;
        for (const Transform* child : at->children_) {
            if (child->Name() == name) {
                next = child;
                break;
            }
        }
        at = next;
    }
    // A path without a single name, such as "" or "/", gives null instead of this transform.
    return named ? const_cast<Transform*>(at) : nullptr;
}

bool Transform::IsChildOf(const Transform* parent) const {
    if (parent == nullptr) {
        return false;
    }
    for (const Transform* at = this; at != nullptr; at = at->parent_) {
        if (at == parent) {
            return true;
        }
    }
    return false;
}

void Transform::DetachChildren() {
    // Works on a copy because each SetParent removes the child from children_, which would upset a
    // loop over it.
    const std::vector<Transform*> children = children_;
    for (Transform* child : children) {
        child->SetParent(nullptr, true);
    }
}

// Relinks in both directions: the parent's entry is replaced in place, which keeps the sibling
// order, and each child is pointed here. Scene root lists need no change, since they hold game
// objects. The previous transform ends up without parent or children.
void Transform::TakeOver(Transform& previous) {
    localPosition_ = previous.localPosition_;
    localRotation_ = previous.localRotation_;
    localScale_ = previous.localScale_;
    parent_ = std::exchange(previous.parent_, nullptr);
    children_ = std::move(previous.children_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    previous.children_.clear();
    if (parent_ != nullptr) {
        std::replace(parent_->children_.begin(), parent_->children_.end(), &previous, this);
    }
    for (Transform* child : children_) {
        child->parent_ = this;
    }
    // Forces the cascade, so the children taken over drop world values computed under the previous
    // transform.
    dirty_ = false;
    MarkDirty();
}

} // namespace engine
