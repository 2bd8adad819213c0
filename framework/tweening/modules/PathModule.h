// PathModule: moves a transform along a path by the tween's progress (the point at that normalised
// distance, in world space), optionally turning it to face the direction of travel.
#pragma once

#include "framework/paths/Path.h"
#include "framework/tweening/modules/TweenModule.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace quorvel::Tweening::Runtime {

class PathModule final : public TweenModule<PathModule> {
    QV_REFLECT();

public:
    PathModule() = default;

    // The moved transform usually comes from the blackboard; code callers may give it here.
    static ModulePtr<PathModule> Get(Paths::Runtime::Path* path, bool alignToDirection,
                                     engine::Transform* target = nullptr);

    bool RelativeValues() const override { return false; }
    void OnUpdate(float tweenProgress) override;
    void Dispose() override;
    // The moved transform is not a setting: it is bound anew for every tween.
    void CopyValuesTo(PathModule& to) const override;

    bool AlignToDirection() const { return _alignToDirection; }
    engine::Transform* Target() const { return _target.Get(); }
    Paths::Runtime::Path* GetPath() const { return _path.Get(); }

protected:
    void OnActivate() override {}

private:
    // Settings.
    bool _alignToDirection = false;
    // Bound from the blackboard.
    engine::Ref<engine::Transform> _target;
    engine::Ref<Paths::Runtime::Path> _path;
};

} // namespace quorvel::Tweening::Runtime
