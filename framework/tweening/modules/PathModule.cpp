// PathModule: the world-space point at the progress and the optional turn along the direction.
#include "framework/tweening/modules/PathModule.h"

#include "framework/tweening/modules/BindBlackboardFieldAttribute.h"
#include "framework/tweening/modules/ModuleTarget.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

QV_TYPE(quorvel::Tweening::Runtime::PathModule, "quorvel.Tweening.Runtime.PathModule")
    .Interface<quorvel::Tweening::Runtime::ITweenModule>()
    .Field("_alignToDirection", &Self::_alignToDirection)
    .Field("_target", &Self::_target)
    .Attribute(quorvel::Tweening::Runtime::BindBlackboardFieldAttribute{"transformTarget"})
    .Field("_path", &Self::_path)
    .Attribute(quorvel::Tweening::Runtime::BindBlackboardFieldAttribute{"path"});

namespace quorvel::Tweening::Runtime {

ModulePtr<PathModule> PathModule::Get(Paths::Runtime::Path* path, bool alignToDirection,
                                      engine::Transform* target) {
    ModulePtr<PathModule> module = GetInstance();
    module->_path = path;
    module->_alignToDirection = alignToDirection;
    module->_target = target;
    return module;
}

void PathModule::OnUpdate(float p) {
    const Paths::Runtime::PointData point =
        RequireTarget(_path, "PathModule", "_path").GetPointAtDistance(p, true, true);
    engine::Transform& target = RequireTarget(_target, "PathModule", "_target");
    target.SetPosition(point.Position());
    // Where the path has no direction (coincident points) the object keeps its heading.
    if (_alignToDirection && point.Direction().SqrMagnitude() > 0.0f) {
        target.SetRotation(engine::Quaternion::LookRotation(point.Direction(), engine::Vector3::Up()));
    }
}

void PathModule::Dispose() {
    // CopyValuesTo leaves the moved transform alone, so the pool's reset would not clear it.
    _target = nullptr;
    TweenModule::Dispose();
}

void PathModule::CopyValuesTo(PathModule& to) const {
    to._path = _path;
    to._alignToDirection = _alignToDirection;
}

} // namespace quorvel::Tweening::Runtime
