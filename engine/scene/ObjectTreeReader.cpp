// Reading scene and template files into game objects.
#include "engine/scene/ObjectTreeReader.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentJson.h"
#include "engine/core/Component.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/MathFields.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>

namespace engine {

namespace {

// Builds game objects from parsed scene or template JSON in two passes. The first walks the nodes:
// ReadNode creates an object, or ReadInstance clones a template, ids are entered in ids_, and
// components are attached with their fields merely queued in pending_. The second,
// ReadPendingFields, reads the queued fields once the ids are known, so a field may refer to an
// object further down the file. The after-load work runs last. The queue points into the JSON,
// which must therefore outlive the read. The code relies on Fail not returning.
bool IsOneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys) {
        if (k == key) {
            return true;
        }
    }
    return false;
}

std::string DisplayPathOf(std::string_view contentPath) {
    AssetDatabase& db = AssetDatabase::Current();
    return db.DisplayPath(AssetDatabase::NormalizePath(contentPath));
}

// Starts from the present local pose, so keys left out keep their values; on a template instance,
// giving just a position keeps the template's rotation and scale.
void ReadTransform(Transform& transform, const Json& json, ReadContext& ctx) {
    if (!json.is_object()) {
        ctx.Fail("expected {\"position\", \"rotation\" or \"euler\", \"scale\"}, got " + JsonKindName(json));
    }
    Vector3 position = transform.LocalPosition();
    Quaternion rotation = transform.LocalRotation();
    Vector3 scale = transform.LocalScale();
    // Both keys write the same rotation, so accepting both would let the order of the keys decide
    // the result.
    if (json.contains("rotation") && json.contains("euler")) {
        ctx.Fail("give the rotation either as \"rotation\" or as \"euler\", not both");
    }
    for (const auto& [key, value] : json.items()) {
        ContentContext::FieldScope scope(ctx, key);
        if (key == "position") {
            FieldAdapter<Vector3>::Read(position, value, ctx);
        } else if (key == "rotation") {
            FieldAdapter<Quaternion>::Read(rotation, value, ctx);
        } else if (key == "euler") {
            Vector3 euler = transform.LocalEulerAngles();
            FieldAdapter<Vector3>::Read(euler, value, ctx);
            rotation = Quaternion::Euler(euler);
        } else if (key == "scale") {
            FieldAdapter<Vector3>::Read(scale, value, ctx);
        } else {
            ctx.Fail("unknown transform key (expected position, rotation, euler, scale)");
        }
    }
    // Applied after the whole object has been read, so a bad key or value leaves the transform as
    // it was.
    transform.SetLocalPositionAndRotation(position, rotation);
    transform.SetLocalScale(scale);
}

std::string ReadText(const Json& json, ReadContext& ctx) {
    std::string text;
    FieldAdapter<std::string>::Read(text, json, ctx);
    return text;
}

// Visits every string value in the tree, whatever key it stands under, and loads those that name a
// template. Object keys themselves are not looked at.
void PreloadIn(const Json& json) {
    if (json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        // Cuts off a sub-object reference: "a.template.json#door" gives "a.template.json". Without
        // a '#', find returns npos and the whole text is taken.
        const std::string path = text.substr(0, text.find('#'));
        // The Find test skips templates that are loaded already, so a path used many times is
        // loaded once.
        if (Templates::IsTemplatePath(path) && Templates::Find(path) == nullptr) {
            try {
                Templates::Load(path);
            } catch (const ContentError&) {
                // Reported with the file, object and field that use it, when they are read.
            }
        }
    } else if (json.is_structured()) {
        for (const auto& item : json) {
            PreloadIn(item);
        }
    }
}

} // namespace

Json ReadContentFile(std::string_view contentPath) {
    AssetDatabase& db = AssetDatabase::Current();
    const std::string path = AssetDatabase::NormalizePath(contentPath);
    const std::string display = db.DisplayPath(path);
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(db.Root() / path, std::ios::binary);
    if (!in) {
        throw ContentError(display + ": no such file (looked in " + db.DisplayPath("") + ")");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseContentJson(text.str(), display);
}

// The path is stored normalised because ResolveAsset compares normalised paths with it to notice a
// template that refers to itself.
ObjectTreeReader::ObjectTreeReader(std::string contentPath)
    : path_(AssetDatabase::NormalizePath(contentPath)), ctx_(DisplayPathOf(path_), this) {}

void ObjectTreeReader::PreloadTemplates(const Json& file) {
    PreloadIn(file);
}

void ObjectTreeReader::ReadScene(const Json& file, Scene scene) {
    if (!file.is_object()) {
        ctx_.Fail("expected a scene {\"objects\": [...]}, got " + JsonKindName(file));
    }
    for (const auto& [key, value] : file.items()) {
        ContentContext::FieldScope scope(ctx_, key);
        if (key != "objects") {
            ctx_.Fail("unknown key (a scene file has \"objects\")");
        }
        const std::size_t count = detail::ReadListSize(value, ctx_);
        for (std::size_t i = 0; i < count; ++i) {
            ContentContext::FieldScope index(ctx_, i);
            // Root nodes have no parent and are not detached, so they are created directly in the
            // scene.
            ReadNode(value[i], nullptr, scene, false);
        }
    }
    // Must come after the loop: a component in the first object may refer to an id that is
    // registered by the last one.
    ReadPendingFields();
    ctx_.RunAfterLoad();
}

GameObject* ObjectTreeReader::ReadTemplate(const Json& file, bool& rootActive) {
    // The template's root is created detached, so it belongs to no scene; its children are created
    // under it in the usual way.
    GameObject* root = ReadNode(file, nullptr, Scene(), true);
    ReadPendingFields();
    ctx_.RunAfterLoad();
    // The file's active flag is taken before the root is switched off, otherwise it would be lost.
    // ReadInstance hands a template's RootActive to CloneTree, so copies need not be inactive like
    // their source.
    rootActive = root->ActiveSelf();
    root->SetActive(false);
    return root;
}

GameObject* ObjectTreeReader::ReadNode(const Json& node, Transform* parent, Scene scene, bool detached) {
    if (!node.is_object()) {
        ctx_.Fail("expected an object node {\"name\", \"components\", \"children\", ...}, got " +
                  JsonKindName(node));
    }
    // Decided before the key check below, because instances accept a different set of keys, such
    // as "overrides".
    if (node.contains("template")) {
        return ReadInstance(node, parent, scene, detached);
    }
    std::string name = "GameObject";
    // The name is read ahead of the other settings because creating the object and opening its
    // error scope both need it.
    if (node.contains("name")) {
        ContentContext::FieldScope scope(ctx_, "name");
        name = ReadText(node["name"], ctx_);
    }
    GameObject* object = nullptr;
    // A parent takes precedence over detached and scene, which matter for roots alone.
    if (parent != nullptr) {
        object = GameObject::Create(name, parent);
    } else if (detached) {
        object = GameObject::CreateDetached(name);
    } else {
        object = GameObject::CreateInScene(name, scene);
    }
    ContentContext::ObjectScope objectScope(ctx_, name);
    // Unknown keys are refused rather than ignored, so a misspelt "componets" is reported instead
    // of silently dropping the components.
    for (const auto& [key, value] : node.items()) {
        if (!IsOneOf(key, {"id", "name", "active", "layer", "tag", "transform", "components", "children"})) {
            ContentContext::FieldScope scope(ctx_, key);
            ctx_.Fail("unknown key (expected id, name, active, layer, tag, transform, components, children, "
                      "or template for a template instance)");
        }
    }
    if (node.contains("id")) {
        ContentContext::FieldScope scope(ctx_, "id");
        RegisterId(node["id"], *object);
    }
    // Settings come before components, so a component of an object with "active": false is
    // attached when the object is already inactive.
    ReadObjectSettings(*object, node);
    if (node.contains("components")) {
        ReadComponents(*object, node["components"]);
    }
    if (node.contains("children")) {
        ReadChildren(*object, node["children"]);
    }
    return object;
}

GameObject* ObjectTreeReader::ReadInstance(const Json& node, Transform* parent, Scene scene, bool detached) {
    for (const auto& [key, value] : node.items()) {
        if (!IsOneOf(key, {"template", "id", "name", "active", "layer", "tag", "transform", "overrides",
                           "components", "children"})) {
            ContentContext::FieldScope scope(ctx_, key);
            ctx_.Fail("unknown key of a template instance (expected template, id, name, active, layer, tag, "
                      "transform, overrides, components, children)");
        }
    }
    Template* source = nullptr;
    {
        ContentContext::FieldScope scope(ctx_, "template");
        const std::string path = ReadText(node["template"], ctx_);
        if (!Templates::IsTemplatePath(path)) {
            ctx_.Fail("'" + path + "' is not a template file (*.template.json)");
        }
        try {
            source = &Templates::Load(path);
        } catch (const ContentError& error) {
            // Raised again through the context, so that the message also tells which object and
            // field of this file asked for the template.
            ctx_.Fail(std::string("cannot load the template: ") + error.what());
        }
    }
    // An instance without a name of its own takes that of the template's root.
    std::string name = source->Root()->Name();
    if (node.contains("name")) {
        ContentContext::FieldScope scope(ctx_, "name");
        name = ReadText(node["name"], ctx_);
    }
    // Besides the new root, the result maps each original to its copy, which the loop below uses
    // to translate the template's ids.
    detail::CloneResult clone = detail::CloneTree(
        *source->Root(), detail::CloneTarget{parent, scene, detached}, name, source->RootActive());
    GameObject* root = clone.root;
    ContentContext::ObjectScope objectScope(ctx_, name);

    // The template's ids, seen from this instance; reachable from the rest of the file as "<id>/<inner id>".
    LocalIdMap instanceIds;
    // Goes from inner id to original to copy. An original without a copy is left out, and an
    // override naming it then fails as unknown.
    for (const auto& [innerId, original] : source->LocalIds()) {
        const auto copy = clone.copies.find(original.Get());
        if (copy != clone.copies.end()) {
            instanceIds.emplace(innerId, Ref<Object>(copy->second));
        }
    }
    if (node.contains("id")) {
        ContentContext::FieldScope scope(ctx_, "id");
        const std::string id = RegisterId(node["id"], *root);
        // With the id "door1", a template's "hinge" becomes "door1/hinge" for this file. Without
        // an id on the node, the inner ids can be used in its overrides but not by other fields.
        // The string overload is called because the JSON one refuses '/'.
        for (const auto& [innerId, copy] : instanceIds) {
            RegisterId(id + "/" + innerId, *copy.Get());
        }
    }
    // Runs on the finished copy, so these values replace the template's for this instance only.
    ReadObjectSettings(*root, node);
    if (node.contains("overrides")) {
        ContentContext::FieldScope scope(ctx_, "overrides");
        // Gets the template's ids alone, so components added by this node cannot be targets of its
        // overrides.
        ReadOverrides(node["overrides"], instanceIds);
    }
    if (node.contains("components")) {
        ReadComponents(*root, node["components"]);
    }
    if (node.contains("children")) {
        ReadChildren(*root, node["children"]);
    }
    return root;
}

// Keys it does not handle are passed over without an error; the callers have already refused the
// unknown ones. Keys that are absent leave the object's present values.
void ObjectTreeReader::ReadObjectSettings(GameObject& object, const Json& node) {
    for (const auto& [key, value] : node.items()) {
        if (key == "name") {
            continue; // given when the object was made
        }
        ContentContext::FieldScope scope(ctx_, key);
        if (key == "active") {
            bool active = true;
            FieldAdapter<bool>::Read(active, value, ctx_);
            object.SetActive(active);
        } else if (key == "layer") {
            int layer = 0;
            FieldAdapter<int>::Read(layer, value, ctx_);
            // This allows 32 layers, as many as a 32-bit culling mask has bits.
            if (layer < 0 || layer > 31) {
                ctx_.Fail("a layer is a number from 0 to 31, not " + std::to_string(layer));
            }
            object.SetLayer(layer);
        } else if (key == "tag") {
            object.SetTag(ReadText(value, ctx_));
        } else if (key == "transform") {
            ReadTransform(*object.GetTransform(), value, ctx_);
        }
    }
}

void ObjectTreeReader::ReadComponents(GameObject& object, const Json& list) {
    ContentContext::FieldScope scope(ctx_, "components");
    const std::size_t count = detail::ReadListSize(list, ctx_);
    for (std::size_t i = 0; i < count; ++i) {
        ContentContext::FieldScope index(ctx_, i);
        const Json& entry = list[i];
        if (!entry.is_object()) {
            ctx_.Fail("expected a component {\"$type\": \"Full.Type.Name\", ...fields}, got " +
                      JsonKindName(entry));
        }
        if (!entry.contains("$type")) {
            ctx_.Fail("missing \"$type\": name the component's type");
        }
        const TypeInfo* type = nullptr;
        {
            ContentContext::FieldScope typeScope(ctx_, "$type");
            // The type is checked in full before anything is created, so a bad entry adds no
            // component to the object.
            type = &ResolveTypeName(entry["$type"], ctx_);
            if (!type->IsAssignableTo<Component>()) {
                ctx_.Fail("type '" + type->Name() + "' is not a component");
            }
            // A second Transform is refused with a hint to the node's own key, since the pose is
            // read by ReadTransform and not as component fields.
            if (type == &TypeRegistry::Of<Transform>()) {
                ctx_.Fail(
                    "every object has its Transform already: give its pose as the node's \"transform\"");
            }
            if (type->IsAbstract()) {
                ctx_.Fail("type '" + type->Name() + "' is abstract and cannot be created");
            }
        }
        // The component exists from here on, so ids can point to it, but its fields keep their
        // defaults until ReadPendingFields.
        Component* component = object.AddComponent(type->CreateAs<Component>());
        for (const auto& [key, value] : entry.items()) {
            // The empty test must come first, as front() is undefined on an empty string. Keys
            // without '$' are fields and wait for the second pass.
            if (key.empty() || key.front() != '$' || key == "$type") {
                continue;
            }
            ContentContext::FieldScope keyScope(ctx_, key);
            if (key == "$id") {
                RegisterId(value, *component);
            } else if (key == "$enabled") {
                bool enabled = true;
                FieldAdapter<bool>::Read(enabled, value, ctx_);
                component->SetEnabled(enabled);
            } else {
                ctx_.Fail("unknown key (a component has $type, $id, $enabled and its fields)");
            }
        }
        // The object path is stored as text because the scopes that make it up are closed by the
        // time the fields are read.
        pending_.push_back({component, &entry, ctx_.ObjectPath() + "[" + type->Name() + "]"});
    }
}

void ObjectTreeReader::ReadChildren(GameObject& object, const Json& list) {
    ContentContext::FieldScope scope(ctx_, "children");
    const std::size_t count = detail::ReadListSize(list, ctx_);
    for (std::size_t i = 0; i < count; ++i) {
        ContentContext::FieldScope index(ctx_, i);
        // The parent's transform settles where the child goes, so an empty Scene is enough here.
        ReadNode(list[i], object.GetTransform(), Scene(), false);
    }
}

void ObjectTreeReader::ReadOverrides(const Json& overrides, const LocalIdMap& instanceIds) {
    if (!overrides.is_object()) {
        ctx_.Fail("expected {\"<local id in the template>\": {...}}, got " + JsonKindName(overrides));
    }
    for (const auto& [innerId, value] : overrides.items()) {
        ContentContext::FieldScope scope(ctx_, innerId);
        const auto found = instanceIds.find(innerId);
        // The second test catches an id whose object has been destroyed since it was cloned.
        if (found == instanceIds.end() || !found->second) {
            ctx_.Fail("the template has no object or component with the local id '" + innerId + "'");
        }
        if (!value.is_object()) {
            ctx_.Fail("expected an object of overridden values, got " + JsonKindName(value));
        }
        Object* target = found->second.Get();
        if (auto* object = dynamic_cast<GameObject*>(target)) {
            for (const auto& [key, item] : value.items()) {
                if (!IsOneOf(key, {"name", "active", "layer", "tag", "transform"})) {
                    ContentContext::FieldScope keyScope(ctx_, key);
                    ctx_.Fail("an object's override sets name, active, layer, tag or transform");
                }
            }
            // Handled here because ReadObjectSettings skips "name", taking it as given at
            // creation.
            if (value.contains("name")) {
                ContentContext::FieldScope keyScope(ctx_, "name");
                object->SetName(ReadText(value["name"], ctx_));
            }
            ReadObjectSettings(*object, value);
            continue;
        }
        auto* component = dynamic_cast<Component*>(target);
        for (const auto& [key, item] : value.items()) {
            if (key.empty() || key.front() != '$') {
                continue;
            }
            ContentContext::FieldScope keyScope(ctx_, key);
            // The component was already made by the clone, so "$type" and "$id", which
            // ReadComponents accepts, are errors here.
            if (key != "$enabled") {
                ctx_.Fail("a component's override sets $enabled and fields only");
            }
            bool enabled = true;
            FieldAdapter<bool>::Read(enabled, item, ctx_);
            component->SetEnabled(enabled);
        }
        const TypeInfo* type = TypeRegistry::DynamicTypeOf(*component);
        // The target is the instance's copy, so the overridden fields do not reach the template.
        // They wait in the same queue and may refer to any id of this file.
        pending_.push_back({component, &value,
                            ctx_.ObjectPath() + "[" +
                                (type != nullptr ? type->Name() : component->TypeName()) + " of " + innerId +
                                "]"});
    }
}

// Returns the id as text, which ReadInstance needs as the prefix for inner ids. An integer is
// stored as its digits, so 7 and "7" are the same id and clash.
std::string ObjectTreeReader::RegisterId(const Json& id, Object& target) {
    std::string text;
    if (id.is_string()) {
        text = id.get<std::string>();
    } else if (id.is_number_integer()) {
        text = id.dump();
    } else {
        ctx_.Fail("a local id is a string or an integer, got " + JsonKindName(id));
    }
    // The slash is reserved because a hand-written "door1/hinge" could otherwise collide with the
    // joined id of an instance.
    if (text.empty() || text.find('/') != std::string::npos) {
        ctx_.Fail("a local id must not be empty or contain '/' (which joins the ids of template instances)");
    }
    RegisterId(text, target);
    return text;
}

void ObjectTreeReader::RegisterId(const std::string& id, Object& target) {
    // emplace does not replace an existing entry; its false result is what reveals the duplicate.
    if (!ids_.emplace(id, Ref<Object>(&target)).second) {
        ctx_.Fail("duplicate local id '" + id + "'");
    }
}

void ObjectTreeReader::ReadPendingFields() {
    for (const PendingFields& pending : pending_) {
        // A target may have been destroyed after it was queued, and its fields are then skipped
        // without an error.
        if (pending.target == nullptr || !pending.target->Alive()) {
            continue;
        }
        // Restores the path saved when the component was queued, so an error names the right
        // object and component.
        ctx_.SetObjectPath(pending.objectPath);
        auto [type, self] = DynamicInstance(pending.target);
        if (type == nullptr) {
            ctx_.Fail("the component's type is not declared, so its fields cannot be read");
        }
        ReadFields(*type, self, *pending.json, ctx_);
    }
    // Cleared so that a failure in the after-load work is not blamed on the last component read.
    ctx_.SetObjectPath({});
    // Drops the pointers into the JSON, which the caller may free after the read.
    pending_.clear();
}

Object* ObjectTreeReader::ResolveAsset(const std::string& path, const std::string& subAsset,
                                       ReadContext& ctx) {
    if (Templates::IsTemplatePath(path)) {
        // Compared in normalised form, so a different spelling of the same path is caught too.
        if (AssetDatabase::NormalizePath(path) == path_) {
            ctx.Fail("a template cannot refer to itself by path: use a local id ({\"id\": ...})");
        }
        Template* target = nullptr;
        try {
            target = &Templates::Load(path);
        } catch (const ContentError& error) {
            ctx.Fail(std::string("cannot load the template: ") + error.what());
        }
        // No sub-asset means the root; otherwise the name is looked up among the template's local
        // ids. Either way the result is the template's own object, not a copy.
        if (subAsset.empty()) {
            return target->Root();
        }
        Object* local = target->FindLocal(subAsset);
        if (local == nullptr) {
            ctx.Fail("dangling reference: the template '" + path + "' has no local id '" + subAsset + "'");
        }
        return local;
    }
    return AssetDatabase::Current().ResolveReference(path, subAsset, ctx);
}

// Called while fields are read, when ids_ already holds the whole file, so the position of the
// target does not matter. Objects inside an instance are found under their joined id, such as
// "door1/hinge".
Object* ObjectTreeReader::ResolveLocal(const std::string& localId, ReadContext& ctx) {
    const auto found = ids_.find(localId);
    if (found == ids_.end() || !found->second) {
        ctx.Fail("dangling reference: no object or component of this file has the local id '" + localId +
                 "'");
    }
    return found->second.Get();
}

} // namespace engine
