// Reads the object trees of scene and template files (engine/scene/SCENE-FORMAT.md) into game objects:
// first every object and component of the file is made (template instances cloned), then the components'
// fields are read, so references by local id may point anywhere in the file. Used by SceneManager and
// Templates; build inside a creation batch so nothing wakes before the whole file is read.
#pragma once

#include "engine/core/Field.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Transform;

// The JSON of a content file ("scenes/Level.scene.json", relative to the asset database's root).
// Comments are allowed. ContentError naming the file when it is missing or malformed.
Json ReadContentFile(std::string_view contentPath);

class ObjectTreeReader final : public ReferenceResolver {
public:
    // `contentPath` names the file in messages and in references to itself.
    explicit ObjectTreeReader(std::string contentPath);

    // {"objects": [node, ...]}: the roots of a scene, made in `scene`.
    void ReadScene(const Json& file, Scene scene);
    // A single node: the root of a template, made in no scene and left inactive (its authored active
    // flag is returned through `rootActive`).
    GameObject* ReadTemplate(const Json& file, bool& rootActive);

    const LocalIdMap& LocalIds() const { return ids_; }

    // Loads every template the file names (best effort: a failure is reported later, where the file uses
    // the template), so that templates are not made inside the batch that builds the file.
    static void PreloadTemplates(const Json& file);

    Object* ResolveAsset(const std::string& path, const std::string& subAsset, ReadContext& ctx) override;
    Object* ResolveLocal(const std::string& localId, ReadContext& ctx) override;

private:
    // Fields read once every object of the file exists: a component's entry or an override of one.
    struct PendingFields {
        Component* target;
        const Json* json;
        std::string objectPath;
    };

    GameObject* ReadNode(const Json& node, Transform* parent, Scene scene, bool detached);
    GameObject* ReadInstance(const Json& node, Transform* parent, Scene scene, bool detached);
    void ReadObjectSettings(GameObject& object, const Json& node);
    void ReadComponents(GameObject& object, const Json& list);
    void ReadChildren(GameObject& object, const Json& list);
    void ReadOverrides(const Json& overrides, const LocalIdMap& instanceIds);
    std::string RegisterId(const Json& id, Object& target);
    void RegisterId(const std::string& id, Object& target);
    void ReadPendingFields();

    std::string path_;
    ReadContext ctx_;
    LocalIdMap ids_;
    std::vector<PendingFields> pending_;
};

} // namespace engine
