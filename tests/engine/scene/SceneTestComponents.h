// Components for the scene, template and cloning tests: they record their life-cycle hooks in one event
// list and hold the kinds of fields scene files set (numbers, text, curves, references).
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace scene_test {

// "wake:<object>", "enable:<object>", "destroy:<object>", and whatever a test adds.
std::vector<std::string>& Events();

class Recorder : public engine::Component {
    QV_REFLECT();

public:
    int _value = 0;
    std::string _label;
    engine::AnimationCurve _curve;
    engine::Ref<engine::GameObject> _target;
    engine::Ref<Recorder> _peer;
    engine::Ref<Recorder> _template;

    void OnWake() override { Events().push_back("wake:" + GetGameObject()->Name()); }
    void OnEnable() override { Events().push_back("enable:" + GetGameObject()->Name()); }
    void OnDestroy() override { Events().push_back("destroy:" + GetGameObject()->Name()); }

    // Records "resumed" once the operation is done.
    engine::Routine AwaitOperation(std::shared_ptr<engine::SceneOperation> operation) {
        co_await operation;
        Events().push_back("resumed");
    }
};

// Wakes before everything else (execution order -100).
class Early : public engine::Component {
public:
    void OnWake() override { Events().push_back("wake-early:" + GetGameObject()->Name()); }
};

} // namespace scene_test
