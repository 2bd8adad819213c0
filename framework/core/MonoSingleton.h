// MonoSingleton<T>: a component base giving one instance per component type T (the game's sound and
// haptics controllers). The first T to wake becomes the instance; asking before any has woken searches
// the loaded scenes. A second T is neither destroyed nor registered: it simply is not the instance.
//
// A singleton component type is declared with QV_MONO_SINGLETON (so that its declared base chain
// reaches engine.Component):
//
//     QV_MONO_SINGLETON(Game::Scripts::SoundController, "Game.Scripts.SoundController")
//         .Field("_source", &Self::_source);
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <type_traits>
#include <utility>

namespace quorvel::Core::Runtime {

template <class T> class MonoSingleton : public engine::Component {
public:
    // The instance: the first T that woke, or (while there is none, or it was destroyed) the first T found
    // on an active object of the loaded scenes, cached. Null when no T exists.
    static T* Instance() {
        if (!_instance) {
            _instance = engine::Ref<T>(engine::FindObjectOfType<T>());
        }
        return _instance.Get();
    }

protected:
    MonoSingleton() = default;

    // Registers this component when no live instance is stored. A derived class that overrides it calls
    // MonoSingleton<T>::OnWake() first.
    void OnWake() override {
        if (!_instance) {
            _instance = engine::Ref<T>(static_cast<T*>(this));
        }
    }

private:
    inline static engine::Ref<T> _instance;
};

// The declaration behind QV_MONO_SINGLETON: declares MonoSingleton<T> under engine.Component, then T.
template <class T> engine::TypeBuilder<T> DeclareMonoSingleton(std::string fullName) {
    static_assert(std::is_base_of_v<MonoSingleton<T>, T>,
                  "a singleton component derives from MonoSingleton<itself>");
    engine::TypeBuilder<MonoSingleton<T>>("quorvel.Core.Runtime.MonoSingleton`1[" + fullName + "]")
        .template Base<engine::Component>()
        .Module("quorvel.Core.Runtime")
        .Abstract();
    engine::TypeBuilder<T> builder(std::move(fullName));
    builder.template Base<MonoSingleton<T>>();
    return builder;
}

} // namespace quorvel::Core::Runtime

// At global scope in a .cpp, like QV_TYPE.
#define QV_MONO_SINGLETON(Class, FullName)                                                                   \
    template <>                                                                                              \
    const ::engine::TypeRegistration engine::TypeDeclaration<Class>::registration =                          \
        ::quorvel::Core::Runtime::DeclareMonoSingleton<Class>(FullName)
