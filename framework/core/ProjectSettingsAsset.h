// Settings assets: data assets holding the framework's global configuration, one per settings class,
// each reachable through `ProjectSettingsAsset<T>::Get()` once the engine has loaded it (settings assets
// belong in the content's preload list, content/preload.json).
//
// `ProjectSettingsAsset<>` (the `void` instance) is the common base with the logging switch; a settings
// class derives from `ProjectSettingsAsset<Itself>` and is declared with QV_PROJECT_SETTINGS:
//
//     QV_PROJECT_SETTINGS(quorvel::Core::Runtime::SubSystemsProjectSettings,
//                         "quorvel.Core.Runtime.SubSystemsProjectSettings",
//                         quorvel::Core::Runtime::ProjectSettingsAttribute("SubSystems"))
//         .Field("_subSystems", &Self::_subSystems);
//
// Registration happens in the asset's enable hook: a later-loaded asset of the same class replaces the
// earlier one, and an asset that is unloaded while registered leaves Get() returning null (never a
// dangling pointer).
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Errors.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/ProjectSettingsAttribute.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace quorvel::Core::Runtime {

template <class T = void> class ProjectSettingsAsset;

// The base of every settings asset.
template <> class ProjectSettingsAsset<void> : public engine::DataAsset {
public:
    // Registration logging is compiled in but off.
    static constexpr bool LOG = false;

    // Writes `message` to the engine log when LOG is on; nothing otherwise. (It hides engine::Log inside
    // settings classes: write engine::Log there.)
    static void Log(std::string_view message);

protected:
    ProjectSettingsAsset() = default;
};

template <class T> class ProjectSettingsAsset : public ProjectSettingsAsset<void> {
public:
    // The loaded settings of class T, or null while none is loaded.
    static T* Get() { return instance.Get(); }

protected:
    ProjectSettingsAsset() = default;

    // After the asset has registered itself.
    virtual void OnLoad() {}

    // Registration; final so that no settings class can skip it (OnLoad is the hook for derived classes).
    void OnEnable() final {
        Log("Assigning instance for " + Name());
        T* self = dynamic_cast<T*>(this);
        if (self == nullptr) {
            const engine::TypeInfo& want = engine::TypeRegistry::Of<T>();
            throw engine::InvalidCastException(
                "Unable to cast settings asset '" + Name() + "' of type '" + AssetTypeName() + "' to type '" +
                (want.IsDeclared() ? want.Name() : engine::CppTypeName(typeid(T))) + "'.");
        }
        instance = engine::Ref<T>(self);
        OnLoad();
    }

    void OnDisable() final {
        if (T* self = dynamic_cast<T*>(this); self != nullptr && instance.Get() == self) {
            instance.Reset();
        }
    }

private:
    inline static engine::Ref<T> instance;
};

// The declaration behind QV_PROJECT_SETTINGS: declares ProjectSettingsAsset<T> (so that T's declared base
// chain reaches engine.DataAsset) and T with the attribute; continue with .Field(...).
template <class T>
engine::TypeBuilder<T> DeclareProjectSettings(std::string fullName, ProjectSettingsAttribute attribute) {
    static_assert(std::is_base_of_v<ProjectSettingsAsset<T>, T>,
                  "a settings class derives from ProjectSettingsAsset<itself>");
    engine::TypeBuilder<ProjectSettingsAsset<T>>("quorvel.Core.Runtime.ProjectSettingsAsset`1[" + fullName +
                                                 "]")
        .template Base<ProjectSettingsAsset<>>()
        .Module("quorvel.Core.Runtime")
        .Abstract();
    engine::TypeBuilder<T> builder(std::move(fullName));
    builder.template Base<ProjectSettingsAsset<T>>().Attribute(std::move(attribute));
    return builder;
}

} // namespace quorvel::Core::Runtime

// At global scope in a .cpp, like QV_TYPE; `Attribute` is a ProjectSettingsAttribute.
#define QV_PROJECT_SETTINGS(Class, FullName, Attribute)                                                      \
    template <>                                                                                              \
    const ::engine::TypeRegistration engine::TypeDeclaration<Class>::registration =                          \
        ::quorvel::Core::Runtime::DeclareProjectSettings<Class>(FullName, Attribute)
