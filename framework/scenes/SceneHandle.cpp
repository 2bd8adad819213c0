// SceneHandle and its members: declarations, passage ownership and the load checks.
#include "framework/scenes/SceneHandle.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Errors.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Host.h"

QV_TYPE(quorvel::SceneManagement::Runtime::SceneHandleMember,
        "quorvel.SceneManagement.Runtime.SceneHandleMember")
    .Base<engine::DataAsset>()
    .Module("quorvel.SceneManagement.Runtime")
    .Abstract()
    .Field("_handle", &Self::_handle);
QV_TYPE(quorvel::SceneManagement::Runtime::SceneHandlePassage,
        "quorvel.SceneManagement.Runtime.SceneHandlePassage")
    .Base<quorvel::SceneManagement::Runtime::SceneHandleMember>()
    .Module("quorvel.SceneManagement.Runtime");
QV_TYPE(quorvel::SceneManagement::Runtime::SceneHandleProperty,
        "quorvel.SceneManagement.Runtime.SceneHandleProperty")
    .Base<quorvel::SceneManagement::Runtime::SceneHandleMember>()
    .Module("quorvel.SceneManagement.Runtime")
    .Abstract();
QV_TYPE(quorvel::SceneManagement::Runtime::SceneHandle, "quorvel.SceneManagement.Runtime.SceneHandle")
    .Base<engine::DataAsset>()
    .Module("quorvel.SceneManagement.Runtime")
    .Field("_guid", &Self::_guid)
    .Field("_buildPath", &Self::_buildPath)
    .Field("_buildHasRefernece", &Self::_buildHasRefernece)
    .Field("_passages", &Self::_passages)
    .Field("_properties", &Self::_properties)
    .Field("_environment", &Self::_environment);

namespace quorvel::SceneManagement::Runtime {

SceneHandle* SceneHandleMember::Handle() const {
    if (SceneHandle* handle = _handle.Get()) {
        return handle;
    }
    return dynamic_cast<SceneHandle*>(MainAsset());
}

void SceneHandleMember::SetHandle(SceneHandle* handle) {
    _handle = engine::Ref<SceneHandle>(handle);
}

SceneHandlePassage& SceneHandlePassage::CreateDefault(SceneHandle& handle) {
    auto passage = std::make_unique<SceneHandlePassage>();
    passage->SetName("Entry");
    auto& added = static_cast<SceneHandlePassage&>(*handle.AddSubAsset(std::move(passage)));
    handle.AddPassage(added);
    return added;
}

SceneHandle::SceneHandle() : _guid(Core::Runtime::GUIDField::Default()), generatedGuid_(_guid.Guid()) {}

SceneHandle::~SceneHandle() = default;

void SceneHandle::AddPassage(SceneHandlePassage& passage) {
    passage.SetHandle(this);
    _passages.emplace_back(&passage);
}

SceneHandleProperty& SceneHandle::AddProperty(std::unique_ptr<SceneHandleProperty> property) {
    if (property == nullptr) {
        throw engine::ArgumentNullException("A scene handle property cannot be null.", "property");
    }
    property->SetHandle(this);
    auto& added = static_cast<SceneHandleProperty&>(*AddSubAsset(std::move(property)));
    _properties.emplace_back(&added);
    return added;
}

void SceneHandle::OnAfterLoad() {
    // Saves name levels by this identifier: one made up at every start would never match a save.
    if (!_guid.UsingUserDefinedId() && _guid.Guid() == generatedGuid_) {
        throw engine::Exception(
            "field '_guid': missing: a scene handle needs a fixed GUID, or saved progress "
            "cannot find its level (for example \"_guid\": \"" +
            Core::Runtime::GUIDField::NewGUID() + "\")");
    }
    if (_buildHasRefernece && _buildPath.empty()) {
        throw engine::Exception("field '_buildPath': missing: a scene handle in the build names its scene "
                                "file (for example \"_buildPath\": \"levels/Level01.scene.json\")");
    }
    // Every load of a handle goes by its path (whatever "_buildHasRefernece" says), so a scene missing
    // from the build is reported here, naming the handle, rather than when a level flow gets to it.
    // Without a running engine there is no build list to check against, and no scene can load either.
    if (!_buildPath.empty() && engine::Host::TryCurrent() != nullptr &&
        !engine::SceneManager::IsInBuildList(_buildPath)) {
        const std::string buildList =
            engine::AssetDatabase::Current().DisplayPath(std::string(engine::SceneManager::kBuildListFile));
        throw engine::Exception("field '_buildPath': the scene '" + _buildPath +
                                "' is not in the build list: add it to the \"scenes\" list of " + buildList +
                                " (or correct the path)");
    }
    // Loading a level loads its environment first; the same scene twice would be two copies of it.
    if (_environment.Get() == this) {
        throw engine::Exception("field '_environment': a scene handle cannot be its own environment");
    }
    for (std::size_t i = 0; i < _passages.size(); ++i) {
        SceneHandlePassage* passage = _passages[i].Get();
        if (passage == nullptr) {
            continue;
        }
        SceneHandle* owner = passage->Handle();
        if (owner == nullptr) {
            passage->SetHandle(this);
        } else if (owner != this) {
            throw engine::Exception("field '_passages[" + std::to_string(i) + "]': the passage '" +
                                    passage->Name() + "' belongs to the scene handle '" + owner->Name() +
                                    "'");
        }
    }
}

} // namespace quorvel::SceneManagement::Runtime
