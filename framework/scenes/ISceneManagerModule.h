// ISceneManagerModule: a service the scene manager calls around its start-up sequence (the level
// workflow managers are the modules of this system). The calls come in this order: Init, then
// BeforeStartScenesLoad with the paths of the scenes loaded at that moment, then AfterAllStartScenesLoaded
// once the start scenes have loaded, and Destruct at shut-down.
#pragma once

#include <string>
#include <vector>

namespace quorvel::SceneManagement::Runtime {

class ISceneManagerModule {
public:
    virtual ~ISceneManagerModule() = default;

    virtual void Init() = 0;
    virtual void BeforeStartScenesLoad(const std::vector<std::string>& loadedScenePaths) = 0;
    virtual void AfterAllStartScenesLoaded() = 0;
    virtual void Destruct() = 0;
};

} // namespace quorvel::SceneManagement::Runtime
