// Registry declarations of the scene tests' components.
#include "SceneTestComponents.h"

namespace scene_test {

// Keeps one event list for the whole process, made on the first call, which tests must clear
// themselves, and registers both components with the type and field names the JSON uses.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

} // namespace scene_test

QV_TYPE(scene_test::Recorder, "SceneTest.Recorder")
    .Base<engine::Component>()
    .Field("_value", &Self::_value)
    .Field("_label", &Self::_label)
    .Field("_curve", &Self::_curve)
    .Field("_target", &Self::_target)
    .Field("_peer", &Self::_peer)
    .Field("_template", &Self::_template);

QV_TYPE(scene_test::Early, "SceneTest.Early").Base<engine::Component>().ExecutionOrder(-100);
