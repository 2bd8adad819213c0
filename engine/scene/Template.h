// Templates: object trees authored in `*.template.json` files, loaded once per run and cloned into scenes
// (engine::Instantiate, or a template instance inside a scene or another template). A template's objects
// live in no scene and never wake: its root is kept inactive, and the authored active flag of the root
// is what clones get. File format: engine/scene/SCENE-FORMAT.md.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Local ids of a file to the objects and components made from it.
using LocalIdMap = std::map<std::string, Ref<Object>, std::less<>>;

class Template {
public:
    Template(std::string path, GameObject* root, bool rootActive, LocalIdMap localIds);
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    // The content path ("templates/Wheel.template.json").
    const std::string& Path() const { return path_; }
    // The root object (inactive, in no scene); null once the engine that loaded it has shut down.
    GameObject* Root() const;
    // The active flag the file gives the root: the flag of every clone's root.
    bool RootActive() const { return rootActive_; }

    // An object or component by its local id in the file ("wheel"); ids inside a nested template
    // instance are reached through the instance's id ("rim/spinner"). Null when there is none.
    Object* FindLocal(std::string_view localId) const;
    const LocalIdMap& LocalIds() const { return localIds_; }

private:
    std::string path_;
    Ref<GameObject> root_;
    bool rootActive_;
    LocalIdMap localIds_;
};

// The templates of the running engine (one set per Host; a new Host loads them afresh).
class Templates {
public:
    Templates() = delete;

    // The template of a content path, loaded on first use (relative to the asset database's content
    // root). Throws ContentError naming file, object and field for a missing or damaged file.
    static Template& Load(std::string_view contentPath);
    // A loaded template, or null.
    static Template* Find(std::string_view contentPath);
    // The template whose root is `object`, or null (cloning a template root uses its authored flag).
    static const Template* FindByRoot(const GameObject* object);
    // Whether the object (a game object or a component) belongs to a template's tree.
    static bool IsTemplateObject(const Object* object);
    // Every loaded template's path, in load order.
    static std::vector<std::string> LoadedPaths();

    // True when a content path names a template file.
    static bool IsTemplatePath(std::string_view contentPath);
};

} // namespace engine
