// SceneHandle: the data asset that names one scene of the build (its content path and a persistent
// identifier that saves refer to), with its connection points (passages), extra data and an optional
// environment scene that loads with it when it is loaded as a level.
//
// File form (one handle per file, its passages as sub-assets):
//
//     {"$type": "quorvel.SceneManagement.Runtime.SceneHandle", "$guid": "…", "$name": "Level1",
//      "_guid": "3f0c…", "_buildPath": "scenes/Level1.scene.json", "_buildHasRefernece": true,
//      "_passages": ["#Entry"], "_environment": "levels/Sky.asset.json",
//      "$subAssets": [{"$type": "quorvel.SceneManagement.Runtime.SceneHandlePassage", "$name": "Entry"}]}
//
// A passage's "_handle" may be left out: the handle that lists it (or owns it as a sub-asset) fills it in.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/GUIDField.h"

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::SceneManagement::Runtime {

class SceneHandle;

// Data attached to one scene handle.
class SceneHandleMember : public engine::DataAsset {
    QV_REFLECT();

public:
    // The owning handle: "_handle", or the asset that owns this one as a sub-asset when that is unset.
    SceneHandle* Handle() const;
    void SetHandle(SceneHandle* handle);

protected:
    SceneHandleMember() = default;

private:
    engine::Ref<SceneHandle> _handle;
};

// A named connection point of a scene; world-graph connections run from a passage to a passage.
class SceneHandlePassage final : public SceneHandleMember {
public:
    // A new passage named "Entry", owned by the handle (as its sub-asset) and appended to its passages.
    static SceneHandlePassage& CreateDefault(SceneHandle& handle);
};

// Base of extra data attached to a scene; kinds are defined by the code that reads them.
class SceneHandleProperty : public SceneHandleMember {
protected:
    SceneHandleProperty() = default;
};

class SceneHandle final : public engine::DataAsset {
    QV_REFLECT();

public:
    // A fresh identifier; a handle read from a file must carry its own "_guid".
    SceneHandle();
    ~SceneHandle() override;

    const std::string& GUID() const { return _guid.Value(); }
    const Core::Runtime::GUIDField& GuidField() const { return _guid; }
    // The scene's content path in the build list.
    const std::string& Path() const { return _buildPath; }
    // Whether the scene is part of the build.
    bool HasReference() const { return _buildHasRefernece; }
    std::span<const engine::Ref<SceneHandlePassage>> Passages() const { return _passages; }
    std::span<const engine::Ref<SceneHandleProperty>> Properties() const { return _properties; }
    // The environment scene loaded with this one as a level, or null.
    SceneHandle* Environment() const { return _environment.Get(); }

    // The first property that is a T.
    template <class T> bool TryGetProperty(T*& out) const {
        for (const auto& property : _properties) {
            if (auto* typed = dynamic_cast<T*>(property.Get())) {
                out = typed;
                return true;
            }
        }
        out = nullptr;
        return false;
    }
    // Every property that is a T, in order (out is replaced by a new list); true when there is one.
    template <class T> bool TryGetProperties(std::vector<T*>& out) const {
        out.clear();
        for (const auto& property : _properties) {
            if (auto* typed = dynamic_cast<T*>(property.Get())) {
                out.push_back(typed);
            }
        }
        return !out.empty();
    }

    // Building handles in code (tools and tests).
    void SetPath(std::string buildPath, bool hasReference = true) {
        _buildPath = std::move(buildPath);
        _buildHasRefernece = hasReference;
    }
    void SetEnvironment(SceneHandle* environment) { _environment = engine::Ref<SceneHandle>(environment); }
    void AddPassage(SceneHandlePassage& passage);
    // Takes ownership of the property as a sub-asset and appends it.
    SceneHandleProperty& AddProperty(std::unique_ptr<SceneHandleProperty> property);

protected:
    // Checks "_guid", that "_buildPath" names a scene of the build list (while an engine runs) and
    // "_environment", and points the listed passages back at this handle.
    void OnAfterLoad() override;

private:
    Core::Runtime::GUIDField _guid;
    std::string _buildPath;
    bool _buildHasRefernece = false;
    std::vector<engine::Ref<SceneHandlePassage>> _passages;
    std::vector<engine::Ref<SceneHandleProperty>> _properties;
    engine::Ref<SceneHandle> _environment;
    // The identifier made up by the constructor, to tell whether the file gave one.
    std::string generatedGuid_;
};

} // namespace quorvel::SceneManagement::Runtime
